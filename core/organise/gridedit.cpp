/*
 * Grid editing commands that change a category's notes and its option lines in Session::doc,
 * update the view's current and editor cells, and describe the needed repaint in a returned
 * GridRefresh. A command that refuses returns a default GridRefresh, with acted false. Most
 * commands call the matching Will... function before touching notes, call CategoryChanged or
 * NoteChanged afterwards, and then MarkDocumentChanged. Option lines can be shorter than the note
 * list, so any path that indexes them near a note's row first grows them through
 * OptionLinesThrough or checks their size. Broadcaster bookkeeping is either rebuilt at once or
 * flagged through BroadcasterListChanged.
 */
#include "core/organise/gridedit.h"

#include "core/editor/notebinding.h"
#include "core/model/counts.h"
#include "core/model/derived.h"
#include "core/model/history.h"
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/organise/sync.h"

#include <algorithm>
#include <utility>

namespace tessary {

namespace {

// Caps the inserting branch of InsertNote and a downward SwapWithNeighbourRow into a new row. A
// category at this count gets no new entry from either.
constexpr std::size_t kMaxEntries = 65535; // the name and 65534 notes

// The count includes the name at index 0, so a category's notes are rows 1 .. count - 1. c must
// already be a valid index into CategoryNotes.
std::size_t EntryCount(const TessaryDocument& doc, int c) {
    return doc.CategoryNotes[static_cast<std::size_t>(c)].size();
}

// The option lines of category c, long enough to hold index `last`.
StringList& OptionLinesThrough(TessaryDocument& doc, int c, int last) {
    // Callers index or rotate the returned list up to `last` without checking its size again.
    EnsureOptionLine(doc, c, last);
    return doc.OptionLines[static_cast<std::size_t>(c)];
}

// Raises the grid's row count so that every entry of category c has a row.
void ShowAllRows(Session& session, int c) {
    const int entries = static_cast<int>(EntryCount(session.doc, c));
    // Because of the max, the grid only grows here; rows past this category's end stay for longer
    // categories.
    session.view.GridRowCount = std::max(session.view.GridRowCount, entries);
}

// Rotates notes first..last (inclusive) of category c, option lines and found marks
// with them, so that the note at `newFirst` comes to `first`.
void RotateNotes(TessaryDocument& doc, int c, int first, int newFirst, int last) {
    // Called before the rotation, while the notes are still in their old order.
    WillRotateNotes(doc, c, first, newFirst, last);
    auto& notes = doc.CategoryNotes[static_cast<std::size_t>(c)];
    StringList& options = OptionLinesThrough(doc, c, last);
    // std::rotate over [first, last + 1) with newFirst as the new front: rows 1..4 holding A B C
    // D, with first 1, newFirst 3 and last 4, become C D A B. The found mark is part of each
    // Entry, so only the option list needs a second rotate.
    std::rotate(notes.begin() + first, notes.begin() + newFirst, notes.begin() + last + 1);
    std::rotate(options.begin() + first, options.begin() + newFirst, options.begin() + last + 1);
}

// The editor's note moved to `to`, and the current cell with it.
void FollowNote(Session& session, GridRefresh& out, Cell to) {
    // Both the current cell and the editor's cell move, so the editor stays bound to the moved
    // note rather than to whatever now sits at its old row.
    session.view.CurrentCol = to.category;
    session.view.CurrentRow = to.row;
    session.view.EditorCell = to;
    out.current = to;
    out.noteMoved = true;
}

} // namespace

bool GridNoteExists(const TessaryDocument& doc, int c, int r) {
    // c is range-checked before EntryCount, so CategoryNotes is never indexed outside its range.
    // Row 0 is the name, so r must be below the count. Example: a name and three notes give a
    // count of 4, so rows 1..3 exist and row 4 does not.
    return c >= 1 && c <= kMaxCategories && r >= 1 &&
           static_cast<std::size_t>(r) < EntryCount(doc, c);
}

GridRefresh AnnihilateCategories(Session& session, const std::vector<int>& columns) {
    GridRefresh out;
    if (columns.empty()) return out;
    if (session.ui.Confirm("Deleted categories cannot be restored.\r\nChoose OK to ANNIHILATE.",
                           Buttons::OkCancel, Answer::Cancel) != Answer::Ok)
        return out;
    TessaryDocument& doc = session.doc;
    // Receivers elsewhere of a broadcaster that goes keep the text they showed.
    std::vector<GoneBroadcaster> gone;
    // Broadcasters are gathered from all the given columns before any column is cleared, so their
    // receivers can be released in one step at the end.
    for (const int c : columns)
        CollectBroadcasters(session, c, 1, kMaxRows, gone);
    for (auto it = columns.rbegin(); it != columns.rend(); ++it) {
        const int c = *it;
        // Out-of-range columns are skipped and do not appear in out.columns.
        if (c < 1 || c > kMaxCategories) continue;
        // Called while the category still holds its notes and option lines.
        WillReplaceCategory(doc, c);
        doc.CategoryNotes[c].clear();
        doc.OptionLines[c].clear();
        CategoryChanged(session, c);
        out.columns.push_back(c);
    }
    ReleaseReceivers(session, gone);
    // A broadcaster may have gone with its category.
    session.view.BroadcasterListChanged = true;
    // The current cell may have been in a cleared category, so the view and the editor return to
    // (1, 1) in every case.
    session.view.CurrentCol = 1;
    session.view.CurrentRow = 1;
    session.view.EditorCell = {1, 1};
    out.acted = true;
    out.current = Cell{1, 1};
    out.resetEditor = true;
    out.refillGridBox = true;
    out.updateCount = true;
    MarkDocumentChanged(session);
    session.Notify([](DocumentObserver& o) { o.NavigatorsChanged(); });
    return out;
}

GridRefresh BlankNote(Session& session, Cell at, bool keepChangedState) {
    GridRefresh out;
    TessaryDocument& doc = session.doc;
    const int c = at.category, r = at.row;
    // Only an existing note can be blanked; the name row and cells past the category's end are
    // ignored.
    if (!GridNoteExists(doc, c, r)) return out;
    if (HasTag(doc, c, r, tags::Broadcaster)) {
        session.ui.Message("This note is broadcasting.  Turn it off first.");
        return out;
    }
    WillChangeNote(doc, c, r);
    Entry& note = doc.CategoryNotes[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
    note.text.clear();
    note.tag = 0; // the found mark
    OptionLine(doc, c, r).clear();
    NoteChanged(session, c, r);
    // The word total is recomputed because the text is gone; row 0, the header, is repainted
    // together with the note.
    RefreshCategoryWordTotal(session, c);
    out.acted = true;
    out.cells = {{c, 0}, {c, r}};
    out.resetEditor = true;
    out.refillGridBox = true;
    out.updateCount = true;
    // A quiet blank leaves the changed state as it was: clearing it would let a close
    // drop every other unsaved change without asking.
    if (!keepChangedState) MarkDocumentChanged(session);
    return out;
}

GridRefresh InsertNote(Session& session, Cell at, bool ctrl) {
    GridRefresh out;
    TessaryDocument& doc = session.doc;
    const int c = at.category, r = at.row;
    // Unlike the other commands, r need not be an existing note: any row from 1 to kMaxRows is
    // accepted.
    if (c < 1 || c > kMaxCategories || r < 1 || r > kMaxRows) return out;
    const std::size_t entries = EntryCount(doc, c);
    // Past the end, EnsureCell pads the category up to row r instead of inserting. With a name and
    // three notes (count 4) and r = 6, new cells appear through row 6. r equal to the count takes
    // the insert branch and appends one note.
    if (static_cast<std::size_t>(r) > entries) {
        EnsureCell(session, c, r);
    } else if (entries < kMaxEntries) {
        WillInsertNotes(doc, c, r, 1);
        auto& notes = doc.CategoryNotes[static_cast<std::size_t>(c)];
        // Options are grown only through r - 1; std::min keeps the insertion point inside the
        // list, so the new empty line goes in at r or at the list's end.
        StringList& options = OptionLinesThrough(doc, c, r - 1);
        notes.insert(notes.begin() + r, Entry{});
        options.insert(options.begin() + std::min<std::ptrdiff_t>(r, std::ssize(options)),
                       std::string());
    }
    CategoryChanged(session, c);
    ShowAllRows(session, c);
    out.acted = true;
    out.grid = true;
    out.resetEditor = true;
    out.refillGridBox = true;
    out.updateCount = true;
    MarkDocumentChanged(session);
    // Ctrl+Ins rebuilds the broadcaster list at once; plain Ins only flags it.
    if (ctrl)
        RebuildBroadcasterList(session);
    else
        session.view.BroadcasterListChanged = true;
    // The editor gets the focus when exactly one of ctrl and InsImpliesEdit is true: Ins with the
    // setting on, or Ctrl+Ins with it off.
    out.focusEditor = ctrl != session.settings.InsImpliesEdit;
    return out;
}

GridRefresh DeleteNote(Session& session, Cell at, bool updateCount) {
    GridRefresh out;
    TessaryDocument& doc = session.doc;
    const int c = at.category, r = at.row;
    if (!GridNoteExists(doc, c, r)) return out;
    auto& notes = doc.CategoryNotes[static_cast<std::size_t>(c)];
    // Only an empty note can be deleted, so Del alone never discards text.
    if (!notes[static_cast<std::size_t>(r)].text.empty()) {
        session.ui.Message("Safety first: blank this note. [Backspace key]");
        return out;
    }
    WillEraseNotes(doc, c, r, 1);
    notes.erase(notes.begin() + r);
    StringList& options = doc.OptionLines[static_cast<std::size_t>(c)];
    // The option list may end before row r, and then there is no line to remove.
    if (static_cast<std::size_t>(r) < options.size()) options.erase(options.begin() + r);
    CategoryChanged(session, c);
    out.acted = true;
    out.grid = true;
    // After the erase, row r holds the note that was below it. If r was the last note there is
    // none, and the editor is cleared instead: with notes at rows 1..3, deleting row 3 sets
    // resetEditor.
    if (GridNoteExists(doc, c, r))
        out.selectNote = true;
    else
        out.resetEditor = true;
    MarkDocumentChanged(session);
    session.view.BroadcasterListChanged = true;
    out.refillGridBox = true;
    out.updateCount = updateCount;
    return out;
}

GridRefresh SwapWithNeighbourCategory(Session& session, Cell at, int dc) {
    GridRefresh out;
    TessaryDocument& doc = session.doc;
    const int c = at.category, r = at.row, to = c + dc;
    // to must lie within both the shown columns and kMaxCategories, so swapping outward from an
    // edge column does nothing.
    if (!GridNoteExists(doc, c, r) || to < 1 || to > session.LastColumn() || to > kMaxCategories)
        return out;
    // The neighbour is padded to row r so that b refers to an existing entry.
    EnsureCell(session, to, r);
    WillSwapNotes(doc, {c, r}, {to, r});
    auto& a = doc.CategoryNotes[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
    auto& b = doc.CategoryNotes[static_cast<std::size_t>(to)][static_cast<std::size_t>(r)];
    std::swap(a, b);
    // Both option lists are grown through r before their row-r lines are exchanged.
    std::swap(OptionLinesThrough(doc, c, r)[static_cast<std::size_t>(r)],
              OptionLinesThrough(doc, to, r)[static_cast<std::size_t>(r)]);
    CategoryChanged(session, c);
    CategoryChanged(session, to);
    // Padding may have made the neighbour longer than the grid's current row count.
    ShowAllRows(session, to);
    out.acted = true;
    // Row 0 of each category is repainted along with the swapped cells.
    out.cells = {{c, 0}, {c, r}, {to, 0}, {to, r}};
    out.refillGridBox = true;
    FollowNote(session, out, {to, r});
    session.view.BroadcasterListChanged = true;
    MarkDocumentChanged(session);
    return out;
}

GridRefresh SwapWithNeighbourRow(Session& session, Cell at, int dr) {
    GridRefresh out;
    TessaryDocument& doc = session.doc;
    const int c = at.category, r = at.row, to = r + dr;
    if (!GridNoteExists(doc, c, r) || to < 1 || to > kMaxRows) return out;
    if (dr > 0) {
        // Moving down past the last note adds an entry through EnsureCell, which a full category
        // refuses; a swap with an existing note below is still allowed. Moving up needs no
        // padding, because 1 <= to < r and row r exists.
        if (EntryCount(doc, c) >= kMaxEntries && !GridNoteExists(doc, c, to)) return out;
        EnsureCell(session, c, to);
    }
    auto& notes = doc.CategoryNotes[static_cast<std::size_t>(c)];
    WillSwapNotes(doc, {c, r}, {c, to});
    // The list is grown through the larger of the two rows, so both indexes are valid.
    StringList& options = OptionLinesThrough(doc, c, std::max(r, to));
    std::swap(notes[static_cast<std::size_t>(r)], notes[static_cast<std::size_t>(to)]);
    std::swap(options[static_cast<std::size_t>(r)], options[static_cast<std::size_t>(to)]);
    CategoryChanged(session, c);
    // Example: with notes at rows 1..3, Ctrl+Down on row 3 pads row 4, the note moves to row 4,
    // and row 3 becomes empty.
    ShowAllRows(session, c);
    out.acted = true;
    out.columns = {c};
    out.refillGridBox = true;
    FollowNote(session, out, {c, to});
    session.view.BroadcasterListChanged = true;
    MarkDocumentChanged(session);
    return out;
}

GridRefresh ReorderCategory(Session& session, Cell at, Reorder how) {
    GridRefresh out;
    TessaryDocument& doc = session.doc;
    const int c = at.category, r = at.row;
    if (c < 1 || c > kMaxCategories) return out;
    // last is 0 for a category holding only its name and -1 for an empty one, so every case below
    // returns early for those.
    const int last = static_cast<int>(EntryCount(doc, c)) - 1; // the last note's row
    const bool onNote = GridNoteExists(doc, c, r);
    switch (how) {
    case Reorder::RotateDown:
        if (last < 1) return out;
        // Rotating rows 1..last with the last note as the new front brings that note to row 1: A B
        // C becomes C A B.
        RotateNotes(doc, c, 1, last, last);
        break;
    case Reorder::RotateUp:
        if (last < 1) return out;
        // Row 2 becomes the front, so row 1 moves to the end: A B C becomes B C A. With a single
        // note the front stays at row 1 and nothing moves.
        RotateNotes(doc, c, 1, 2 > last ? 1 : 2, last);
        break;
    case Reorder::CurrentToLast:
        // Rotating down (last - r) times brings the note at r to the end.
        if (!onNote) return out;
        // Example: A B C D with r = 2 uses row 3 as the front and gives C D A B, with B at row 4.
        // With r = last the front is row 1 and nothing moves.
        RotateNotes(doc, c, 1, r + 1 > last ? 1 : r + 1, last);
        break;
    case Reorder::CurrentToFirst:
        if (!onNote) return out;
        // Row r becomes the front: A B C D with r = 3 gives C D A B.
        RotateNotes(doc, c, 1, r, last);
        break;
    case Reorder::MoveToTop:
        if (!onNote) return out;
        // Only rows 1..r rotate: A B C D with r = 3 gives C A B D, and the rows after r are
        // untouched.
        RotateNotes(doc, c, 1, r, r);
        break;
    case Reorder::MoveToEnd:
        if (!onNote) return out;
        // Only rows r..last rotate: A B C D with r = 2 gives A C D B. When r is the last note the
        // range is one row and nothing moves.
        RotateNotes(doc, c, r, r + 1 > last ? r : r + 1, last);
        break;
    }
    CategoryChanged(session, c);
    out.acted = true;
    if (how == Reorder::MoveToTop || how == Reorder::MoveToEnd)
        out.grid = true;
    else
        out.columns = {c};
    // The current cell stays put while a different note now sits under it, so the editor is
    // rebound and reloaded.
    out.selectNote = true;
    // Notes changed rows: the broadcaster list points at cells.
    session.view.BroadcasterListChanged = true;
    MarkDocumentChanged(session);
    return out;
}

GridRefresh ToggleSelectionOutbox(Session& session, int left, int top, int right, int bottom) {
    GridRefresh out;
    TessaryDocument& doc = session.doc;
    bool refused = false;
    // Columns are clamped to 1..kMaxCategories; top is clamped in the row loop, and bottom is
    // clamped per category to its last note.
    left = std::max(left, 1);
    right = std::min(right, kMaxCategories);
    for (int c = left; c <= right; ++c) {
        if (!doc.InUse(c)) continue;
        // Row 0 in the Outbox means the whole category is outboxed; its notes can still leave the
        // Outbox but cannot join it one by one.
        const bool unit = IsOutboxed(doc, c, 0);
        const int lastRow = std::min(bottom, static_cast<int>(EntryCount(doc, c)) - 1);
        for (int r = std::max(top, 1); r <= lastRow; ++r) {
            if (IsOutboxed(doc, c, r)) {
                RemoveFromOutbox(doc, c, r);
            } else if (unit) {
                refused = true;
                // A refused note gets no NoteChanged and no repaint; the message is shown once,
                // after the loop.
                continue;
            } else {
                AddToOutbox(doc, c, r);
            }
            NoteChanged(session, c, r);
            out.cells.push_back({c, r});
        }
    }
    out.acted = true;
    // Toggling moves nothing, so the current cell is reported as it was.
    out.current = Cell{session.view.CurrentCol, session.view.CurrentRow};
    out.refillGridBox = true;
    if (refused)
        session.ui.Message("Notes in Outboxed categories cannot\r\nbe added to the Outbox "
                           "individually.");
    return out;
}

} // namespace tessary
