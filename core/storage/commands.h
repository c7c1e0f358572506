// The commands of the File menu that move a document between memory and the disk:
// Save, Save As, Save Exploded, Export the Outbox, Mark As Unchanged, Open, Open
// Exploded, Reopen and Reopen..., what runs after every successful read (the .bak copy,
// the side files), the timed autosave, and two small helpers other commands reuse.
//
// Every command takes the session; those whose behaviour depends on the menu item that
// ran them take the item as a sender. Dialogs and messages go through the session's
// UiPort. What only the main window can do (its caption, the tray icon's tip, the grid
// layout, the focus) comes back as a WindowChanges value for the window program to apply.
//
// The window program wires them like this:
//   SaveTYX            -> SaveTYXClick(session, SaveSender::SaveTYX)
//   FormCloseQuery     -> SaveTYXClick(session, SaveSender::Code); session.SaveFailed says how
//                         it went (2: the dialog was cancelled)
//   SaveTYXAs, SaveExplodedTessary, ExportOutbox
//                      -> SaveTYXAsClick(session, SaveSender::<item>)
//   MarkSaved          -> MarkSavedClick(session)
//   FileM opens        -> FileMClick(session): the enabled states of two items
//   OpenTYX, OpenExploded, ReOpenTYX
//                      -> OpenTYXClick(session, OpenSender::<item>, reopenFile)
//   ReopenHistory      -> ReopenHistoryClick(session, caption of the main window)
//   Timer1 (1 s)       -> AutosaveTick(session)
//   for its lifetime   -> a FileSaveRequests, so that MarkDocumentChanged can save at
//                         once (AutoSave mode 1)
//   idle housekeeping  -> ReportFinishedBackup(session): tells of a failed .bak copy
// Before OpenTYXClick and ReopenHistoryClick the window program stores the editor's
// unsaved edits into their note (StoreEditor), so that they are part of any save the
// command offers.
//
// The commands never let window messages run, so nothing can change the document while
// one of them reads or writes it.
#pragma once

#include "core/model/session.h"
#include "core/storage/backup.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// The menu item a save command came from; Code when another command or the close of the
// main window runs it.
enum class SaveSender { Code, SaveTYX, SaveTYXAs, SaveExplodedTessary, ExportOutbox };

enum class OpenSender { OpenTYX, OpenExploded, ReOpenTYX };

// What the main window should show after a command. Only the fields that are set change.
struct WindowChanges {
    std::optional<std::string> caption;          // the main window's caption
    std::optional<std::string> applicationTitle; // the title in the task bar
    std::optional<std::string> iconTip;          // the tray icon's tip (at most 63 characters)
    std::optional<std::string> gridTip;          // GridTipLabel
    // The document that "Reopen" now opens; the ReOpenTYX caption becomes "Reopen " + it.
    std::optional<std::string> reopenFile;
    // A document was read: apply the row heights, refresh the grid layout, refill the
    // co-editor's category list when it is visible, load the editor with EditorCell,
    // show the note preview in place of GridBox when that is switched on, and focus the
    // grid (the editor when the grid is hidden).
    bool documentLoaded = false;
    // The document was closed after a failed open: the window part of "&Close current
    // tessary" (the model is already empty and untitled).
    bool documentClosed = false;

    // Takes the fields `later` sets.
    void Merge(const WindowChanges& later);
};

// The outcome of a save command.
struct SaveResult {
    // The document itself is now saved under TYFileName (not only exported).
    bool saved = false;
    WindowChanges window;
};

// The file name part of a path: what the caption shows.
std::string FileNameOf(const std::string& path);

// "&Save". A .tyx document (and a .tye one when the sender is Code) is saved in place;
// an untitled document, another extension or an exploded document saved from the menu
// asks for a .tyx name first.
SaveResult SaveTYXClick(Session& session, SaveSender sender);

// "Save &As...", "Save Exploded" and "&Export the Outbox". The name chosen decides the
// kind: .tyx, .txt (any other extension is plain text), .rtf or .tye. Only a .tyx or
// .tye name becomes the document's name; a text or RTF export and an Outbox export leave
// the document's name and its unsaved state as they were.
SaveResult SaveTYXAsClick(Session& session, SaveSender sender);

// "&Mark As Unchanged".
void MarkSavedClick(Session& session);

// The File menu as it opens: "&Mark As Unchanged" is enabled only while the document has
// unsaved changes, "&Export the Outbox" only while some cell or category is in the Outbox.
struct FileMenuState {
    bool markSavedEnabled = false;
    bool exportOutboxEnabled = false;
};
FileMenuState FileMClick(Session& session);

