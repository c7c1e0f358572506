/*
 * Manages the Outbox, a set of notes picked out for group commands. Membership is the Outbox tag
 * in a note's option line; on row 0 the tag marks the whole category as a unit, and no note can be
 * marked on its own inside a unit-marked category. Commands add and remove marks, combine the
 * marked notes into one rich-text note, duplicate or move them above a target cell (directly or
 * through the transfer commands, which pick the target), and recolour, classify, clear or destroy
 * them. Edits record undo state with WillChangeNote, WillInsertNotes or WillReplaceCategory first,
 * then report with NoteChanged or CategoryChanged and MarkDocumentChanged, and return a
 * GridRefresh.
 */
#include "core/organise/outbox.h"

#include "core/editor/notebinding.h"
#include "core/model/counts.h"
#include "core/model/derived.h"
#include "core/model/history.h"
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/organise/sync.h"
#include "core/rtf/reader.h"
#include "core/rtf/richtext.h"
#include "core/rtf/writer.h"
#include "core/text/win1252.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tessary {

namespace {

constexpr std::size_t kMaxEntries = 65535; // the name and 65534 notes

constexpr std::string_view kUnitRefusal =
    "Notes in Outboxed categories cannot\r\nbe added to the Outbox individually.";

int EntryCount(const TessaryDocument& doc, int c) {
    return static_cast<int>(doc.CategoryNotes[static_cast<std::size_t>(c)].size());
}

// Reads the mark without growing the option lines.
bool Marked(const TessaryDocument& doc, int c, int r) {
    const StringList& lines = doc.OptionLines[static_cast<std::size_t>(c)];
    return static_cast<std::size_t>(r) < lines.size() &&
           lines[static_cast<std::size_t>(r)].find(tags::Outbox) != std::string::npos;
}

bool AnyNoteMarked(const TessaryDocument& doc, int c) {
    const int entries = EntryCount(doc, c);
    // Starts at row 1, because the row-0 tag is the unit mark, not a note's.
    for (int r = 1; r < entries; ++r)
        if (Marked(doc, c, r)) return true;
    return false;
}

// Categories 1 .. the grid's last column, as far as they can exist.
int LastGridCategory(const Session& session) {
    // A negative last column clamps to 0, so loops bounded by it do not run at all.
    return std::clamp(session.LastColumn(), 0, kMaxCategories);
}

// Asks a setting's question when the setting (0 ask, 1 yes, 2 no) leaves it open.
bool Decide(Session& session, int setting, std::string_view question) {
    // Any setting other than 1 or 2 asks the question, and any answer but Yes counts as no.
    if (setting == 1) return true;
    if (setting == 2) return false;
    return session.ui.Confirm(question, Buttons::YesNo) == Answer::Yes;
}

// The shared result of commands that touch many cells: acted and grid set, and refillGridBox as
// asked (true by default).
GridRefresh Repainted(bool refill = true) {
    GridRefresh out;
    out.acted = true;
    out.grid = true;
    out.refillGridBox = refill;
    return out;
}

// The outboxed notes (rows >= 1) of categories 1 .. the grid's last column.
std::vector<Cell> OutboxedNotes(const Session& session) {
    std::vector<Cell> cells;
    const TessaryDocument& doc = session.doc;
    // Categories past the grid's last column are not looked at, and unit marks on row 0 are left
    // out.
    for (int c = 1; c <= LastGridCategory(session); ++c) {
        const int entries = EntryCount(doc, c);
        for (int r = 1; r < entries; ++r)
            if (Marked(doc, c, r)) cells.push_back({c, r});
    }
    return cells;
}

// One note taken by the duplicate/move engine.
struct Taken {
    // The note being moved or copied, its tag reset to 0.
    Entry note;
    // Its option line as it stood when taken, marks included.
    std::string options;
    bool dropPadNote = false; // the copy is not the scratchpad's note
};

// The common start of the transfers: with nothing in the Outbox the current note joins
// it for this one command. Returns false (after "Huh?") when there is still nothing;
// `temporary` names the cell marked here.
bool TransferPrelude(Session& session, std::optional<Cell>& temporary) {
    TessaryDocument& doc = session.doc;
    // Acts only when no mark exists anywhere; a current cell without a note marks nothing and
    // leads to "Huh?".
    if (!OutboxNotEmpty(doc)) {
        const int c = session.view.CurrentCol, r = session.view.CurrentRow;
        if (GridNoteExists(doc, c, r)) {
            AddToOutbox(doc, c, r);
            // Remembered so that DropTemporary can unmark it when the transfer is abandoned before
            // placing.
            temporary = Cell{c, r};
        }
    }
    if (!OutboxNotEmpty(doc)) {
        session.ui.Message("Huh?");
        return false;
    }
    return true;
}

void DropTemporary(Session& session, const std::optional<Cell>& temporary) {
    // Does nothing when TransferPrelude made no mark.
    if (temporary) RemoveFromOutbox(session.doc, temporary->category, temporary->row);
}

// A category name from the user's answer (UTF-8): no "~end~" (the file format's end
// marker) and no line breaks, which would split the name's record.
std::string CleanCategoryName(std::string_view answer) {
    // Converted first, so the removals work on the bytes that will be stored.
    std::string name = text::Utf8ToWin1252(answer);
    std::erase_if(name, [](char ch) { return ch == '\r' || ch == '\n'; });
    // Each search starts again from the beginning, catching markers formed by a removal:
    // "~en~end~d~" loses its middle "~end~", leaving "~end~", which goes next and leaves nothing.
    for (std::size_t p; (p = name.find("~end~")) != std::string::npos;)
        name.erase(p, 5);
    return name;
}

// Two empty paragraphs, a centred "#", two empty paragraphs.
constexpr std::string_view kCombineSeparator =
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fmodern Courier "
    "New;}}\\deflang1033\\pard\\ri100"
    "\\fi600\\plain\\f0\\fs20\\par\\par\\pard\\ri100\\fi600\\qc\\plain\\fs20 #\\par\\pard\\ri100"
    "\\fi600\\plain\\fs20\\par\\par }";

// 1234567 as "1,234,567".
std::string WithThousands(std::size_t value) {
    std::string digits = std::to_string(value), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits after it, never
        // before the first: 1000 gives "1,000", while 999 stays "999".
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

} // namespace

GridRefresh CombineOutboxHere(Session& session, Cell at) {
    GridRefresh out;
    TessaryDocument& doc = session.doc;
    const int tc = at.category, tr = at.row;
    // Only a note cell can be the target; row 0 and out-of-range cells do nothing.
    if (tc < 1 || tc > kMaxCategories || tr < 1 || tr > kMaxRows) return out;
    std::vector<Cell> cells;
    for (int c = 1; c <= LastGridCategory(session); ++c) {
        const int entries = EntryCount(doc, c);
        // Rows start at 0, so a unit mark adds the category's row-0 entry to the texts combined,
        // in category then row order.
        for (int r = 0; r < entries; ++r)
            if (Marked(doc, c, r)) cells.push_back({c, r});
    }
    if (cells.empty()) {
        session.ui.Message("Outbox empty.");
        return out;
    }
    // Typing starts in the editor's font, in black, with the editor's paragraph indent.
    rtf::CharFormat font;
    font.face = text::Win1252ToUtf8(session.settings.EditorFontName);
    // The setting is in points and RTF sizes are in half-points, so 10 points gives 20 before
    // clamping to the RichText limits.
    font.size = std::clamp(session.settings.EditorFontSize * 2, rtf::kMinSize, rtf::kMaxSize);
    font.bold = session.settings.EditorFontStyle.Bold;
    font.italic = session.settings.EditorFontStyle.Italic;
    font.underline = session.settings.EditorFontStyle.Underline;
    font.strikeOut = session.settings.EditorFontStyle.StrikeOut;
    font.color = rtf::Color::Rgb(0, 0, 0);
    rtf::ParaFormat para;
    // Twenty twips make a point, so an indent of 3 points is 60 twips.
    para.firstIndent = session.settings.ParagraphIndentPoints * 20; // twips
    // The combination starts from one empty paragraph whose mark format is this font.
    rtf::RichText combined(std::vector<rtf::Paragraph>{rtf::Paragraph{para, {}, font}});
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::string text = GetNoteText(session, cells[i].category, cells[i].row);
        if (IsRtf(text)) {
            combined.Append(rtf::ReadRtfFragment(text));
        } else if (!text.empty()) {
            std::u32string wide;
            wide.reserve(text.size());
            // Windows-1252 text is widened byte by byte to Unicode before becoming rich text.
            for (char ch : text)
                wide.push_back(text::Win1252ToUnicode(static_cast<unsigned char>(ch)));
            const rtf::Paragraph& last = combined.Paragraphs().back();
            // Plain text takes the character format at the end of what has been combined so far:
            // the last run's, or the paragraph mark's when the last paragraph has no runs.
            const rtf::CharFormat& format =
                last.runs.empty() ? last.markFormat : last.runs.back().format;
            combined.Append(rtf::RichText::FromPlainText(wide, format, last.format));
        }
        // The separator goes between notes only, never after the last; an empty plain note adds
        // nothing itself but is still separated from its neighbours.
        if (i + 1 < cells.size()) combined.Append(rtf::ReadRtfFragment(kCombineSeparator));
    }
    const std::size_t length = combined.Length();
    // The limit is in characters of the combined text: 70000 is refused as too large by 4,465
    // (70000 - 65535).
    if (length >= 65536) {
        session.ui.Message("Outbox too large by " + WithThousands(length - 65535) + " chars");
        return out;
    }
    // A missing target note is created and the target is overwritten whole; the Outbox marks stay
    // as they were.
    EnsureCell(session, tc, tr);
    WillChangeNote(doc, tc, tr);
    doc.CategoryNotes[static_cast<std::size_t>(tc)][static_cast<std::size_t>(tr)].text =
        rtf::WriteRtf(combined);
    NoteChanged(session, tc, tr);
    RefreshCategoryWordTotal(session, tc);
    MarkDocumentChanged(session);
    out.acted = true;
    out.grid = true;
    out.selectNote = true;
    out.refillGridBox = true;
    out.updateCount = true;
    return out;
}

