/*
 * Turns the grid's key, mouse and current-cell events into editor loads and note commands. The
 * grid hands its events here through setInput, and the session's CurrentCol and CurrentRow name
 * the cell every command acts on. Each change first stores the editor's pending edits into their
 * note and then runs the command inside one history step. Apply then replays the resulting
 * GridRefresh on the grid, the editor and the host in a fixed order. pressLoads_ carries a mouse
 * press's intent to load over to the current-cell change the grid reports. clickedNoteRow_ tells
 * the release whether the press was on a note.
 */
#include "app/gridinput.h"

#include "core/model/history.h"
#include "core/model/navigation.h"
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/organise/launch.h"
#include "core/organise/noteclipboard.h"
#include "editor/noteeditor.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

namespace tessary {

namespace {

// Index of the navigator's notes-in-category page, compared with EditorChooserIndex.
constexpr int kEditorBoxNotesPage = Index(EditorPage::NotesInCategory);

} // namespace

GridInput::GridInput(NoteGrid& grid, NoteEditor& editor, GridInputHost& host, QObject* parent)
    : QObject(parent), grid_(grid), editor_(editor), session_(grid.session()), host_(&host) {
    grid_.setInput(this);
    // A note chosen by the keyboard loads when the key is released; should the editor
    // get the focus before that, it loads then, so that typing never lands in the
    // previous note's text.
    editor_.installEventFilter(this);
}

bool GridInput::eventFilter(QObject* watched, QEvent* event) {
    // The focus event is still passed on to the editor after the load.
    if (watched == &editor_ && event->type() == QEvent::FocusIn && editor_.loadPending())
        editor_.SelectNote(true);
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the current cell

bool GridInput::ColumnChanged(int c) const {
    // True when the new cell is in another category than the editor's cell, or when the navigator
    // is not on the notes page. The editor receives it through setColumnChanged.
    return c != session_.view.EditorCell.category ||
           session_.view.EditorChooserIndex != kEditorBoxNotesPage;
}

void GridInput::CurrentCellChanged(int c, int r, NoteGrid::MoveReason reason) {
    // With preview by arrows on, every cell change shows its note in the navigator preview.
    if (session_.settings.PreviewByArrows) {
        host_->ShowNavigatorPreview();
        Preview(c, r);
    }
    // Edits belong to the note they were made in.
    editor_.StoreIfModified();
    if (reason == NoteGrid::MoveReason::Mouse) {
        // The press chose the cell; a drag that follows only stretches the selection.
        if (pressLoads_) {
            pressLoads_ = false;
            LoadChosenCell(c, r);
        }
        return;
    }
    // Moves for any reason other than mouse or keyboard load the note at once.
    if (reason != NoteGrid::MoveReason::Keyboard) {
        editor_.SelectNote(c, r, true);
        return;
    }
    // A keyboard move binds the editor without loading it; the key's release loads it,
    // so that holding an arrow key runs through a column without loading every note.
    editor_.setColumnChanged(ColumnChanged(c));
    // An empty cell binds the editor to no note.
    if (!GridNoteExists(session_.doc, c, r)) {
        editor_.BindEmptyCell();
        return;
    }
    editor_.SelectNote(c, r, false);
}

void GridInput::LoadChosenCell(int c, int r) {
    editor_.setColumnChanged(ColumnChanged(c));
    // The session's current cell is set here, so later commands act on the cell just loaded.
    session_.view.CurrentCol = c;
    session_.view.CurrentRow = r;
    if (!GridNoteExists(session_.doc, c, r))
        editor_.BindEmptyCell();
    else
        editor_.SelectNote(c, r, true);
}

void GridInput::JumpTo(const GridJump& jump) {
    const int c = jump.category, r = jump.row;
    editor_.StoreIfModified();
    if (jump.columnChange) editor_.setColumnChanged(*jump.columnChange);
    // Scrolls the grid so the target category is the leftmost one shown.
    grid_.setLeftCol(c);
    {
        // The editor is loaded below, once.
        const QSignalBlocker quiet(&grid_);
        grid_.setCurrentCell(c, r);
    }
    session_.view.CurrentCol = c;
    session_.view.CurrentRow = r;
    if (!GridNoteExists(session_.doc, c, r))
        editor_.BindEmptyCell();
    else
        editor_.SelectNote(c, r, true);
    // The preview follows the jump whatever the preview settings are.
    Preview(c, r);
}

void GridInput::Preview(int c, int r) {
    // A receiver shows what its broadcaster holds.
    const Cell source = ReceivedFrom(session_, c, r).value_or(Cell{c, r});
    editor_.ShowNotePreview(source.category, source.row);
}

// ---------------------------------------------------------------- commands

void GridInput::Run(const char* name, const std::function<GridRefresh(Session&, Cell)>& command) {
    // Edits are stored and the editor's snapshot taken before the command changes the document.
    editor_.StoreIfModified();
    editor_.SaveSnapshot();
    GridRefresh out;
    {
        // The history step covers the command alone. Its scope ends before the snapshot is
        // restored and the refresh applied.
        const HistoryStep step(session_, name);
        out = command(session_, {session_.view.CurrentCol, session_.view.CurrentRow});
    }
    // A command that moved the note brings back the editor's snapshot taken above.
    if (out.noteMoved) editor_.RestoreSnapshot();
    Apply(out);
}

void GridInput::Apply(const GridRefresh& out) {
    // Nothing is refreshed unless the command acted. The order is: whole grid, listed columns and
    // cells, the grid's cursor, then the editor, the host's views and focus.
    if (!out.acted) return;
    const int c = session_.view.CurrentCol;
    if (out.grid) {
        grid_.categoryChanged(c);
        grid_.syncFromSession();
    }
    for (int column : out.columns)
        grid_.categoryChanged(column);
    for (const Cell& cell : out.cells)
        grid_.noteChanged(cell.category, cell.row);
    if (out.current) {
        // The editor already follows; moving the grid's cursor must not reload it.
        const QSignalBlocker quiet(&grid_);
        grid_.setCurrentCell(out.current->category, out.current->row);
    }
    if (out.resetEditor) {
        // The editor is cleared and marked unmodified, so the emptied text is not stored back as
        // an edit.
        editor_.ResetEditor(editor_);
        editor_.setModified(false);
    }
    if (out.selectNote) editor_.SelectNote(session_.view.CurrentCol, session_.view.CurrentRow);
    if (out.refillGridBox) host_->RefillGridBox();
    if (out.updateCount) host_->UpdateCount();
    if (out.focusEditor) FocusEditor();
}

void GridInput::FocusEditor() {
    host_->FocusEditor();
}

void GridInput::ToggleSelectionOutbox() {
    const QRect s = grid_.selection();
    GridRefresh out;
    {
        const HistoryStep step(session_, "Outbox Selection");
        // The selection's corners, left-top to right-bottom, are toggled as one undoable step.
        out = tessary::ToggleSelectionOutbox(session_, s.left(), s.top(), s.right(), s.bottom());
    }
    Apply(out);
}

void GridInput::UndoOrRedo(bool redo) {
    // Edits the editor holds are a step of their own, undone first.
    editor_.StoreIfModified();
    // When there is nothing to undo or redo, the grid and the editor are left as they are.
    if (!(redo ? RedoLastStep(session_) : UndoLastStep(session_))) return;
    const int c = session_.view.CurrentCol, r = session_.view.CurrentRow;
    GridRefresh out;
    out.acted = true;
    out.grid = true;
    out.current = Cell{c, r};
    // After the step the current cell may be empty; then the editor is reset instead of loaded.
    if (GridNoteExists(session_.doc, c, r))
        out.selectNote = true;
    else
        out.resetEditor = true;
    out.refillGridBox = true;
    out.updateCount = true;
    Apply(out);
}

void GridInput::LaunchCurrent() {
    editor_.StoreIfModified();
    // The current note was just stored, so the launch reads what the editor showed. A target is
    // opened through the host.
    NoteLaunchClick(session_, session_.view.CurrentCol, session_.view.CurrentRow,
                    [this](const std::string& target) { host_->Open(target); });
}

// ---------------------------------------------------------------- keys

bool GridInput::gridKeyPress(QKeyEvent* event) {
    // The keypad flag is dropped so keypad keys act like their main-keyboard twins; for example,
    // keypad '+' rotates the category. Keys with Alt or Meta are not handled here.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods & (Qt::AltModifier | Qt::MetaModifier)) return false;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    // Character keys count only without Ctrl, so Ctrl with a digit or a sign is never a reorder.
    if (KeyDown(event, ctrl, shift) || (!ctrl && KeyCharacter(event))) {
        event->accept();
        return true;
    }
    return false;
}

bool GridInput::KeyDown(QKeyEvent* event, bool ctrl, bool shift) {
    TessaryDocument& doc = session_.doc;
    const int c = session_.view.CurrentCol, r = session_.view.CurrentRow;
    // An unused category counts as having no entries.
    const int entries = doc.InUse(c) ? static_cast<int>(doc.CategoryNotes[c].size()) : 0;
    // Grows the grid's row count when the category has more entries than rows shown, so the End
    // target exists in the grid.
    auto raiseRows = [&] {
        if (session_.view.GridRowCount < entries) {
            session_.view.GridRowCount = entries;
            grid_.syncFromSession();
        }
    };
    switch (event->key()) {
    case Qt::Key_Home:
        if (ctrl) return false;
        // Shift+Home selects from the current row up to row 1 and loads row 1 itself. Plain Home
        // moves there as a keyboard move.
        if (shift) {
            grid_.setSelection(c, r, c, 1, NoteGrid::MoveReason::Keyboard);
            LoadChosenCell(c, 1);
        } else {
            grid_.setCurrentCell(c, 1, true, NoteGrid::MoveReason::Keyboard);
        }
        return true;
    case Qt::Key_End:
        if (ctrl) return false;
        // Plain End needs more than one entry, and Shift+End at least one. Otherwise the key is
        // still consumed but nothing moves.
        if (entries > 1 || (shift && entries > 0)) {
            raiseRows();
            // The last row is entries - 1: with 5 entries End goes to row 4. The max keeps it at
            // row 1 at the least.
            const int last = std::max(entries - 1, 1);
            if (shift)
                grid_.setSelection(c, r, c, last, NoteGrid::MoveReason::Keyboard);
            else
                grid_.setCurrentCell(c, last, true, NoteGrid::MoveReason::Keyboard);
            LoadChosenCell(c, last);
        }
        return true;
    case Qt::Key_Backspace:
        if (shift) return false;
        // Ctrl is passed on to BlankNote, and likewise to InsertNote below. With Shift the key is
        // not handled here.
        Run("Blank Note", [ctrl](Session& s, Cell at) { return BlankNote(s, at, ctrl); });
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ctrl || shift) return false;
        FocusEditor();
        return true;
    case Qt::Key_Insert:
        if (shift) return false;
        Run("Insert Note", [ctrl](Session& s, Cell at) { return InsertNote(s, at, ctrl); });
        return true;
    case Qt::Key_Delete:
        if (ctrl || shift) return false;
        Run("Delete Note", [](Session& s, Cell at) { return DeleteNote(s, at); });
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!ctrl || shift) return false;
        // Ctrl with an arrow swaps the note with its neighbour: Left and Right across categories
        // (-1 and +1), Up and Down within the category.
        Run("Move Note", [dc = event->key() == Qt::Key_Left ? -1 : 1](Session& s, Cell at) {
            return SwapWithNeighbourCategory(s, at, dc);
        });
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!ctrl || shift) return false;
        Run("Move Note", [dr = event->key() == Qt::Key_Up ? -1 : 1](Session& s, Cell at) {
            return SwapWithNeighbourRow(s, at, dr);
        });
        return true;
    // Whole notes through the clipboard.
    case Qt::Key_C:
        if (!ctrl || shift) return false;
        Run(&NoteCopy);
        return true;
    case Qt::Key_V:
        if (!ctrl) return false;
        Run(shift ? &NotePasteInsert : &NotePasteOverwrite);
        return true;
    case Qt::Key_X:
        if (!ctrl) return false;
        Run(&NoteCut);
        // Ctrl+Shift+X takes the emptied row away too, as Del does.
        if (shift) Run([](Session& s, Cell at) { return DeleteNote(s, at, false); });
        return true;
    case Qt::Key_F10:
        if (!shift || ctrl) return false;
        // Shift+F10 opens the context menu at the grid's top-left corner.
        host_->PopupMenu(grid_.mapToGlobal(QPoint(0, 0)));
        return true;
    default:
        return false;
    }
}

