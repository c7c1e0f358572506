/*
 * Carries out the grid commands on categories and notes: inserting and removing blank notes,
 * inserting, deleting, naming and rearranging categories, reordering a category's notes, editing
 * row labels and category names as text lists, the thumbtack and bookmarks. Each command asks the
 * user through session.ui or a dialog, calls the matching Will… hook while the document is still
 * unchanged, changes it, reports the change (CategoryChanged, CategoriesMoved, NoteChanged,
 * MarkDocumentChanged), and returns a GridRefresh naming what the window must redraw. Each
 * category keeps three parallel lists, CategoryNotes, OptionLines and CountSums, which
 * RotateCategories and EmptyCategory move and clear together. Entry 0 of a category is its name
 * and notes start at row 1. An empty GridRefresh means nothing changed.
 */
#include "core/organise/cells.h"

#include "core/editor/notebinding.h"
#include "core/model/derived.h"
#include "core/model/history.h"
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/organise/outbox.h"
#include "core/organise/sync.h"
#include "core/storage/commands.h"
#include "core/text/win1252.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <numeric>
#include <utility>

namespace tessary {

namespace {

// InsertBlankNotes refuses any request that would take a category past this many entries.
constexpr std::size_t kMaxEntries = 65535; // the name and 65534 notes
constexpr std::string_view kEndMarker = "~end~";
constexpr std::string_view kNothingLeft = "Nothing left after removing \"~end~\".";
constexpr std::string_view kOutOfRoom = "Ran out of room!  Incredible!";
// Both InsertOneCategory's search and EditCategoryNames' new categories stop here, so neither ever
// fills the last category index.
constexpr int kLastFreeSlot = kMaxCategories - 1; // category 1000 never serves as one

// Counts the name entry too: 0 means the category has not even a name, and 1 a name without notes,
// which is why callers test `>= 2` for "has notes".
int EntryCount(const TessaryDocument& doc, int c) {
    return static_cast<int>(doc.CategoryNotes[static_cast<std::size_t>(c)].size());
}

bool ValidCategory(int c) {
    return c >= 1 && c <= kMaxCategories;
}

// The search restarts from the start after each erase, so a marker formed when two pieces join is
// removed as well: "~en~end~d~" becomes "~end~" and then "".
void EraseAll(std::string& text, std::string_view what) {
    for (std::size_t p; (p = text.find(what)) != std::string::npos;)
        text.erase(p, what.size());
}

// A category name from what the user typed (UTF-8): without line breaks and without the
// file format's record end "~end~"; a character Windows-1252 cannot hold keeps the name as
// rich text rather than being lost.
std::string NameFromUtf8(std::string_view utf8) {
    // Decoded to code points first, so line breaks and the marker are removed as characters and
    // not as bytes inside a multi-byte sequence.
    std::u32string chars;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t ch = text::DecodeUtf8(utf8, pos);
        if (ch != U'\r' && ch != U'\n') chars.push_back(ch);
    }
    // Repeated like EraseAll. A name made only of line breaks and markers ends up empty, which
    // NameCategory reports with kNothingLeft.
    for (std::size_t p; (p = chars.find(U"~end~")) != std::u32string::npos;)
        chars.erase(p, 5);
    return NoteTextOfChars(chars);
}

// Rotates whole categories first..last (notes, option lines, count sums) so that the one
// at `newFirst` comes to `first`.
void RotateCategories(TessaryDocument& doc, int first, int newFirst, int last) {
    // The hook runs before any of the three lists moves. std::rotate over [first, last + 1) needs
    // first <= newFirst <= last. With first=3, newFirst=4, last=6 the categories 4, 5, 6, 3 end up
    // at 3..6 (DeleteCategory). With first=2, newFirst=last=5 the old 5 goes to 2 and 2..4 shift
    // to 3..5 (InsertOneCategory).
    WillRotateCategories(doc, first, newFirst, last);
    std::rotate(doc.CategoryNotes.begin() + first, doc.CategoryNotes.begin() + newFirst,
                doc.CategoryNotes.begin() + last + 1);
    std::rotate(doc.OptionLines.begin() + first, doc.OptionLines.begin() + newFirst,
                doc.OptionLines.begin() + last + 1);
    std::rotate(doc.CountSums.begin() + first, doc.CountSums.begin() + newFirst,
                doc.CountSums.begin() + last + 1);
}

// Leaves no entries at all, not even a name, so the category is no longer in use, and resets its
// count sums to defaults.
void EmptyCategory(TessaryDocument& doc, int c) {
    WillReplaceCategory(doc, c);
    doc.CategoryNotes[static_cast<std::size_t>(c)].clear();
    doc.OptionLines[static_cast<std::size_t>(c)].clear();
    doc.CountSums[static_cast<std::size_t>(c)] = CategorySums{};
}

// The free-slot step of inserting a category at c: the highest free category below 1000
// is found, and c .. that slot move one place right, the thumbtack with them. Returns the
// slot, or 0 when there is none right of c.
int InsertOneCategory(TessaryDocument& doc, int c) {
    // The search goes down from kLastFreeSlot and stops above c. When every category from c + 1 to
    // kLastFreeSlot is in use, or c is itself past kLastFreeSlot, s ends at or below c and nothing
    // moves.
    int s = kLastFreeSlot;
    while (s > c && doc.InUse(s))
        --s;
    if (s <= c) return 0;
    // The unused slot s is rotated to c and emptied there, so anything it still held (option
    // lines, sums) does not appear in the new column.
    RotateCategories(doc, c, s, s);
    EmptyCategory(doc, c);
    // Only columns c .. s - 1 move one place right. A thumbtack at s or beyond stays where it is.
    if (doc.ThumbtackCol >= c && doc.ThumbtackCol < s) {
        WillChangeHeader(doc);
        ++doc.ThumbtackCol;
    }
    return s;
}

// The preset for commands that change columns: the whole grid is redrawn and the grid box
// refilled.
GridRefresh GridChanged() {
    GridRefresh out;
    out.acted = true;
    out.grid = true;
    out.refillGridBox = true;
    return out;
}

// The dialog's text for a note: its one-line plain text.
std::string PickText(Session& session, int c, int r) {
    // Item texts go to the order dialog as UTF-8, while notes are Windows-1252, hence the
    // conversion after the one-line display form.
    const std::string plain = MakePlain(session.doc.NoteText(c, r), 256);
    return text::Win1252ToUtf8(DisplayLine(plain, 256, true, false));
}

// Used only as a sort key in SortedAZ, so that letters std::tolower knows compare without regard
// to case.
std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& ch : out)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

} // namespace

