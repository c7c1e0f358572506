/*
 * Carries out the class commands: giving notes one of classes 1 to 4 or taking it away, moving
 * every note of a class to the top of one category, inserting synchronised copies of a class at a
 * cell, and exporting a class to a file. Each command checks k and its cells first and returns an
 * empty GridRefresh when it refuses or finds nothing to do. Otherwise it records changes through
 * the Will* calls, reports touched notes or categories to the derived data, marks the document
 * changed and returns a repaint. Entry 0 of a category is its name, so note scans start at row 1.
 * Classes are read through LineHas and ClassOf so that reading never grows the option list.
 */
#include "core/organise/classes.h"

#include "core/editor/notebinding.h"
#include "core/model/derived.h"
#include "core/model/history.h"
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/organise/outbox.h"
#include "core/organise/sync.h"
#include "core/storage/save.h"
#include "core/text/win1252.h"

#include <algorithm>
#include <string>
#include <utility>

namespace tessary {

namespace {

// TransferClass and CreateClassImage compare a category's entry count after the change against
// this limit and refuse before anything moves.
constexpr std::size_t kMaxEntries = 65535; // the name and 65534 notes

// Counts the name at index 0 too, so a category holds notes only when this is 2 or more, and its
// note rows run 1 .. EntryCount - 1.
int EntryCount(const TessaryDocument& doc, int c) {
    return static_cast<int>(doc.CategoryNotes[static_cast<std::size_t>(c)].size());
}

// Keeps grid scans inside the category table; a negative last column gives 0, and such scans do
// nothing.
int LastGridCategory(const Session& session) {
    return std::clamp(session.LastColumn(), 0, kMaxCategories);
}

// The index is checked against the option list first, so a note whose option line was never
// created reads as untagged and nothing is added to the list.
bool LineHas(const TessaryDocument& doc, int c, int r, std::string_view tag) {
    const StringList& lines = doc.OptionLines[static_cast<std::size_t>(c)];
    return static_cast<std::size_t>(r) < lines.size() &&
           lines[static_cast<std::size_t>(r)].find(tag) != std::string::npos;
}

// The class of (c, r) without growing the option lines.
int ClassOf(TessaryDocument& doc, int c, int r) {
    // A note without the Class tag is treated as class 0.
    return LineHas(doc, c, r, tags::Class) ? GetNoteClass(doc, c, r) : 0;
}

void Classify(TessaryDocument& doc, int c, int r, int k) {
    // Recorded even when the note keeps its class: it is reported as changed.
    WillChangeNote(doc, c, r);
    // k = 0 removes the Class tag altogether, unlike ClassifySelection, which writes class 0 into
    // it.
    if (k == 0)
        ClearNoteClass(doc, c, r);
    else
        SetNoteClass(doc, c, r, k);
}

// Looks only at columns 1 .. the last grid column and stops at the first note of class k.
bool AnyOfClass(Session& session, int k) {
    TessaryDocument& doc = session.doc;
    for (int c = 1; c <= LastGridCategory(session); ++c)
        for (int r = 1; r < EntryCount(doc, c); ++r)
            if (ClassOf(doc, c, r) == k) return true;
    return false;
}

// Callers add flags such as selectNote or updateCount to this base result.
GridRefresh Repainted() {
    GridRefresh out;
    out.acted = true;
    out.grid = true;
    out.refillGridBox = true;
    return out;
}

// One note taken out of its place: its text and its option line.
struct Taken {
    Entry note;
    std::string options;
};

// Inserts `taken` (in order) at row `at` of category c, with their option lines.
void InsertTaken(TessaryDocument& doc, int c, int at, std::vector<Taken>& taken) {
    // EnsureOptionLine makes the option list reach row at - 1, so the block goes in at the same
    // index in both lists and option line i stays beside note i.
    WillInsertNotes(doc, c, at, static_cast<int>(taken.size()));
    EnsureOptionLine(doc, c, at - 1);
    auto& notes = doc.CategoryNotes[static_cast<std::size_t>(c)];
    StringList& options = doc.OptionLines[static_cast<std::size_t>(c)];
    std::vector<Entry> newNotes;
    StringList newOptions;
    newNotes.reserve(taken.size());
    newOptions.reserve(taken.size());
    // Moving the block into separate vectors lets each list take it in a single insert; the
    // elements of `taken` are left moved-from.
    for (Taken& t : taken) {
        newNotes.push_back(std::move(t.note));
        newOptions.push_back(std::move(t.options));
    }
    notes.insert(notes.begin() + at, std::make_move_iterator(newNotes.begin()),
                 std::make_move_iterator(newNotes.end()));
    options.insert(options.begin() + at, std::make_move_iterator(newOptions.begin()),
                   std::make_move_iterator(newOptions.end()));
}

} // namespace

GridRefresh ClassifySelection(Session& session, int left, int top, int right, int bottom, int k) {
    TessaryDocument& doc = session.doc;
    // Any k outside 0 .. 4 is refused with an empty result.
    if (k < 0 || k > 4) return {};
    bool any = false;
    // Columns are clamped to 1 .. kMaxCategories and rows start at 1, and a row past a category's
    // last note ends that column. Example: with k = 2, a note of class 2 becomes class 0 and a
    // note of class 3 becomes class 2.
    for (int c = std::max(left, 1); c <= std::min(right, kMaxCategories); ++c)
        for (int r = std::max(top, 1); r <= bottom && r < EntryCount(doc, c); ++r) {
            // Class 0 is written as such ("[Class]00"): the note counts as unclassed.
            SetNoteClass(doc, c, r, k != 0 && ClassOf(doc, c, r) == k ? 0 : k);
            NoteChanged(session, c, r);
            any = true;
        }
    // A block that touched no note, such as left > right, leaves the document unmarked.
    if (!any) return {};
    MarkDocumentChanged(session);
    return Repainted();
}

GridRefresh ClassifyEntries(Session& session, const std::vector<CellRef>& entries, int k) {
    TessaryDocument& doc = session.doc;
    if (k < 0 || k > 4) return {};
    bool any = false;
    // Entries are taken last first; a zero reference and a column outside 1 .. kMaxCategories are
    // skipped.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (*it == 0) continue;
        const int c = CellCategory(*it), r = CellRow(*it);
        if (c < 1 || c > kMaxCategories) continue;
        // Row 0 stands for the whole category: all its notes are classified and the category is
        // reported once rather than note by note. A category without notes is skipped.
        if (r == 0) {
            if (EntryCount(doc, c) < 2) continue;
            for (int row = 1; row < EntryCount(doc, c); ++row) {
                Classify(doc, c, row, k);
                any = true;
            }
            CategoryChanged(session, c);
        } else if (GridNoteExists(doc, c, r)) {
            Classify(doc, c, r, k);
            NoteChanged(session, c, r);
            any = true;
        }
    }
    if (!any) return {};
    MarkDocumentChanged(session);
    return Repainted();
}