GridRefresh NavigatorToOutbox(Session& session, const std::vector<CellRef>& entries,
                              const std::vector<CellRef>& selected) {
    const std::vector<CellRef>* chosen = &selected;
    // With at most one selected entry, Yes keeps the selection and No takes every entry; with
    // several selected, no question is asked.
    if (selected.size() <= 1) {
        const Answer answer =
            session.ui.Confirm("Just the one?\r\n(No = all)", Buttons::YesNoCancel);
        if (answer == Answer::Cancel) return {};
        if (answer == Answer::No) chosen = &entries;
    }
    TessaryDocument& doc = session.doc;
    GridRefresh out;
    bool refused = false;
    for (const CellRef ref : *chosen) {
        const int c = CellCategory(ref), r = CellRow(ref);
        // Missing notes and notes already marked are skipped silently; notes in a unit-marked
        // category are also skipped but reported once after the loop.
        if (!GridNoteExists(doc, c, r) || Marked(doc, c, r)) continue;
        if (Marked(doc, c, 0)) {
            refused = true;
            continue;
        }
        AddToOutbox(doc, c, r);
        NoteChanged(session, c, r);
        out.cells.push_back({c, r});
    }
    if (!out.cells.empty()) {
        MarkDocumentChanged(session);
        out.acted = true;
        out.refillGridBox = true;
    }
    if (refused) session.ui.Message(kUnitRefusal);
    return out;
}

