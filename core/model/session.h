// A document together with the view state, settings and user interface that the
// commands act on. The window program owns one; tests build one with a scripted port.
#pragma once

#include "core/model/document.h"
#include "core/model/observer.h"
#include "core/model/outcomes.h"
#include "core/model/settings.h"
#include "core/model/uiport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace tessary {

// What the file commands keep beside a session (the background .bak copy); defined by
// them, opaque here.
struct FileCommandState;
// The plain texts of the notes (core/model/plaintexts.h).
class PlainTexts;

// What the grid and the editor show, as far as the commands need to know.
struct ViewState {
    int GridColCount = 99; // columns including the fixed column 0
    int GridRowCount = 99;
    int CurrentCol = 1;
    int CurrentRow = 1;
    Cell EditorCell{1, 1};
    int GridChooserIndex = 0;
    int EditorChooserIndex = 0;
    CellRef LastAddedCell = 0;
    std::string LastUsedCategoryName;
    bool BroadcasterListChanged = false;
    // The note last cut or copied with the note commands: its stored string and option line.
    std::string NoteClipboardText;
    std::string NoteClipboardOptions;
    int AutosaveTicks = 0;
    bool AutosaveTimerEnabled = false;
    std::uint64_t MakePlainCallCount = 0;

    int LastColumn() const { return GridColCount - 1; }
};

// The editor as the core sees it; the window program fills it in.
class EditorPort {
public:
    virtual ~EditorPort() = default;
    virtual bool HasUnsavedEdits() = 0;
    virtual int SelStart() = 0;
    virtual int SelLength() = 0;
    virtual void SetSelection(int start, int length) = 0;
    // Remembers and restores what the editor is bound to around a change of rows.
    virtual void SaveSnapshot() {}
    virtual void RestoreSnapshot() {}
    virtual int LineCount() { return 0; }
};

// Requests the core makes of the program's file commands: the autosave on every change
// (AutoSave mode 1) saves at once or asks for a name.
class SaveRequests {
public:
    virtual ~SaveRequests() = default;
    // Saves to TYFileName at once.
    virtual void SaveNow() = 0;
    // The "Save As" command.
    virtual void SaveAs() = 0;
};

// Shows a list of lines (Windows-1252) in a window of its own, editable or not.
class TextListViewer {
public:
    virtual ~TextListViewer() = default;
    virtual void ShowTextList(const std::string& title, const StringList& lines, bool editable) = 0;
};

struct Session {
    explicit Session(UiPort& port) : ui(port) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    TessaryDocument doc;
    ViewState view;
    Settings settings;
    UiPort& ui;
    EditorPort* editor = nullptr;
    // How the last save ended: a write failed, or a save dialog was cancelled.
    SaveOutcome SaveFailed = SaveOutcome::Ok;
    // Owned by the file commands (DocumentBackup); created on first use.
    std::shared_ptr<FileCommandState> fileCommands;
    // The notes' plain texts, kept for Find Notes and the grid (PlainTextsOf).
    std::shared_ptr<PlainTexts> plainTexts;

    // Whatever shows the document (the window, its panes, tests).
    ObserverList observers;

    // Millisecond tick counter, truncated to 32 bits. Replaceable in tests.
    std::function<std::uint32_t()> tickCount;

    // What only the program can do for the core: saving on request and showing lists.
    // Set by their owners for their lifetime; without one the request is not served
    // (a session without a window, as in the command-line tools).
    SaveRequests* saver = nullptr;
    TextListViewer* textLists = nullptr;

    // A progress or status line of long work, told to the user interface and the
    // observers.
    void Status(std::string_view text) {
        ui.Status(text);
        observers.Notify([&](DocumentObserver& o) { o.Status(text); });
    }
    // Long work starts or ends; the observers hold input off meanwhile.
    void SetBusy(bool busy) {
        ui.SetBusy(busy);
        observers.Notify([&](DocumentObserver& o) { o.Busy(busy); });
    }
    // Tells every observer; shorthand for the notifications without arguments.
    template <class F> void Notify(F&& f) const { observers.Notify(std::forward<F>(f)); }

    std::uint32_t Ticks() const;
    int LastColumn() const { return view.LastColumn(); }
};

} // namespace tessary