// ---- The rearrange dialog ----

OrderState MoveSelectedUp(const OrderState& state) {
    // `selected` must hold ascending indexes into `order`, because a single cursor `next` matches
    // them in one pass. The selected items become one block placed one place above the first.
    // Example: order [a,b,c,d,e] with selected {2,4} gives block [c,e] and rest [a,b,d], inserted
    // at 1: [a,c,e,b,d], selected {1,2}. At the top, target stays 0.
    if (state.selected.empty()) return state;
    const int first = state.selected.front();
    const int target = std::max(first - 1, 0);
    std::vector<int> block, rest;
    std::size_t next = 0;
    for (int i = 0; i < static_cast<int>(state.order.size()); ++i) {
        if (next < state.selected.size() && state.selected[next] == i) {
            block.push_back(state.order[static_cast<std::size_t>(i)]);
            ++next;
        } else {
            rest.push_back(state.order[static_cast<std::size_t>(i)]);
        }
    }
    OrderState out;
    out.order = rest;
    out.order.insert(out.order.begin() + target, block.begin(), block.end());
    out.selected.resize(block.size());
    std::iota(out.selected.begin(), out.selected.end(), target);
    return out;
}

// Same split as MoveSelectedUp, but the block goes in one place after the first selected position
// within the rest. Example: [a,b,c,d,e] with selected {1,2} gives rest [a,d,e], target 2:
// [a,d,b,c,e], selected {2,3}.
OrderState MoveSelectedDown(const OrderState& state) {
    if (state.selected.empty()) return state;
    const int first = state.selected.front();
    std::vector<int> block, rest;
    std::size_t next = 0;
    for (int i = 0; i < static_cast<int>(state.order.size()); ++i) {
        if (next < state.selected.size() && state.selected[next] == i) {
            block.push_back(state.order[static_cast<std::size_t>(i)]);
            ++next;
        } else {
            rest.push_back(state.order[static_cast<std::size_t>(i)]);
        }
    }
    // When nothing lies below, the target does not grow. Selected {3,4} of five items gives rest
    // size 3, so the block stays at 3 and the order is unchanged.
    const int target = static_cast<int>(rest.size()) > first ? first + 1 : first;
    OrderState out;
    out.order = rest;
    out.order.insert(out.order.begin() + std::min<int>(target, static_cast<int>(rest.size())),
                     block.begin(), block.end());
    const int placed = std::min<int>(target, static_cast<int>(rest.size()));
    out.selected.resize(block.size());
    std::iota(out.selected.begin(), out.selected.end(), placed);
    return out;
}