GridRefresh AddNavigatorEntriesToOutbox(Session& session, const std::vector<CellRef>& entries) {
    TessaryDocument& doc = session.doc;
    GridRefresh out;
    bool skipped = false;
    // Entries are handled from last to first, and entries tagged 0 are skipped.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (*it == 0) continue;
        const int c = CellCategory(*it), r = CellRow(*it);
        if (c < 1 || c > kMaxCategories || !doc.InUse(c)) continue;
        // The row-0 entry of a unit-marked category is skipped too, so this command never removes
        // a unit mark.
        if (Marked(doc, c, 0)) {
            skipped = true;
            continue;
        }
        if (r == 0) {
            // For an unmarked category this adds the unit mark, asking first when some of its
            // notes are marked; a refused question leaves the entry without effect.
            const GridRefresh unit = ToggleCategoryOutbox(session, c);
            if (!unit.acted) continue;
            out.columns.push_back(c);
        } else {
            if (!GridNoteExists(doc, c, r) || Marked(doc, c, r)) continue;
            AddToOutbox(doc, c, r);
            NoteChanged(session, c, r);
            out.cells.push_back({c, r});
        }
        out.acted = true;
    }
    if (out.acted) {
        MarkDocumentChanged(session);
        out.refillGridBox = true;
    }
    if (skipped)
        session.ui.Message("Notes in Outboxed categories were not\r\nadded to the Outbox.");
    return out;
}