GridRefresh TransferClass(Session& session, int k) {
    TessaryDocument& doc = session.doc;
    if (k < 1 || k > 4) return {};
    // With no note of class k the message shows only the number k, and no list is offered.
    if (!AnyOfClass(session, k)) {
        session.ui.Message(std::to_string(k));
        return {};
    }
    std::vector<int> categories;
    std::vector<std::string> names;
    // Every category in use is offered, its name turned from Windows-1252 into UTF-8; the chosen
    // index maps back through `categories`.
    for (int c = 1; c <= kMaxCategories; ++c)
        if (doc.InUse(c)) {
            categories.push_back(c);
            names.push_back(text::Win1252ToUtf8(doc.Name(c)));
        }
    const int chosen = session.ui.Choose("Transfer (Move) " + std::to_string(k) + " to...", names);
    // A negative or out-of-range choice counts as cancelled.
    if (chosen < 0 || chosen >= static_cast<int>(categories.size())) return {};
    const int target = categories[static_cast<std::size_t>(chosen)];

    // Counted first: a target that would pass its row limit refuses before anything moves.
    std::size_t moving = 0, staying = 0;
    for (int c = 1; c <= kMaxCategories; ++c)
        for (int r = 1; r < EntryCount(doc, c); ++r)
            if (ClassOf(doc, c, r) == k)
                ++moving;
            else if (c == target)
                ++staying;
    // The target ends with its name, its staying notes and the moved ones, and counts at least one
    // staying note because an empty target first gets a blank row 1. Example: an empty target with
    // 3 moving notes gives 1 + 1 + 3 = 5 entries.
    if (1 + std::max<std::size_t>(staying, 1) + moving > kMaxEntries) {
        session.ui.Message("Too many notes for this category: it would pass " +
                           std::to_string(kMaxEntries - 1) + " rows.");
        return {};
    }

    RebuildBroadcasterList(session);
    std::vector<Taken> gathered;
    gathered.reserve(moving);
    // Categories and rows are walked from last to first, so erasing a row in the target shifts
    // only rows already visited. gathered holds the notes in reverse reading order until the
    // std::reverse below.
    for (int c = kMaxCategories; c >= 1; --c) {
        bool touched = false;
        for (int r = EntryCount(doc, c) - 1; r >= 1; --r) {
            if (ClassOf(doc, c, r) != k) continue;
            // In the target the note is erased, so no gap is left; elsewhere its place stays as an
            // empty note, so it is only recorded as changed.
            if (c == target)
                WillEraseNotes(doc, c, r, 1);
            else
                WillChangeNote(doc, c, r);
            auto& notes = doc.CategoryNotes[static_cast<std::size_t>(c)];
            EnsureOptionLine(doc, c, r);
            StringList& options = doc.OptionLines[static_cast<std::size_t>(c)];
            gathered.push_back({Entry{std::move(notes[static_cast<std::size_t>(r)].text), 0},
                                std::move(options[static_cast<std::size_t>(r)])});
            if (c == target) {
                notes.erase(notes.begin() + r);
                options.erase(options.begin() + r);
            } else {
                notes[static_cast<std::size_t>(r)] = Entry{};
                options[static_cast<std::size_t>(r)].clear();
            }
            touched = true;
        }
        if (touched) CategoryChanged(session, c);
    }
    // Back to reading order: category 1 first, rows top to bottom.
    std::reverse(gathered.begin(), gathered.end());
    // A target with no notes gets row 1 first, and the block goes in above that blank note.
    if (EntryCount(doc, target) < 2) EnsureCell(session, target, 1);
    InsertTaken(doc, target, 1, gathered);
    CategoryChanged(session, target);

    // The grid row count only grows here, to fit the target.
    session.view.GridRowCount = std::max(session.view.GridRowCount, EntryCount(doc, target));
    MarkDocumentChanged(session);
    SetLastUsedCategory(session, doc.Name(target));
    session.view.BroadcasterListChanged = true;
    GridRefresh out = Repainted();
    out.selectNote = true;
    out.updateCount = true;
    return out;
}

