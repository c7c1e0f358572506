// The document as the window's commands see it: the file commands (open, save, close),
// opening at start and the questions at closing, the configuration file, and applying
// what a command changed in the window. It tells the window's parts through signals.
#pragma once

#include "app/qtuiport.h"
#include "core/model/lifecycle.h"
#include "core/storage/commands.h"
#include "core/storage/config.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <string>

namespace tessary {

class ActionRegistry;
class NoteEditor;
class TTrayScratchPad;

class DocumentController : public QObject, public LifecycleHost, public WindowChangeSink {
    Q_OBJECT
public:
    // `configPath` is where JB2e.cfg is read and written.
    DocumentController(Session& session, QtUiPort& port, NoteEditor& editor,
                       ActionRegistry& actions, ConfigurationLocation config, QObject* parent);

    // Connects the File menu's and the notification area's file commands.
    void ConnectActions();

    // Start-up: the configuration file into the settings, then the document to open.
    // False when there was no configuration file yet (the first start).
    bool ReadConfiguration();
    void OpenAtStart(const QStringList& args);
    // Whether the program may close: asks and saves as needed.
    bool CloseQuery();
    // One tick of the autosave timer.
    void AutosaveTick();

    // The commands.
    void Open(OpenSender sender);
    void ReopenHistory(const QString& caption);
    // "&Save" (also Ctrl+S): stores the editor first and keeps its selection.
    void Save();
    void SaveAs(SaveSender sender);
    // The notification area's "Save Tessary": saves a named document in place.
    void SaveInPlace();
    // "&Close current tessary"; false when the user kept the document.
    bool CloseDocument();

    const std::string& reopenFile() const { return reopenFile_; }

    // WindowChangeSink.
    void Apply(const WindowChanges& changes) override;

    // LifecycleHost.
    int ReadDocument(const std::string& path) override;
    void LoadSideFiles(const std::string& path) override;
    void SaveCommand() override;
    bool SaveDocumentSafely(const std::string& path) override;
    // The TessaryPad whose unsaved text a close offers to file.
    void setPad(TTrayScratchPad* pad);
    std::string ScratchpadUnsavedText() override;
    void ScratchpadSaved() override;
    bool EditorFocusedAndModified() override;
    void StoreEditor() override;
    void SaveConfiguration() override;
    // Writes JB2e.cfg now (after the Preferences dialog); a failure is reported.
    bool WriteConfigurationNow();
    void DocumentClosed() override;

signals:
    // A document was read: everything that shows it starts again.
    void documentLoaded();
    // The document was closed: captions and tips go back to none, then as documentLoaded.
    void documentClosed();
    void captionChanged(const QString& caption);
    void applicationTitleChanged(const QString& title);
    void iconTipChanged(const QString& tip);
    void gridTipChanged(const QString& tip);
    // The configuration is about to be written: the window stores its geometry.
    void storingSettings();

private:
    void SetReopenFile(const std::string& path, bool offer);

    Session& session_;
    QtUiPort& port_;
    NoteEditor& editor_;
    ActionRegistry& actions_;
    QPointer<TTrayScratchPad> pad_;
    ConfigurationLocation config_;
    std::string reopenFile_;
    FileSaveRequests saver_;
};

} // namespace tessary
