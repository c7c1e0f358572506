// The note grid's keys and mouse: moving and loading the editor, the editing keys (blank,
// insert, delete, swap, reorder), the Outbox toggles by dragging, Ctrl+click and the space
// bar, launching with the middle button, and the note preview that follows the pointer
// or the current cell. The document side of each command is in core/organise; this class
// turns events into those commands and shows their results.
#pragma once

#include "core/model/navigator.h"
#include "core/organise/gridedit.h"
#include "grid/notegrid.h"

#include <QObject>
#include <QPoint>

#include <functional>
#include <string>

namespace tessary {

class NoteEditor;

// What the grid's handling needs from the main window.
class GridInputHost {
public:
    virtual ~GridInputHost() = default;
    // Enter and double-click: show the editor ("Editor only" when it is hidden) and focus it.
    virtual void FocusEditor() = 0;
    // The grid's pop-up menu at a global point.
    virtual void PopupMenu(QPoint global) = 0;
    // The grid navigator's list, the document's count display.
    virtual void RefillGridBox() = 0;
    virtual void UpdateCount() = 0;
    // Hands a launch target (Windows-1252) to the desktop.
    virtual void Open(const std::string& target) = 0;
    // Esc in the grid: the preview window's turn.
    virtual void Escape() = 0;
    // The find window has the keyboard focus.
    virtual bool FindWindowFocused() = 0;
    // "Note Preview in Nav Box": the grid navigator gives way to the preview.
    virtual void ShowNavigatorPreview() = 0;
};

class GridInput : public QObject, public NoteGridInput {
    Q_OBJECT
public:
    GridInput(NoteGrid& grid, NoteEditor& editor, GridInputHost& host, QObject* parent = nullptr);

    GridInputHost& host() const { return *host_; }
    void setHost(GridInputHost& host) { host_ = &host; }

    // The grid's current cell changed (connected to NoteGrid::currentCellChanged).
    void CurrentCellChanged(int c, int r, NoteGrid::MoveReason reason);
    // Shows what a grid command changed.
    void Apply(const GridRefresh& refresh);
    // "&Selection <-> Outbox" for the grid's selection.
    void ToggleSelectionOutbox();
    // The note's launch command for the current cell.
    void LaunchCurrent();
    // Runs a command on the current cell with the editor's edits stored first and the
    // editor following its note, as one step of the undo history named `name` (inside
    // an action's step, the action names it).
    void Run(const char* name, const std::function<GridRefresh(Session&, Cell)>& command);
    void Run(const std::function<GridRefresh(Session&, Cell)>& command) { Run("Change", command); }
    // Ctrl+Z and Ctrl+Shift+Z: undoes or redoes the document's last step and shows it.
    void UndoOrRedo(bool redo);
    // A navigator entry was chosen: its column comes first in view, its cell becomes
    // current and the editor loads it.
    void JumpTo(const GridJump& jump);

    // NoteGridInput.
    bool gridKeyPress(QKeyEvent* event) override;
    bool gridKeyRelease(QKeyEvent* event) override;
    bool gridMousePress(QMouseEvent* event, GridCell hit) override;
    bool gridMouseRelease(QMouseEvent* event, GridCell hit) override;
    bool gridMouseMove(QMouseEvent* event, GridCell hit) override;
    bool gridDoubleClick(QMouseEvent* event, GridCell hit) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool KeyDown(QKeyEvent* event, bool ctrl, bool shift);
    bool KeyCharacter(QKeyEvent* event);
    void Preview(int c, int r);
    // Whether the editor navigator has to be refilled for a new current column.
    bool ColumnChanged(int c) const;
    void LoadChosenCell(int c, int r);
    void FocusEditor();

    NoteGrid& grid_;
    NoteEditor& editor_;
    Session& session_;
    GridInputHost* host_;
    bool clickedNoteRow_ = false;
    bool pressLoads_ = false; // the next move of the cell by the mouse was a press
    QPoint lastMousePos_;
};

} // namespace tessary