GridRefresh CreateClassImage(Session& session, int k, Cell at) {
    TessaryDocument& doc = session.doc;
    const int tc = at.category, tr = at.row;
    // The class must be 1 .. 4 and the target cell must lie within 1 .. kMaxCategories and 1 ..
    // kMaxRows.
    if (k < 1 || k > 4 || tc < 1 || tc > kMaxCategories || tr < 1 || tr > kMaxRows) return {};
    std::vector<Cell> cells;
    // Broadcasters and receivers are skipped. Cells are collected last first and the copies are
    // reversed into reading order before insertion.
    for (int c = kMaxCategories; c >= 1; --c)
        for (int r = EntryCount(doc, c) - 1; r >= 1; --r)
            if (ClassOf(doc, c, r) == k && !LineHas(doc, c, r, tags::Broadcaster) &&
                !LineHas(doc, c, r, tags::Receiver))
                cells.push_back({c, r});
    if (cells.empty()) {
        session.ui.Message("No notes of that class.");
        return {};
    }
    // The target counts as at least tr entries because it is padded up to row tr - 1. Example: 10
    // entries, tr = 20 and 5 copies give 20 + 5 = 25.
    const std::size_t entries =
        std::max<std::size_t>(static_cast<std::size_t>(EntryCount(doc, tc)), tr);
    if (entries + cells.size() > kMaxEntries) {
        session.ui.Message("Too many notes for this category: it would pass " +
                           std::to_string(kMaxEntries - 1) + " rows.");
        return {};
    }
    // NewSyncIds is asked for exactly one id per original not yet synchronised, and nextId hands
    // them out in order.
    std::size_t unsynced = 0;
    for (const Cell& cell : cells)
        if (!LineHas(doc, cell.category, cell.row, tags::Synchronize)) ++unsynced;
    const std::vector<std::string> ids = NewSyncIds(session, unsynced);
    std::size_t nextId = 0;
    std::vector<Taken> copies;
    copies.reserve(cells.size());
    for (const Cell& cell : cells) {
        // The original gets its Synchronize tag before its option line is copied, so the copy
        // carries the same id and joins the original's group.
        if (!LineHas(doc, cell.category, cell.row, tags::Synchronize)) {
            WillChangeNote(doc, cell.category, cell.row);
            OptionLine(doc, cell.category, cell.row)
                .append(tags::Synchronize)
                .append(ids[nextId++]);
            NoteChanged(session, cell.category, cell.row);
        }
        // The copy holds the content; a linked original keeps its file to itself.
        Taken t{Entry{NoteContent(doc, cell.category, cell.row), 0},
                OptionLine(doc, cell.category, cell.row)};
        copies.push_back(std::move(t));
    }
    std::reverse(copies.begin(), copies.end());
    if (EntryCount(doc, tc) < tr) EnsureCell(session, tc, tr - 1);
    InsertTaken(doc, tc, tr, copies);
    // The copies occupy rows tr .. tr + n - 1; each loses its class, link, pad and co-editor marks
    // but keeps the Synchronize id.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int r = tr + static_cast<int>(i);
        ClearNoteClass(doc, tc, r);
        ClearLinked(doc, tc, r);
        ClearLinkedUnsaved(doc, tc, r);
        ClearPadNote(doc, tc, r);
        ClearCoEditorMark(doc, tc, r);
    }
    CategoryChanged(session, tc);
    session.view.GridRowCount = std::max(session.view.GridRowCount, EntryCount(doc, tc));
    session.view.BroadcasterListChanged = true;
    MarkDocumentChanged(session);
    GridRefresh out = Repainted();
    out.updateCount = true;
    if (tr >= EntryCount(doc, tc))
        out.resetEditor = true;
    else
        out.selectNote = true;
    return out;
}