// The values in `order` must index `request.items`. An index past `request.unused` counts as used.
std::vector<int> SortedAZ(const std::vector<int>& order, const OrderRequest& request) {
    std::vector<int> out = order;
    auto unused = [&request](int i) {
        return static_cast<std::size_t>(i) < request.unused.size() &&
               request.unused[static_cast<std::size_t>(i)];
    };
    std::vector<std::string> keys(request.items.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = LowerAscii(request.items[i]);
    // Unused entries sort after every used one. The sort is stable, so entries with equal
    // lower-cased keys keep their order.
    std::stable_sort(out.begin(), out.end(), [&](int a, int b) {
        if (unused(a) != unused(b)) return unused(b);
        return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
    });
    return out;
}

// Checks the dialog's answer before it is used as indexes: wrong length, values out of range and
// duplicates are all refused.
bool IsPermutation(const std::vector<int>& order, std::size_t count) {
    if (order.size() != count) return false;
    std::vector<bool> seen(count, false);
    for (int i : order) {
        if (i < 0 || static_cast<std::size_t>(i) >= count || seen[static_cast<std::size_t>(i)])
            return false;
        seen[static_cast<std::size_t>(i)] = true;
    }
    return true;
}

// ---- Blank notes ----

GridRefresh InsertBlankNotes(Session& session, Cell at) {
    TessaryDocument& doc = session.doc;
    const int c = at.category, r = at.row;
    // Row 0 is the category name, so blank notes go at row 1 or below.
    if (!ValidCategory(c) || r < 1 || r > kMaxRows) return {};
    const std::optional<std::string> answer = session.ui.InputBox("Insert Cells", "How many?", "");
    if (!answer || answer->empty()) return {};
    int n = ParseLeadingInt(*answer);
    // A non-positive count, like a cancelled or empty answer, changes nothing and returns an empty
    // refresh.
    if (n <= 0) return {};
    // A category that ends above row r is first padded up to it, so that the new notes
    // start at r and not somewhere past the end of the list.
    const std::size_t entries = std::max<std::size_t>(static_cast<std::size_t>(EntryCount(doc, c)),
                                                      static_cast<std::size_t>(r));
    // The count after padding up to r and inserting is entries + n, at most 65535. With 10 entries
    // and r=20, entries is 20, so n=65515 passes and n=65516 is refused.
    if (static_cast<std::size_t>(n) + entries >= kMaxEntries + 1) {
        session.ui.Message("There`s a 65535 row limit.");
        return {};
    }
    session.view.BroadcasterListChanged = true;
    // In an empty category the cell made at r counts as one of the n new notes, so one fewer is
    // inserted.
    if (EntryCount(doc, c) == 0) {
        EnsureCell(session, c, r);
        --n;
    } else if (EntryCount(doc, c) < r) {
        EnsureCell(session, c, r - 1);
    }
    auto& notes = doc.CategoryNotes[static_cast<std::size_t>(c)];
    // Called only when notes are actually inserted, since n may have dropped to 0 above.
    if (n > 0) WillInsertNotes(doc, c, r, n);
    // Option lines may be shorter than the notes. This makes options.begin() + r valid and keeps
    // the two lists in step after the parallel insert.
    EnsureOptionLine(doc, c, r - 1);
    StringList& options = doc.OptionLines[static_cast<std::size_t>(c)];
    if (n > 0) {
        notes.insert(notes.begin() + r, static_cast<std::size_t>(n), Entry{});
        options.insert(options.begin() + r, static_cast<std::size_t>(n), std::string());
    }
    CategoryChanged(session, c);
    GridRefresh out;
    out.acted = true;
    out.columns.push_back(c);
    // The grid's row count only grows here. The column itself is always listed for redrawing.
    if (session.view.GridRowCount < EntryCount(doc, c)) {
        session.view.GridRowCount = EntryCount(doc, c);
        out.grid = true;
    }
    out.resetEditor = true;
    out.refillGridBox = true;
    out.updateCount = true;
    MarkDocumentChanged(session);
    return out;
}

GridRefresh RemoveBlankNotes(Session& session, int c) {
    TessaryDocument& doc = session.doc;
    GridRefresh out;
    out.selectNote = true;
    // Fewer than two entries means the category has no notes, only at most a name.
    if (!ValidCategory(c) || EntryCount(doc, c) < 2) {
        session.ui.Message("No empty cells found.");
        return out;
    }
    std::vector<GoneBroadcaster> gone;
    auto& notes = doc.CategoryNotes[static_cast<std::size_t>(c)];
    StringList& options = doc.OptionLines[static_cast<std::size_t>(c)];
    // What moves is recorded from the first empty note on.
    std::size_t firstEmpty = 1;
    while (firstEmpty < notes.size() && !notes[firstEmpty].text.empty())
        ++firstEmpty;
    if (firstEmpty == notes.size()) {
        session.ui.Message("No empty cells found.");
        return out;
    }
    WillChangeTail(doc, c, static_cast<int>(firstEmpty));
    // Kept in place: one pass, however many go.
    std::size_t kept = 1;
    for (std::size_t r = 1; r < notes.size(); ++r) {
        if (notes[r].text.empty()) {
            // A removed note that broadcasts is collected, and its receivers are released only
            // after the category has been reported as changed.
            if (r < options.size() && options[r].find(tags::Broadcaster) != std::string::npos)
                CollectBroadcasters(session, c, static_cast<int>(r), static_cast<int>(r), gone);
            continue;
        }
        if (kept != r) {
            notes[kept] = std::move(notes[r]);
            if (r < options.size()) {
                if (kept >= options.size()) options.resize(kept + 1);
                options[kept] = std::move(options[r]);
            } else if (kept < options.size()) {
                options[kept].clear();
            }
        }
        ++kept;
    }
    if (kept == notes.size()) {
        session.ui.Message("No empty cells found.");
        return out;
    }
    // Both lists are cut to the kept length. Option lines past the last kept note go as well.
    notes.resize(kept);
    if (options.size() > kept) options.resize(kept);
    CategoryChanged(session, c);
    ReleaseReceivers(session, gone);
    session.view.BroadcasterListChanged = true;
    MarkDocumentChanged(session);
    // The rows have moved, so the selection goes back to the category's first note.
    session.view.CurrentRow = 1;
    session.view.EditorCell = {c, 1};
    out.acted = true;
    out.current = Cell{c, 1};
    out.columns.push_back(c);
    out.refillGridBox = true;
    out.updateCount = true;
    return out;
}

// ---- Categories ----

std::string InsertCategoryCaption(bool multiple) {
    return multiple ? "&Insert Multiple" : "&Insert";
}

std::string DeleteCategoryCaption(const TessaryDocument& doc, int c) {
    // "Destroy" exactly when DeleteCategory will ask for confirmation because the category holds
    // notes.
    return ValidCategory(c) && EntryCount(doc, c) >= 2 ? "&Destroy" : "&Delete";
}

GridRefresh InsertCategory(Session& session, int c, bool multiple) {
    TessaryDocument& doc = session.doc;
    if (!ValidCategory(c)) return {};
    int wanted = 1;
    if (multiple) {
        const std::optional<std::string> answer =
            session.ui.InputBox("Move Columns", "How many places?", "");
        if (!answer || answer->empty()) return {};
        // A non-positive count cancels the command like an empty answer.
        wanted = ParseLeadingInt(*answer);
        if (wanted <= 0) return {};
    }
    int done = 0;
    int lastSlot = c;
    // Categories are inserted one at a time at c, each pushing the current free slot. When no slot
    // is left, the inserts already made stay and kOutOfRoom reports the shortfall.
    while (done < wanted) {
        const int s = InsertOneCategory(doc, c);
        if (s == 0) break;
        // The highest slot touched bounds the range c..lastSlot that CategoriesMoved is told
        // about.
        lastSlot = std::max(lastSlot, s);
        ++done;
    }
    if (done < wanted) session.ui.Message(kOutOfRoom);
    if (done == 0) return {};
    // The grid keeps showing the last category, which may have moved past its columns
    // (also after a single insert).
    int k = kMaxCategories;
    while (k > 0 && !doc.InUse(k))
        --k;
    // Looks for the last category in use; e.g. with k=12 and 10 grid columns, GridColCount becomes
    // 14, capped at kMaxCategories + 1.
    if (k >= session.view.GridColCount)
        session.view.GridColCount = std::min(k + 2, kMaxCategories + 1);
    CategoriesMoved(session, c, lastSlot);
    session.view.BroadcasterListChanged = true;
    MarkDocumentChanged(session);
    GridRefresh out = GridChanged();
    out.resetEditor = true;
    out.updateCount = true;
    return out;
}

GridRefresh DeleteCategory(Session& session, int c) {
    TessaryDocument& doc = session.doc;
    if (!ValidCategory(c)) return {};
    // Only a category with notes is confirmed; one holding just a name or nothing is deleted
    // without a question.
    if (EntryCount(doc, c) >= 2) {
        const std::string question =
            text::Win1252ToUtf8(doc.Name(c)) + ":\r\nCategory is NOT EMPTY! Destroy it anyway?";
        if (session.ui.Confirm(question, Buttons::YesNo) != Answer::Yes) return {};
    }
    // The remembered last-used category is matched by name, so it is cleared when the deleted
    // category's name equals it.
    if (!session.view.LastUsedCategoryName.empty() &&
        doc.Name(c) == session.view.LastUsedCategoryName)
        SetLastUsedCategory(session, "");
    std::vector<GoneBroadcaster> gone;
    // For a category without notes the row range is empty (1..0 or 1..-1).
    CollectBroadcasters(session, c, 1, EntryCount(doc, c) - 1, gone);
    // `last` is the highest category in use at or after c, or c itself. The rotation moves c +
    // 1..last one place left and puts c at `last`, which is then emptied. With c=3 and last=6,
    // 4..6 go to 3..5.
    int last = kMaxCategories;
    while (last > c && !doc.InUse(last))
        --last;
    RotateCategories(doc, c, c + 1, last);
    EmptyCategory(doc, last);
    CategoriesMoved(session, c, last);
    // The hook runs before the thumbtack changes. A thumbtack on c is removed (column 0 means
    // none, see HasPin), and one to its right moves left with its category.
    if (doc.ThumbtackCol >= c) WillChangeHeader(doc);
    if (doc.ThumbtackCol == c) {
        doc.ThumbtackCol = 0;
        doc.ThumbtackRow = 0;
    } else if (doc.ThumbtackCol > c) {
        --doc.ThumbtackCol;
    }
    ReleaseReceivers(session, gone);
    session.view.BroadcasterListChanged = true;
    MarkDocumentChanged(session);
    GridRefresh out = GridChanged();
    out.updateCount = true;
    const Cell current{session.view.CurrentCol, session.view.CurrentRow};
    // The editor keeps its note when the current cell still exists after the shift, and is reset
    // otherwise.
    if (GridNoteExists(doc, current.category, current.row))
        out.selectNote = true;
    else
        out.resetEditor = true;
    session.Notify([](DocumentObserver& o) { o.NavigatorsChanged(); });
    return out;
}

GridRefresh NameCategory(Session& session, int c) {
    TessaryDocument& doc = session.doc;
    if (!ValidCategory(c)) return {};
    const std::optional<std::string> answer =
        session.ui.InputBox("Name Category", "", text::Win1252ToUtf8(doc.Name(c)));
    // An empty answer is treated like cancel, so a name cannot be cleared through this dialog.
    if (!answer || answer->empty()) return {};
    std::string name = NameFromUtf8(*answer);
    if (name.empty()) {
        session.ui.Message(kNothingLeft);
        return {};
    }
    auto& notes = doc.CategoryNotes[static_cast<std::size_t>(c)];
    // An empty category gets its entry 0 created here, so it is recorded as a replaced category
    // and not as a changed note. The hook must run before push_back.
    if (notes.empty())
        WillReplaceCategory(doc, c);
    else
        WillChangeNote(doc, c, 0);
    if (notes.empty()) {
        notes.push_back(Entry{});
        EnsureOptionLine(doc, c, 0);
    }
    notes[0].text = std::move(name);
    CategoryChanged(session, c);
    MarkDocumentChanged(session);
    GridRefresh out;
    out.acted = true;
    out.cells.push_back({c, 0});
    out.refillGridBox = true;
    out.selectNote = true; // the editor's label names the category
    return out;
}

GridRefresh RearrangeCategories(Session& session, OrderDialog& dialog) {
    TessaryDocument& doc = session.doc;
    const int last = std::clamp(session.LastColumn(), 0, kMaxCategories);
    if (last < 1) return {};
    OrderRequest request;
    request.caption = "Rearrange Categories";
    // Unused columns up to the last one appear as kUnusedEntry and are flagged, so SortedAZ sends
    // them to the end.
    for (int c = 1; c <= last; ++c) {
        request.items.push_back(doc.InUse(c) ? text::Win1252ToUtf8(doc.Name(c))
                                             : std::string(kUnusedEntry));
        request.unused.push_back(!doc.InUse(c));
    }
    const std::optional<std::vector<int>> order = dialog.Rearrange(request);
    if (!order || !IsPermutation(*order, request.items.size())) return {};
    // Column i + 1 receives the category of the i-th entry; everything that is kept per
    // category moves with it. Done as rotations, each bringing the next category into
    // place, so that what is recorded is the moves and not the notes moved.
    std::vector<int> moved;
    int pinned = 0;
    // `(*order)[i]` is the 0-based old column of the category that goes to column i + 1. `pinned`
    // becomes the new column of the thumbtack's category, which a permutation always sets when the
    // thumbtack lies within 1..last.
    for (int i = 0; i < last; ++i) {
        if ((*order)[static_cast<std::size_t>(i)] != i) moved.push_back(i + 1);
        if ((*order)[static_cast<std::size_t>(i)] + 1 == doc.ThumbtackCol) pinned = i + 1;
    }
    // The header hook runs only when the thumbtack actually changes column.
    if (doc.ThumbtackCol >= 1 && doc.ThumbtackCol <= last && pinned != doc.ThumbtackCol)
        WillChangeHeader(doc);
    // A selection sort by rotations: `standing` tracks which old category is at each column. Each
    // wanted one is found at j >= i and rotated into i, shifting i..j - 1 right. For order [2,0,1]
    // one rotation at i=0 finishes the job.
    std::vector<int> standing(static_cast<std::size_t>(last)); // who stands at each column
    std::iota(standing.begin(), standing.end(), 0);
    for (int i = 0; i < last; ++i) {
        const auto from =
            std::find(standing.begin() + i, standing.end(), (*order)[static_cast<std::size_t>(i)]);
        const int j = static_cast<int>(from - standing.begin());
        if (j == i) continue;
        RotateCategories(doc, i + 1, j + 1, j + 1);
        std::rotate(standing.begin() + i, standing.begin() + j, standing.begin() + j + 1);
    }
    // The thumbtack follows its note.
    if (doc.ThumbtackCol >= 1 && doc.ThumbtackCol <= last) doc.ThumbtackCol = pinned;
    // Each column whose category changed is reported on its own.
    for (int c : moved)
        CategoriesMoved(session, c, c);
    session.view.BroadcasterListChanged = true;
    MarkDocumentChanged(session);
    session.view.CurrentCol = 1;
    session.view.CurrentRow = 1;
    session.view.EditorCell = {1, 1};
    GridRefresh out = GridChanged();
    out.current = Cell{1, 1};
    out.selectNote = true;
    out.updateCount = true;
    session.Notify([](DocumentObserver& o) { o.NavigatorsChanged(); });
    return out;
}

GridRefresh RearrangeNotes(Session& session, int c, OrderDialog& dialog) {
    TessaryDocument& doc = session.doc;
    if (!ValidCategory(c) || EntryCount(doc, c) < 2) return {};
    // Rows 1..count are the notes. The name at entry 0 is not offered and stays in place.
    const int count = EntryCount(doc, c) - 1;
    OrderRequest request;
    request.caption = "Rearrange Notes";
    for (int r = 1; r <= count; ++r) {
        request.items.push_back(PickText(session, c, r));
        request.unused.push_back(false);
    }
    const std::optional<std::vector<int>> order = dialog.Rearrange(request);
    if (!order || !IsPermutation(*order, request.items.size())) return {};
    WillReplaceCategory(doc, c);
    if (doc.ThumbtackCol == c) WillChangeHeader(doc);
    auto& notes = doc.CategoryNotes[static_cast<std::size_t>(c)];
    // Makes the option lines at least as long as the notes, so options[from] is valid for every
    // note moved.
    EnsureOptionLine(doc, c, count);
    StringList& options = doc.OptionLines[static_cast<std::size_t>(c)];
    TaggedList newNotes(notes.size());
    StringList newOptions(options.size());
    newNotes[0] = std::move(notes[0]);
    newOptions[0] = std::move(options[0]);
    // Starts as the current row, so a thumbtack outside this category is left alone. For order
    // [2,0,1] with the thumbtack on row 1, old index 0 lands at i=1 and the row becomes 2.
    int pinnedRow = doc.ThumbtackRow;
    for (int i = 0; i < count; ++i) {
        const std::size_t from =
            static_cast<std::size_t>((*order)[static_cast<std::size_t>(i)]) + 1;
        newNotes[static_cast<std::size_t>(i) + 1] = std::move(notes[from]);
        newOptions[static_cast<std::size_t>(i) + 1] = std::move(options[from]);
        if (doc.ThumbtackCol == c && static_cast<int>(from) == doc.ThumbtackRow) pinnedRow = i + 1;
    }
    // Option lines past the last note keep their positions.
    for (std::size_t r = notes.size(); r < options.size(); ++r)
        newOptions[r] = std::move(options[r]);
    notes = std::move(newNotes);
    options = std::move(newOptions);
    // The thumbtack follows its note.
    if (doc.ThumbtackCol == c) doc.ThumbtackRow = pinnedRow;
    CategoryChanged(session, c);
    session.view.BroadcasterListChanged = true;
    MarkDocumentChanged(session);
    GridRefresh out = GridChanged();
    out.columns.push_back(c);
    out.selectNote = true;
    session.Notify([](DocumentObserver& o) { o.NavigatorsChanged(); });
    return out;
}

// ---- Names and labels as text ----

GridRefresh EditRowLabels(Session& session, TextListDialog& dialog) {
    TessaryDocument& doc = session.doc;
    // Works on a copy. Markers are stripped before the comparison, so an edit that only added
    // "~end~" changes nothing.
    StringList labels = doc.RowLabels;
    ShowTextListWindow(session, "Row Labels", labels, true, dialog);
    for (std::string& label : labels)
        EraseAll(label, kEndMarker);
    if (labels == doc.RowLabels) return {};
    WillChangeHeader(doc);
    doc.RowLabels = std::move(labels);
    MarkDocumentChanged(session);
    GridRefresh out;
    out.acted = true;
    out.grid = true;
    session.Notify([](DocumentObserver& o) { o.GridChanged(); });
    return out;
}

std::string UntitledStamp(std::time_t now) {
    // localtime_r is the POSIX reentrant form and fills `local` in place.
    std::tm local{};
    localtime_r(&now, &local);
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A 12-hour clock: tm_hour 0 shows as 12 AM, 12 as 12 PM, 13 as 1 PM.
    int hour = local.tm_hour % 12;
    if (hour == 0) hour = 12;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d %s, %02d %s %04d", hour, local.tm_min,
                  local.tm_sec, local.tm_hour < 12 ? "AM" : "PM", local.tm_mday,
                  kMonths[std::clamp(local.tm_mon, 0, 11)], local.tm_year + 1900);
    return buf;
}