// "&Open Tessary (.tyx)", open exploded and "Reopen". `reopenFile` is the document
// "Reopen" opens (the last WindowChanges::reopenFile). Offers to save unsaved changes
// first; when that save fails or is cancelled, nothing is opened.
WindowChanges OpenTYXClick(Session& session, OpenSender sender, const std::string& reopenFile = {});

// "Reopen...": chooses a document from History and opens it. `caption` is the main
// window's caption, which the chooser shows.
WindowChanges ReopenHistoryClick(Session& session, const std::string& caption);

// Runs after every successful read of the document at `path`: makes it TYFileName, starts
// copying it to path + ".bak" in the background (KeepOldCopy; session.backup), loads the
// side files, rebuilds the broadcaster list, puts the grid and the editor on cell (1, 1),
// refills the navigators and removes the co-editor marks. A copy still running for the
// document opened before is waited for first, and its failure reported.
WindowChanges LoadSideFiles(Session& session, const std::string& path);

// Tells the user, once, that the .bak copy LoadSideFiles started has failed; nothing while
// it runs or when it succeeded. The window program calls it when it is idle.
void ReportFinishedBackup(Session& session);

// Reads the document at `path` into the session by its extension (.tyx or .tye; any
// other name is kReadFailed), without the side files.
ReadStatus ReadDocumentByKind(Session& session, const std::string& path);

// The background .bak copy of the session's document (LoadSideFiles starts it). It lives
// as long as the session does; its destructor waits for a copy still running.
BackupCopy& DocumentBackup(Session& session);

constexpr std::size_t kMaxHistory = 30;

// The empty, untitled document of "&Close current tessary", as far as the model goes.
// Waits for a .bak copy still running; a failure of it is left to ReportFinishedBackup.
void CloseDocumentModel(Session& session);

// One tick of the 1-second autosave timer. Does nothing while the timer is off
// (session.view.AutosaveTimerEnabled). Counts ticks up to AutoSaveSeconds; on the next
// one it starts counting again and, in timed AutoSave mode with unsaved changes, saves
// the document, or tells in the caption why it cannot.
WindowChanges AutosaveTick(Session& session);

// Where what a command changed in the window goes when the window did not ask for it.
class WindowChangeSink {
public:
    virtual ~WindowChangeSink() = default;
    virtual void Apply(const WindowChanges& changes) = 0;
};

// Serves the session's save requests, which MarkDocumentChanged makes in AutoSave mode 1,
// for as long as it lives. `sink` (if any) receives what the window should show after a
// Save As. A save that fails or is cancelled leaves the document marked as changed.
class FileSaveRequests final : public SaveRequests {
public:
    explicit FileSaveRequests(Session& session, WindowChangeSink* sink = nullptr);
    ~FileSaveRequests() override;
    FileSaveRequests(const FileSaveRequests&) = delete;
    FileSaveRequests& operator=(const FileSaveRequests&) = delete;
    void SaveNow() override;
    void SaveAs() override;

private:
    Session& session_;
    WindowChangeSink* sink_;
};

// Saves a note's text to a file the user names: plain text for a name ending in "t"
// (".txt"), otherwise the text as it is (RTF stays RTF). The old file is replaced only by
// a complete new one. True when the file was written.
bool SaveTextAs(Session& session, std::string_view text);

// A modal window showing text.
class TextListDialog {
public:
    virtual ~TextListDialog() = default;
    // Shows `text` (UTF-8 with CR LF line breaks) titled `caption`. Returns the text as it
    // is when the window closes (UTF-8), or nullopt when it was not changed.
    virtual std::optional<std::string> Show(const std::string& caption, const std::string& text,
                                            bool editable) = 0;
};

// Shows a list of lines (Windows-1252) in a window titled "Editing " or "Viewing " +
// title. When it is editable and the user changed the text and confirms "Really save
// changes?", the list takes the edited lines (KeywordList stays sorted). Then the editor
// navigator is refilled.
void ShowTextListWindow(Session& session, const std::string& title, StringList& list, bool editable,
                        TextListDialog& dialog);

// The size of that window on a screen of the given size: three quarters of each side,
// at least 578 pixels wide.
struct WindowSize {
    int width = 0;
    int height = 0;
};
WindowSize TextListWindowSize(int screenWidth, int screenHeight);

} // namespace tessary
