// Printing the visible grid and the note in the editor, through the platform's printers
// and its print dialog ("Print to PDF" is always among its choices).
#pragma once

#include "core/io/printlayout.h"
#include "core/model/session.h"

#include <QString>

class QPrinter;
class QTextDocument;
class QWidget;

namespace tessary {

class NoteGrid;

// Chooses where a job goes: the print dialog, or a script in tests. False when the user
// cancels.
class PrinterChooser {
public:
    virtual ~PrinterChooser() = default;
    virtual bool Choose(QPrinter& printer) = 0;
};

// The platform's print dialog.
class DialogPrinterChooser : public PrinterChooser {
public:
    explicit DialogPrinterChooser(QWidget* parent) : parent_(parent) {}
    bool Choose(QPrinter& printer) override;

private:
    QWidget* parent_;
};

enum class PrintOutcome { Printed, Cancelled, Failed };

// The print jobs themselves, on a printer already chosen. PrintGrid paints the grid's
// cells in view at their screen size, shrunk to fit 8 x 10.5 inches, on one page; the
// grid is shown as before afterwards whatever happened. PrintNote lays the text out in the
// page rectangle that the margins leave, page after page, with the page headers and
// footers. Both give false when the printer could not be started or finished.
bool PrintGrid(NoteGrid& grid, QPrinter& printer);
bool PrintNote(const QTextDocument& text, QPrinter& printer, const Settings& settings,
               const PrintStamp& now, int* pages = nullptr);

// The two menu commands: choose the printer, print, and tell the user when it did not
// happen ("Printing cancelled." in the status line; a message when the printer failed).
class PrintCommands {
public:
    PrintCommands(Session& session, NoteGrid& grid, PrinterChooser& chooser)
        : session_(session), grid_(grid), chooser_(chooser) {}

    PrintOutcome PrintVisibleGrid();
    PrintOutcome PrintEditorNote(const QTextDocument& text);

private:
    // Chooses the printer; false (the user told) when the job is not to go ahead.
    bool Choose(QPrinter& printer);
    PrintOutcome Failed(const QPrinter& printer);

    Session& session_;
    NoteGrid& grid_;
    PrinterChooser& chooser_;
};

} // namespace tessary