// Only categories in use take part, and lines are matched to them by position, so unused gaps
// between them keep their names.
GridRefresh EditCategoryNames(Session& session, TextListDialog& dialog, std::time_t now) {
    TessaryDocument& doc = session.doc;
    std::vector<int> inUse;
    StringList names;
    for (int c = 1; c <= kMaxCategories; ++c)
        if (doc.InUse(c)) {
            inUse.push_back(c);
            names.push_back(doc.Name(c));
        }
    StringList lines = names;
    ShowTextListWindow(session, "Category Names", lines, true, dialog);
    if (lines == names) return {};
    const std::string stamp = UntitledStamp(now);
    const std::size_t count = inUse.size();
    // A list shorter than the categories in use is padded with "Untitled <i> <stamp>", where i is
    // the 0-based position of the missing line.
    for (std::size_t i = lines.size(); i < count; i = lines.size())
        lines.push_back("Untitled " + std::to_string(i) + " " + stamp);
    for (std::string& line : lines)
        EraseAll(line, kEndMarker);
    const int lastInUse = inUse.empty() ? 0 : inUse.back();
    const int extra = static_cast<int>(lines.size() - count);
    // New categories stop below the last one; a list that does not fit changes nothing.
    if (extra > 0 && lastInUse + extra > kLastFreeSlot) {
        session.ui.Message(kOutOfRoom);
        return {};
    }
    for (std::size_t i = 0; i < count; ++i) {
        const int c = inUse[i];
        // A blank line for an existing category names it with its category number. A blank extra
        // line below uses its 1-based position among the extras.
        std::string name = lines[i].empty() ? "Untitled " + std::to_string(c) + " (" + stamp + ")"
                                            : std::move(lines[i]);
        // Only names that differ are written and reported.
        if (name != doc.Name(c)) {
            WillChangeNote(doc, c, 0);
            doc.CategoryNotes[static_cast<std::size_t>(c)][0].text = std::move(name);
            CategoryChanged(session, c);
        }
    }
    for (int j = 1; j <= extra; ++j) {
        const int c = lastInUse + j;
        std::string& line = lines[count + static_cast<std::size_t>(j) - 1];
        std::string name =
            line.empty() ? "Untitled " + std::to_string(j) + " (" + stamp + ")" : std::move(line);
        WillReplaceCategory(doc, c);
        // A new category gets exactly one entry, its name, one empty option line and fresh count
        // sums.
        doc.CategoryNotes[static_cast<std::size_t>(c)].assign(1, Entry{std::move(name), 0});
        doc.OptionLines[static_cast<std::size_t>(c)].assign(1, std::string());
        doc.CountSums[static_cast<std::size_t>(c)] = CategorySums{};
        CategoryChanged(session, c);
    }
    // The grid shows the categories it gained.
    if (extra > 0 && session.view.GridColCount <= lastInUse + extra)
        session.view.GridColCount = std::min(lastInUse + extra + 1, kMaxCategories + 1);
    MarkDocumentChanged(session);
    session.Notify([](DocumentObserver& o) { o.NavigatorsChanged(); });
    return GridChanged();
}