bool OutboxNotEmpty(const TessaryDocument& doc) {
    // Scans every category and every option line, row-0 unit marks and categories past the grid
    // included, unlike the grid-bounded loops elsewhere in this file.
    for (int c = 1; c <= kMaxCategories; ++c)
        for (const std::string& line : doc.OptionLines[static_cast<std::size_t>(c)])
            if (line.find(tags::Outbox) != std::string::npos) return true;
    return false;
}

GridRefresh ToggleNoteOutbox(Session& session, Cell at) {
    GridRefresh out;
    TessaryDocument& doc = session.doc;
    const int c = at.category, r = at.row;
    if (!GridNoteExists(doc, c, r)) return out;
    // A marked note can be unmarked even inside a unit-marked category; only adding a mark is
    // refused there.
    if (IsOutboxed(doc, c, r)) {
        RemoveFromOutbox(doc, c, r);
    } else if (IsOutboxed(doc, c, 0)) {
        session.ui.Message(kUnitRefusal);
        return out;
    } else {
        AddToOutbox(doc, c, r);
    }
    NoteChanged(session, c, r);
    MarkDocumentChanged(session);
    out.acted = true;
    out.cells = {{c, 0}, {c, r}, {0, 0}};
    out.refillGridBox = true;
    return out;
}

GridRefresh ToggleCategoryOutbox(Session& session, int c) {
    GridRefresh out;
    TessaryDocument& doc = session.doc;
    if (!doc.InUse(c)) return out;
    if (IsOutboxed(doc, c, 0)) {
        RemoveFromOutbox(doc, c, 0);
    } else {
        // The question is asked only when some note is marked; any answer but OK leaves everything
        // unchanged.
        const bool notes = AnyNoteMarked(doc, c);
        if (notes &&
            session.ui.Confirm("This category has individual notes in the outbox.\r\nAdding the "
                               "category as a unit will remove these notes from the outbox.",
                               Buttons::OkCancel) != Answer::Ok)
            return out;
        AddToOutbox(doc, c, 0);
        // Individual marks are dropped once the unit mark is set, so after this the category never
        // holds both.
        if (notes)
            for (int r = 1; r < EntryCount(doc, c); ++r)
                if (Marked(doc, c, r)) RemoveFromOutbox(doc, c, r);
    }
    CategoryChanged(session, c);
    MarkDocumentChanged(session);
    return Repainted();
}

GridRefresh AddCategoryNotesToOutbox(Session& session, int c) {
    TessaryDocument& doc = session.doc;
    if (!doc.InUse(c)) return {};
    if (Marked(doc, c, 0)) {
        session.ui.Message(kUnitRefusal);
        return {};
    }
    // Only what changed is told (and so recorded for undo).
    bool any = false;
    // Marks every note row from 1 that is not marked yet.
    for (int r = 1; r < EntryCount(doc, c); ++r)
        if (!Marked(doc, c, r)) {
            AddToOutbox(doc, c, r);
            any = true;
        }
    if (any) CategoryChanged(session, c);
    MarkDocumentChanged(session);
    return Repainted();
}

GridRefresh RemoveCategoryNotesFromOutbox(Session& session, int c) {
    TessaryDocument& doc = session.doc;
    if (!doc.InUse(c)) return {};
    bool any = false;
    // Clears only note marks; the unit mark on row 0 is untouched.
    for (int r = 1; r < EntryCount(doc, c); ++r)
        if (Marked(doc, c, r)) {
            RemoveFromOutbox(doc, c, r);
            any = true;
        }
    if (any) CategoryChanged(session, c);
    MarkDocumentChanged(session);
    return Repainted();
}

