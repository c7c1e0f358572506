// The grid's editing keys without a window: blanking, inserting, deleting and reordering
// notes, and toggling the Outbox membership of a block of cells. Each command changes the
// document and the view state and returns what the window has to show afterwards.
//
// The commands act on category c of the cell they are given; a "note" is an entry r with
// 1 <= r < entry count (entry 0 is the category's name). Before calling any of them the
// window stores the editor's unsaved edits, since the editor's note may move or vanish.
#pragma once

#include "core/model/session.h"

#include <optional>
#include <vector>

namespace tessary {

// What a grid command leaves for the window to do, in this order: repaint, move the
// current cell, reset or reload the editor, refresh the lists and counts, move the focus.
struct GridRefresh {
    bool acted = false;          // the document or the view changed
    std::vector<Cell> cells;     // cells to repaint; row 0 is a category's header
    std::vector<int> columns;    // whole columns to repaint
    bool grid = false;           // repaint everything; the grid's extents may have grown
    std::optional<Cell> current; // the new current cell (EditorCell is already set)
    bool noteMoved = false;      // the editor's note moved to `current`
    bool resetEditor = false;    // clear the editor
    bool selectNote = false;     // bind the editor to the current cell and load it
    bool refillGridBox = false;  // the grid navigator's list
    bool updateCount = false;    // the document's count display
    bool focusEditor = false;    // show the editor if hidden and give it the focus
};

// Whether (c, r) holds a note (r >= 1).
bool GridNoteExists(const TessaryDocument& doc, int c, int r);

// Alt+Del in the navigator's category list: after the user confirms, empties the given
// categories (their notes and option lines, from the last given to the first) and makes
// (1, 1) current. A cancel, or no category, changes nothing.
GridRefresh AnnihilateCategories(Session& session, const std::vector<int>& columns);

// Backspace: empties the note and its option line. A broadcasting note is refused with a
// message. With `keepChangedState` the blank does not mark the document changed.
GridRefresh BlankNote(Session& session, Cell at, bool keepChangedState);

// Ins (`ctrl` false) and Ctrl+Ins: below the end of the category, fills it up to `at`
// with empty notes; otherwise inserts an empty note at `at` (unless the category is
// full). InsImpliesEdit decides which of the two leaves the focus in the editor.
GridRefresh InsertNote(Session& session, Cell at, bool ctrl);

// Del: removes an empty note; the notes below move up. A note with text is refused with
// a message. `updateCount` false leaves the count display alone.
GridRefresh DeleteNote(Session& session, Cell at, bool updateCount = true);

// Ctrl+Left/Right (dc = -1/+1): exchanges the note with the one at the same row of the
// neighbouring category, which is padded with empty notes first; the current cell and
// the editor follow the note.
GridRefresh SwapWithNeighbourCategory(Session& session, Cell at, int dc);
// Ctrl+Up/Down (dr = -1/+1): exchanges the note with the one above or below.
GridRefresh SwapWithNeighbourRow(Session& session, Cell at, int dr);

// The keypad operators on category at.category: "+" rotates the notes down by one, "-"
// up by one, "*" brings the note at `at` to the last row, "/" to the first row (both by
// rotating). "1" moves the note at `at` to row 1 and "9" to the end, the others keeping
// their order. The current cell stays, so the note under it changes.
enum class Reorder { RotateDown, RotateUp, CurrentToLast, CurrentToFirst, MoveToTop, MoveToEnd };
GridRefresh ReorderCategory(Session& session, Cell at, Reorder how);

// Toggles the Outbox membership of every note in the block of columns left..right and
// rows top..bottom: outboxed notes leave, the others join, except notes of a category
// that is in the Outbox as a whole (one message tells about those).
GridRefresh ToggleSelectionOutbox(Session& session, int left, int top, int right, int bottom);

} // namespace tessary