bool ExportClass(Session& session, int k) {
    // Nothing is exported when no note in the grid columns has class k.
    if (k < 1 || k > 4) return false;
    if (!AnyOfClass(session, k)) {
        session.ui.Message("No notes of that class.");
        return false;
    }
    FileDialogRequest request;
    request.title = "Save Class As...";
    request.filter = "Tessary Jumbleton ZUr|*.tyx|Text|*.txt|Rich Text|*.rtf|Tessary Jumbleton "
                     "ZUr Exploded|*.tye";
    request.defaultExtension = "tyx";
    // The dialog starts in the folder of the current document, the part of its name before the
    // last '/'; without a name or a slash, no start folder is set.
    if (!session.doc.TYFileName.empty()) {
        const std::string& name = session.doc.TYFileName;
        const std::size_t slash = name.find_last_of('/');
        if (slash != std::string::npos) request.initialPath = name.substr(0, slash);
    }
    const std::optional<std::string> path = session.ui.SaveFileDialog(request);
    // A cancelled dialog and an empty name are handled alike.
    if (!path || path->empty()) {
        session.ui.Message("Cancelled.");
        return false;
    }
    const ReplaceResult result = WriteDocumentReplacing(session, *path, false, k);
    if (!result.written()) {
        session.ui.Message("Failed");
        return false;
    }
    // "Saved." appears only when result.replaced() holds; any other successful write returns true
    // without a message.
    if (result.replaced()) session.ui.Message("Saved.");
    return true;
}

} // namespace tessary
