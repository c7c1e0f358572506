// The note grid's keys and mouse: moving and loading the editor, the editing keys (blank,
// insert, delete, swap, reorder), the Outbox toggles by dragging, Ctrl+click and the space
// bar, launching with the middle button, and the note preview that follows the pointer
// or the current cell. The document side of each command is in core/organise; this class
// turns events into those commands and shows their results.
#pragma once

#include "core/organise/gridedit.h"
#include "grid/notegrid.h"

#include <QObject>
#include <QPoint>

#include <functional>
#include <string>

namespace tessary {

class NoteEditor;

// What the grid's handling needs from the main window. Each may be empty.
struct GridInputHooks {
    // Enter and double-click: show the editor ("Editor only" when it is hidden) and focus it.
    std::function<void()> focusEditor;
    // The grid's pop-up menu at a global point.
    std::function<void(QPoint global)> popupMenu;
    // The grid navigator's list, the document's count display.
    std::function<void()> refillGridBox;
    std::function<void()> updateCount;
    // Hands a launch target (Windows-1252) to the desktop.
    std::function<void(const std::string&)> open;
    // Esc in the grid: the preview window's turn.
    std::function<void()> escape;
    // The find window has the keyboard focus.
    std::function<bool()> findWindowFocused;
    // "Note Preview in Nav Box": the grid navigator gives way to the preview.
    std::function<void()> showNavigatorPreview;
};

class GridInput : public QObject, public NoteGridInput {
    Q_OBJECT
public:
    GridInput(NoteGrid& grid, NoteEditor& editor, QObject* parent = nullptr);

    GridInputHooks hooks;

    // The grid's current cell changed (connected to NoteGrid::currentCellChanged).
    void CurrentCellChanged(int c, int r, NoteGrid::MoveReason reason);
    // Shows what a grid command changed.
    void Apply(const GridRefresh& refresh);
    // "&Selection <-> Outbox" for the grid's selection.
    void ToggleSelectionOutbox();
    // The note's launch command for the current cell.
    void LaunchCurrent();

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
    // Runs a command on the current cell with the editor's edits stored first and the
    // editor following its note.
    void Run(const std::function<GridRefresh(Session&, Cell)>& command);
    void Preview(int c, int r);
    // Whether the editor navigator has to be refilled for a new current column.
    bool ColumnChanged(int c) const;
    void LoadChosenCell(int c, int r);
    void FocusEditor();

    NoteGrid& grid_;
    NoteEditor& editor_;
    Session& session_;
    bool clickedNoteRow_ = false;
    bool pressLoads_ = false; // the next move of the cell by the mouse was a press
    QPoint lastMousePos_;
};

} // namespace tessary