bool GridInput::KeyCharacter(QKeyEvent* event) {
    // Escape is checked first, before the single-character test.
    if (event->key() == Qt::Key_Escape) {
        host_->Escape();
        return true;
    }
    const QString text = event->text();
    if (text.size() != 1) return false;
    Reorder how;
    switch (text.at(0).unicode()) {
    case ' ':
        // Space stores the edits itself, because ToggleSelectionOutbox does not go through Run.
        editor_.StoreIfModified();
        ToggleSelectionOutbox();
        return true;
    case '+':
        how = Reorder::RotateDown;
        break;
    case '-':
        how = Reorder::RotateUp;
        break;
    case '*':
        how = Reorder::CurrentToLast;
        break;
    case '/':
        how = Reorder::CurrentToFirst;
        break;
    case '1':
        how = Reorder::MoveToTop;
        break;
    case '9':
        how = Reorder::MoveToEnd;
        break;
    default:
        return false;
    }
    // '1' and '9' are recorded in the history as a move, the other signs as a rotation.
    const bool moves = how == Reorder::MoveToTop || how == Reorder::MoveToEnd;
    Run(moves ? "Move Note" : "Rotate Category",
        [how](Session& s, Cell at) { return ReorderCategory(s, at, how); });
    return true;
}

bool GridInput::gridKeyRelease(QKeyEvent* event) {
    // Held keys repeat as pairs of presses and releases; only the real release counts.
    if (event->isAutoRepeat()) return false;
    // Loads the note that a keyboard move only bound. Returning false lets the grid handle the
    // release too.
    if (editor_.loadPending()) editor_.SelectNote(true);
    return false;
}

