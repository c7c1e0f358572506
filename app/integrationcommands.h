// The commands that reach beyond the document: printing the grid and the note, the
// statistics report of "About", and registering the document types with the desktop.
#pragma once

#include "app/printing.h"

#include <QObject>
#include <memory>

class QWidget;

namespace tessary {

class ActionRegistry;
class NoteEditor;
class NoteGrid;
struct Session;
struct VersionInfo;

// What the program says of itself in "About": its name, version and notice.
VersionInfo ProgramVersionInfo();

class IntegrationCommands : public QObject {
    Q_OBJECT
public:
    IntegrationCommands(Session& session, NoteGrid& grid, NoteEditor& editor, QWidget& window);
    ~IntegrationCommands() override;

    // Connects "Print Visible Grid", "Print (see Preferences)", "About" and "Associate
    // Tessary Filetypes".
    void Connect(ActionRegistry& actions);

    // The statistics report in the text window, titled "Statistics".
    void DisplayFileStatistics();
    void Associate();

private:
    Session& session_;
    NoteGrid& grid_;
    NoteEditor& editor_;
    QWidget& window_;
    DialogPrinterChooser chooser_;
    PrintCommands print_;
};

} // namespace tessary
