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

namespace tessary {

// What the file commands keep beside a session (the background .bak copy); defined by
// them, opaque here.
struct FileCommandState;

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

    // Whatever shows the document (the window, its panes, tests).
    ObserverList observers;

    // Millisecond tick counter, truncated to 32 bits. Replaceable in tests.
    std::function<std::uint32_t()> tickCount;

    // Hooks the window program and later layers fill in; each may be empty.
    std::function<void()> repaintGrid;
    std::function<void()> updateCounts;
    std::function<void()> refillNavigators;          // rebuild the navigator lists
    std::function<void(int)> recomputeCategoryTotal; // cached word total of a category
    std::function<void()> coEditorRepair;            // keeps the co-editor on its note
    std::function<void()> saveNow;                   // save to TYFileName at once
    std::function<void()> saveAs;                    // the "Save As" command
    std::function<void(const std::string&)> setLastUsedCategory;
    // Shows a list of lines in a window of its own (editable or not).
    std::function<void(const std::string& title, const StringList& lines, bool editable)>
        showTextList;

    std::uint32_t Ticks() const;
    int LastColumn() const { return view.LastColumn(); }
};

} // namespace tessary