// ---------------------------------------------------------------- mouse

bool GridInput::gridMousePress(QMouseEvent* event, GridCell hit) {
    // The caret and the edits are saved before the grid may move away from the note.
    editor_.SaveCaretPosition();
    editor_.StoreIfModified();
    pressLoads_ = false;
    if (!hit.valid()) return true;
    if (event->button() == Qt::RightButton) {
        // A right press clears clickedNoteRow_, so its release never toggles the outbox.
        clickedNoteRow_ = false;
        host_->PopupMenu(event->globalPosition().toPoint());
        return true;
    }
    if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton) return true;
    pressLoads_ = true;
    if (hit.row == 0) {
        clickedNoteRow_ = false;
        // A header click goes to row 1 of that category, and the corner at column 0 means category
        // 1. When that cell is already current the grid reports no change, so it is loaded here.
        const int c = hit.col == 0 ? 1 : hit.col;
        if (c == session_.view.CurrentCol && session_.view.CurrentRow == 1) {
            pressLoads_ = false;
            LoadChosenCell(c, 1);
        } else
            grid_.setCurrentCell(c, 1, true, NoteGrid::MoveReason::Mouse);
        return true;
    }
    if (hit.col == 0) { // a row label
        pressLoads_ = false;
        return true;
    }
    clickedNoteRow_ = true;
    const bool same = hit.col == grid_.currentCol() && hit.row == grid_.currentRow();
    // The middle button is consumed here, so the grid starts no drag. Its release may launch the
    // note.
    if (event->button() == Qt::MiddleButton) {
        if (same) {
            pressLoads_ = false;
            LoadChosenCell(hit.col, hit.row);
        } else
            grid_.setCurrentCell(hit.col, hit.row, true, NoteGrid::MoveReason::Mouse);
        return true;
    }
    // The grid moves the cell (or stretches the selection) and starts a drag; a click on
    // the current cell reloads it.
    if (same && !(event->modifiers() & Qt::ShiftModifier)) LoadChosenCell(hit.col, hit.row);
    if (same) pressLoads_ = false;
    return false;
}