GridRefresh PlaceOutboxHere(Session& session, Cell at, bool move) {
    GridRefresh out;
    TessaryDocument& doc = session.doc;
    const int tc = at.category, tr = at.row;
    // Cells out of range do nothing and ask nothing.
    if (tc < 1 || tc > kMaxCategories || tr < 1 || tr > kMaxRows) return out;

    // The follow-ups.
    const bool clearAfter =
        move ? Decide(session, session.settings.OutboxOnMove, "Clear the Outbox afterward?")
             : Decide(session, session.settings.OutboxOnDupe, "Clear the Outbox afterward?");
    const bool keepCopies =
        move || Decide(session, session.settings.DupesOnDupe, "Add the duplicates to the Outbox?");

    // Categories in the Outbox as a unit.
    int units = 0;
    for (int c = 1; c <= kMaxCategories; ++c)
        if (doc.InUse(c) && Marked(doc, c, 0)) ++units;
    bool wholeUnits = false;
    // The unit question is asked only when some category in use carries a unit mark; No takes only
    // individually marked notes.
    if (units > 0)
        wholeUnits =
            session.ui.Confirm(units == 1 ? "There is a category in the Outbox.  Include those "
                                            "notes?\r\n(For merging categories.)"
                                          : "There are categories in the Outbox.  Include "
                                            "those notes?\r\n(For merging categories.)",
                               Buttons::YesNo) == Answer::Yes;

    RebuildBroadcasterList(session);

    // A note is taken when it is marked itself, or when the user agreed to include unit-marked
    // categories and its category carries the unit mark.
    auto taken = [&](int c, int r) {
        return Marked(doc, c, r) || (wholeUnits && Marked(doc, c, 0));
    };
    // What will be taken, counted first: a target category that would pass its row limit
    // refuses before anything changes.
    std::size_t count = 0;
    for (int c = 1; c <= kMaxCategories; ++c)
        for (int r = 1; r < EntryCount(doc, c); ++r)
            if (taken(c, r)) ++count;
    if (count == 0) {
        session.ui.Message("Outbox empty.");
        return out;
    }
    // A category shorter than tr is grown to tr entries before the insert. With 10 entries, tr =
    // 20 and 5 notes taken, 20 + 5 = 25 is checked against the limit.
    const std::size_t targetEntries = std::max<std::size_t>(
        static_cast<std::size_t>(EntryCount(doc, tc)), static_cast<std::size_t>(tr));
    if (targetEntries + count > kMaxEntries) {
        session.ui.Message("Too many notes for this category: it would pass " +
                           std::to_string(kMaxEntries - 1) + " rows.");
        return out;
    }

    // Gather from the last category and row up, so that inserting each one at tr
    // would leave them in reading order; collected the same way and reversed below.
    std::vector<Taken> gathered;
    gathered.reserve(count);
    for (int c = kMaxCategories; c >= 1; --c) {
        bool touched = false;
        // Rows run from the end upwards.
        for (int r = EntryCount(doc, c) - 1; r >= 1; --r) {
            if (!taken(c, r)) continue;
            // A copy leaves its note as it is unless it gives up a mark: only a changed
            // category is told (and recorded).
            touched = touched || move || (clearAfter && Marked(doc, c, r)) ||
                      HasTag(doc, c, r, tags::Broadcaster);
            Entry& source =
                doc.CategoryNotes[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
            // A move empties the source in place, so the rows of later sources, target category
            // included, keep their indices until the insert.
            if (move) {
                WillChangeNote(doc, c, r);
                // Unmarked before the option line is taken, so a cleared move carries no Outbox
                // mark to its new place.
                if (clearAfter) RemoveFromOutbox(doc, c, r);
                gathered.push_back(
                    {Entry{std::move(source.text), 0}, OptionLine(doc, c, r), false});
                source = Entry{};
                OptionLine(doc, c, r).clear();
            } else {
                // A copy takes the option line, marks included, before the source changes. The
                // source then loses its broadcaster mark, so the ID goes with the copy.
                Taken t{Entry{source.text, 0}, OptionLine(doc, c, r), IsPadNote(doc, c, r)};
                if (HasTag(doc, c, r, tags::Broadcaster)) ClearBroadcaster(doc, c, r);
                // The copy keeps the mark it took; keepCopies decides at the target whether it
                // stays.
                if (clearAfter) RemoveFromOutbox(doc, c, r);
                gathered.push_back(std::move(t));
            }
        }
        // The category's cached word total is forgotten here and counted again when it is
        // next shown: counting every touched category now would make a move of a spread
        // Outbox cost as much as counting the whole document.
        if (touched) CategoryChanged(session, c);
    }
    // Reversing turns the bottom-up gathering into reading order: lowest category first, rows
    // downwards.
    std::reverse(gathered.begin(), gathered.end());

    // Insert them above the note at tr.
    if (EntryCount(doc, tc) < tr) EnsureCell(session, tc, tr - 1);
    // The option lines must also reach row tr-1 for the insert at tr to stay in range.
    EnsureOptionLine(doc, tc, tr - 1);
    auto& notes = doc.CategoryNotes[static_cast<std::size_t>(tc)];
    StringList& options = doc.OptionLines[static_cast<std::size_t>(tc)];
    WillInsertNotes(doc, tc, tr, static_cast<int>(gathered.size()));
    std::vector<Entry> newNotes;
    StringList newOptions;
    newNotes.reserve(gathered.size());
    newOptions.reserve(gathered.size());
    for (Taken& t : gathered) {
        newNotes.push_back(std::move(t.note));
        newOptions.push_back(std::move(t.options));
    }
    // Notes and option lines are inserted in one step each, in the same order, so they stay paired
    // row for row.
    notes.insert(notes.begin() + tr, std::make_move_iterator(newNotes.begin()),
                 std::make_move_iterator(newNotes.end()));
    options.insert(options.begin() + tr, std::make_move_iterator(newOptions.begin()),
                   std::make_move_iterator(newOptions.end()));
    for (std::size_t i = 0; i < gathered.size(); ++i) {
        const int r = tr + static_cast<int>(i);
        // Rows tr up to tr + n - 1 now hold the taken notes in gathered order.
        if (gathered[i].dropPadNote) ClearPadNote(doc, tc, r);
        if (!keepCopies) RemoveFromOutbox(doc, tc, r);
    }
    CategoryChanged(session, tc);

    // The grid and the editor.
    session.view.GridRowCount = std::max(session.view.GridRowCount, EntryCount(doc, tc));
    if (tr >= EntryCount(doc, tc))
        out.resetEditor = true;
    else
        out.selectNote = true;

    // Clearing afterwards takes the unit marks too.
    if (clearAfter)
        for (int c = 1; c <= kMaxCategories; ++c)
            if (doc.InUse(c) && Marked(doc, c, 0)) {
                RemoveFromOutbox(doc, c, 0);
                CategoryChanged(session, c);
            }

    out.acted = true;
    out.grid = true;
    out.refillGridBox = true;
    out.updateCount = true;
    MarkDocumentChanged(session);
    // The target category becomes the last-used one after every placing, whether duplicate or
    // move.
    SetLastUsedCategory(session, doc.Name(tc));
    session.view.BroadcasterListChanged = true;
    return out;
}

GridRefresh TransferOutboxToChosen(Session& session) {
    std::optional<Cell> temporary;
    // Gives up with "Huh?" when there is nothing to transfer.
    if (!TransferPrelude(session, temporary)) return {};
    TessaryDocument& doc = session.doc;
    std::vector<int> categories;
    std::vector<std::string> names;
    for (int c = 1; c <= kMaxCategories; ++c)
        if (doc.InUse(c)) {
            categories.push_back(c);
            names.push_back(text::Win1252ToUtf8(doc.Name(c)));
        }
    // Names are shown in UTF-8 in category-number order; the index picks from categories, which is
    // kept parallel to names.
    const int chosen = session.ui.Choose("Transfer (Move) Outbox to...", names);
    if (chosen < 0 || chosen >= static_cast<int>(categories.size())) {
        DropTemporary(session, temporary);
        return {};
    }
    const int c = categories[static_cast<std::size_t>(chosen)];
    SetLastUsedCategory(session, doc.Name(c));
    // Always a move into row 1, above the category's first note.
    return PlaceOutboxHere(session, {c, 1}, true);
}

GridRefresh TransferOutboxToNew(Session& session) {
    std::optional<Cell> temporary;
    if (!TransferPrelude(session, temporary)) return {};
    TessaryDocument& doc = session.doc;
    int c = 1;
    // Finds the first category not in use; reaching kMaxCategories counts as no room.
    while (c < kMaxCategories && doc.InUse(c))
        ++c;
    if (c >= kMaxCategories) {
        session.ui.Message("Couldn`t add a category!");
        DropTemporary(session, temporary);
        return {};
    }
    WillReplaceCategory(doc, c);
    // The new category gets an empty row-0 entry and a matching option line before the name is
    // asked. A cancelled name leaves this category behind, and the returned result still reports
    // acted.
    doc.CategoryNotes[static_cast<std::size_t>(c)].assign(1, Entry{});
    doc.OptionLines[static_cast<std::size_t>(c)].assign(1, std::string());
    CategoryChanged(session, c);
    MarkDocumentChanged(session);
    GridRefresh out;
    out.acted = true;
    out.grid = true;
    out.refillGridBox = true;
    const std::optional<std::string> answer =
        session.ui.InputBox("Name Category", "Name for the new category:", "");
    if (!answer || answer->empty()) {
        DropTemporary(session, temporary);
        return out;
    }
    const std::string name = CleanCategoryName(*answer);
    if (name.empty()) {
        session.ui.Message("Nothing left after removing \"~end~\".");
        DropTemporary(session, temporary);
        return out;
    }
    WillChangeNote(doc, c, 0);
    // The cleaned name becomes the row-0 entry's text.
    doc.CategoryNotes[static_cast<std::size_t>(c)][0].text = name;
    CategoryChanged(session, c);
    // GridColCount grows to include the new column when it lies past the last one.
    if (c > session.LastColumn()) session.view.GridColCount = c + 1;
    GridRefresh placed = PlaceOutboxHere(session, {c, 1}, true);
    // When placing does nothing, the creation of the category is still reported.
    if (!placed.acted) return out;
    return placed;
}

GridRefresh TransferOutboxToLastUsed(Session& session) {
    // Without a last-used category the command is not offered.
    if (session.view.LastUsedCategoryName.empty()) return {};
    std::optional<Cell> temporary;
    if (!TransferPrelude(session, temporary)) return {};
    const TessaryDocument& doc = session.doc;
    // Matched against the stored Windows-1252 names; with no category of that name, nothing is
    // transferred.
    for (int c = 1; c <= kMaxCategories; ++c)
        if (doc.InUse(c) && doc.Name(c) == session.view.LastUsedCategoryName)
            return PlaceOutboxHere(session, {c, 1}, true);
    return {};
}

void SetLastUsedCategory(Session& session, std::string_view name) {
    session.view.LastUsedCategoryName = std::string(name);
    // Each observer is told the new name.
    session.Notify(
        [&](DocumentObserver& o) { o.LastUsedCategoryChanged(session.view.LastUsedCategoryName); });
}

LastUsedCaptions LastUsedCategoryCaptions(const Session& session) {
    const std::string name = text::Win1252ToUtf8(session.view.LastUsedCategoryName);
    LastUsedCaptions out;
    // With "Ideas" last used this gives "to Ideas", "Save to Ideas", "Transfer Outbox to Ideas"
    // and "Add clipboard to &last-used (Ideas)"; with none, "to ..." and empty brackets, and
    // enabled is false.
    out.toLast = "to " + (name.empty() ? std::string("...") : name);
    out.clipboardToLast = "Add clipboard to &last-used (" + name + ")";
    out.padSaveToLast = "Save " + out.toLast;
    out.transferToLast = "Transfer Outbox " + out.toLast;
    out.enabled = !name.empty();
    return out;
}

GridRefresh ColorizeOutbox(Session& session, bool background, OutboxColourChooser& chooser) {
    const std::vector<Cell> cells = OutboxedNotes(session);
    if (cells.empty()) {
        session.ui.Message("Nought in the outbox.");
        return {};
    }
    const std::optional<std::int32_t> chosen = chooser.ChooseColour(background);
    // A cancelled chooser changes nothing; the question about leaving marks comes only after a
    // colour is chosen.
    if (!chosen) return {};
    const std::int32_t colour = *chosen;
    const bool leave = session.ui.Confirm("Leave freshly colorized cells in the Outbox?",
                                          Buttons::YesNo) == Answer::Yes;
    TessaryDocument& doc = session.doc;
    for (const Cell& cell : cells) {
        NoteColors colours = GetNoteColors(doc, cell.category, cell.row);
        // Equal text and background colours are first replaced by the settings' normal pair; then
        // the chosen side is set to the colour.
        if (colours.text == colours.background)
            colours = {session.settings.NormalText, session.settings.NormalBackground};
        (background ? colours.background : colours.text) = colour;
        SetNoteColors(doc, cell.category, cell.row, colours.text, colours.background);
        if (!leave) RemoveFromOutbox(doc, cell.category, cell.row);
        NoteChanged(session, cell.category, cell.row);
    }
    MarkDocumentChanged(session);
    return Repainted();
}

GridRefresh ResetOutboxColors(Session& session) {
    // Only individually marked notes in the grid's columns are reset; unit marks are neither used
    // nor cleared here.
    const std::vector<Cell> cells = OutboxedNotes(session);
    if (cells.empty()) {
        session.ui.Message("Nought in the outbox.");
        return {};
    }
    const bool clear =
        session.ui.Confirm("Clear the Outbox afterward?", Buttons::YesNo) == Answer::Yes;
    TessaryDocument& doc = session.doc;
    for (const Cell& cell : cells) {
        ClearNoteColors(doc, cell.category, cell.row);
        if (clear) RemoveFromOutbox(doc, cell.category, cell.row);
        NoteChanged(session, cell.category, cell.row);
    }
    MarkDocumentChanged(session);
    return Repainted();
}

GridRefresh ClassifyOutbox(Session& session, int classNumber) {
    TessaryDocument& doc = session.doc;
    bool any = false;
    // Runs from the last category and row upwards over every category, unlike OutboxedNotes, and
    // leaves the marks in place.
    for (int c = kMaxCategories; c >= 1; --c)
        for (int r = EntryCount(doc, c) - 1; r >= 1; --r) {
            if (!Marked(doc, c, r)) continue;
            if (classNumber == 0)
                ClearNoteClass(doc, c, r);
            else
                SetNoteClass(doc, c, r, classNumber);
            NoteChanged(session, c, r);
            any = true;
        }
    // With no marked note, nothing is reported and the document is not marked changed.
    if (!any) return {};
    MarkDocumentChanged(session);
    return Repainted();
}

GridRefresh ClearOutbox(Session& session) {
    if (session.ui.Confirm("Clear the Outbox? (This will not delete any notes.)", Buttons::YesNo) !=
        Answer::Yes)
        return {};
    TessaryDocument& doc = session.doc;
    bool any = false;
    for (int c = 1; c <= LastGridCategory(session); ++c) {
        bool touched = false;
        const int lines = static_cast<int>(doc.OptionLines[static_cast<std::size_t>(c)].size());
        // Rows start at 0 and run over every option line, so unit marks go too; categories past
        // the grid's last column keep theirs.
        for (int r = 0; r < lines; ++r)
            if (Marked(doc, c, r)) {
                RemoveFromOutbox(doc, c, r);
                touched = true;
            }
        if (touched) CategoryChanged(session, c);
        any = any || touched;
    }
    // Membership is saved with the document.
    if (any) MarkDocumentChanged(session);
    return Repainted();
}

GridRefresh DestroyOutbox(Session& session) {
    if (session.ui.Confirm("DESTROY all the notes in the Outbox?\r\n(Better be sure -- there`s no "
                           "Undoing this!)",
                           Buttons::YesNo, Answer::No) != Answer::Yes)
        return {};
    TessaryDocument& doc = session.doc;
    std::vector<GoneBroadcaster> gone; // their receivers keep the text they showed
    for (int c = 1; c <= kMaxCategories; ++c) {
        bool touched = false;
        // Only individually marked notes are blanked, and a unit mark alone destroys nothing;
        // blanked rows stay in place.
        for (int r = 1; r < EntryCount(doc, c); ++r) {
            if (!Marked(doc, c, r)) continue;
            // Broadcasters are collected before their notes are blanked, then released once after
            // the loop.
            CollectBroadcasters(session, c, r, r, gone);
            WillChangeNote(doc, c, r);
            doc.CategoryNotes[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = Entry{};
            OptionLine(doc, c, r).clear();
            touched = true;
        }
        if (touched) CategoryChanged(session, c); // its word total is counted when shown
    }
    ReleaseReceivers(session, gone);
    session.view.BroadcasterListChanged = true;
    MarkDocumentChanged(session);
    GridRefresh out = Repainted();
    out.updateCount = true;
    out.resetEditor = true;
    return out;
}

} // namespace tessary