// ---- The thumbtack and the bookmark ----

GridRefresh PinNote(Session& session, Cell at) {
    TessaryDocument& doc = session.doc;
    // Row 0 is accepted, so the thumbtack may sit on a category's name.
    if (!ValidCategory(at.category) || at.row < 0 || at.row > kMaxRows) return {};
    // Pinning the same cell again changes nothing, so the document is not marked as changed.
    if (doc.ThumbtackCol == at.category && doc.ThumbtackRow == at.row) return {};
    WillChangeHeader(doc);
    doc.ThumbtackCol = at.category;
    doc.ThumbtackRow = at.row;
    // The thumbtack is saved with the document.
    MarkDocumentChanged(session);
    GridRefresh out;
    out.acted = true;
    out.grid = true;
    return out;
}

bool HasPin(const TessaryDocument& doc) {
    // Column 0 means no thumbtack; DeleteCategory sets it when the pinned category goes.
    return ValidCategory(doc.ThumbtackCol);
}

GridRefresh GoToPinned(Session& session) {
    TessaryDocument& doc = session.doc;
    if (!HasPin(doc)) return {};
    // The row is clamped to 1..kMaxRows, so a thumbtack on the name goes to the first note. Only
    // the view moves here, so the document is not marked as changed.
    const Cell to{doc.ThumbtackCol, std::clamp(doc.ThumbtackRow, 1, kMaxRows)};
    session.view.CurrentCol = to.category;
    session.view.CurrentRow = to.row;
    GridRefresh out;
    out.acted = true;
    out.current = to;
    out.selectNote = true;
    return out;
}

std::string GoToPinnedCaption(const TessaryDocument& doc) {
    if (!HasPin(doc)) return "Go To &Pinned";
    // Shows the stored row, so a thumbtack on a name reads "(Name:0)".
    return "Go To &Pinned (" + text::Win1252ToUtf8(doc.Name(doc.ThumbtackCol)) + ":" +
           std::to_string(doc.ThumbtackRow) + ")";
}

GridRefresh ToggleBookmark(Session& session, Cell at) {
    TessaryDocument& doc = session.doc;
    const int c = at.category, r = at.row;
    // Only cells that exist in the grid can be bookmarked. Each call toggles the mark, and
    // NoteChanged has the cell redrawn.
    if (!GridNoteExists(doc, c, r)) return {};
    if (IsBookmarked(doc, c, r))
        ClearBookmark(doc, c, r);
    else
        SetBookmark(doc, c, r);
    NoteChanged(session, c, r);
    MarkDocumentChanged(session);
    GridRefresh out;
    out.acted = true;
    out.cells.push_back({c, r});
    out.refillGridBox = true;
    return out;
}

} // namespace tessary