bool GridInput::gridMouseRelease(QMouseEvent* event, GridCell hit) {
    pressLoads_ = false;
    if (clickedNoteRow_) {
        const QRect s = grid_.selection();
        const bool ctrlOnly = (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
        // Ctrl alone, or a selection larger than one cell, toggles the outbox on the selection.
        if (ctrlOnly || s.width() > 1 || s.height() > 1) ToggleSelectionOutbox();
    }
    // A plain middle click on an existing note whose text is launchable launches it.
    if (event->button() == Qt::MiddleButton && event->modifiers() == Qt::NoModifier &&
        GridNoteExists(session_.doc, hit.col, hit.row) &&
        IsLaunchable(GetNoteText(session_, hit.col, hit.row, true)))
        LaunchCurrent();
    return false;
}

bool GridInput::gridMouseMove(QMouseEvent* event, GridCell hit) {
    const QPoint pos = event->position().toPoint();
    pressLoads_ = false;
    // Repeated events at the same point are ignored. Any move cancels a load still pending from
    // the press.
    if (pos == lastMousePos_) return false;
    lastMousePos_ = pos;
    if (session_.settings.NotePreviewInNavBox) host_->ShowNavigatorPreview();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool findFocused = host_->FindWindowFocused();
    // Hovering previews the note under the mouse unless preview by arrows is on, in which case
    // only with Ctrl held. There is no preview while the find window has focus.
    if ((!session_.settings.PreviewByArrows || ctrl) && !findFocused && hit.valid())
        Preview(hit.col, hit.row);
    return false;
}

bool GridInput::gridDoubleClick(QMouseEvent* event, GridCell hit) {
    // Only a left double-click on a note cell, row and column from 1, focuses the editor. Every
    // double-click is consumed.
    if (event->button() != Qt::LeftButton || !hit.valid() || hit.row < 1 || hit.col < 1)
        return true;
    FocusEditor();
    return true;
}

} // namespace tessary
