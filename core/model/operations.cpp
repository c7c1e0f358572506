/*
 * Session-level operations on the document: a tick clock, conversion to plain text, marking the
 * document changed, and the grid and editor navigator lists. It also covers the broadcaster list
 * and receiver lookup, adding a note to a named category, stripping formatting, and sizing the
 * grid after a read. Changes reach the window through optional std::function hooks on the session,
 * which Call skips when unset, and MarkDocumentChanged ties every change to the AutoSave mode. The
 * broadcaster list is rebuilt lazily: ReceivedFrom rebuilds it while view.BroadcasterListChanged
 * is set, and the scan clears that flag. MakePlain counts its calls in a process-wide atomic that
 * MakePlainCallCount reports.
 */
#include "core/model/operations.h"

#include "core/model/derived.h"
#include "core/model/options.h"
#include "core/rtf/plain.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <system_error>
#include <thread>

namespace tessary {

namespace {
std::atomic<std::uint64_t> gMakePlainCalls{0};

// Hooks are optional; an unset one is skipped.
void Call(const std::function<void()>& hook) {
    if (hook) hook();
}
} // namespace

std::uint32_t Session::Ticks() const {
    // A tickCount hook, when set, replaces the clock. Steady-clock milliseconds are cut to 32 bits
    // and wrap about every 49.7 days, so ticks should be compared by difference.
    if (tickCount) return tickCount();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    return static_cast<std::uint32_t>(ms);
}

std::string MakePlain(std::string_view text, std::size_t maxChars) {
    // Relaxed order suffices: the counter is only a tally and orders no other memory.
    gMakePlainCalls.fetch_add(1, std::memory_order_relaxed);
    if (!IsRtf(text)) {
        // For plain text maxChars counts bytes and 0 means no limit: maxChars 64 on a 100-byte
        // note keeps its first 64 bytes.
        if (maxChars > 0 && text.size() > maxChars) text = text.substr(0, maxChars);
        return std::string(text);
    }
    return rtf::PlainText1252(text, maxChars);
}

std::uint64_t MakePlainCallCount() {
    return gMakePlainCalls.load(std::memory_order_relaxed);
}

void MarkDocumentChanged(Session& session) {
    // The co-editor repair hook runs first, before any save the mode may start.
    Call(session.coEditorRepair);
    const int mode = session.settings.AutoSave;
    // Every mode but 1 only sets the flag and restarts the autosave count; mode 1 saves at once
    // instead.
    if (mode != 1) {
        session.doc.DocumentChanged = true;
        session.view.AutosaveTicks = 0;
    } else {
        const std::string& name = session.doc.TYFileName;
        // The last four characters are compared case-insensitively: "notes.TYX" saves in place,
        // while any other name, an empty one included, goes through Save As.
        std::string ext = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        if (ext == ".tyx")
            Call(session.saveNow);
        else
            Call(session.saveAs);
    }
    // The timer runs only in mode 2 with unsaved changes; in mode 1 the result depends on whether
    // the save hook cleared DocumentChanged.
    session.view.AutosaveTimerEnabled = session.doc.DocumentChanged && mode == 2;
}

bool PassesGridFilter(Session& session, int index, int c, int r) {
    TessaryDocument& doc = session.doc;
    // Row 0 is the category entry, and only views 0 to 2 can list it.
    if (r == 0) {
        switch (index) {
        case 0:
            return true;
        case 1:
            return IsBookmarked(doc, c, 0);
        case 2:
            return IsOutboxed(doc, c, 0);
        default:
            return false;
        }
    }
    // c and r index the notes unchecked, so the caller must pass an existing note.
    const std::string& text = doc.CategoryNotes[c][r].text;
    switch (index) {
    case 0:
        return false;
    case 1:
        return IsBookmarked(doc, c, r);
    case 2:
        return IsOutboxed(doc, c, r);
    case 3:
        return doc.CategoryNotes[c][r].tag >= 1;
    case 4:
        return !GetBroadcasterId(doc, c, r).empty();
    case 5:
        return !GetReceiverId(doc, c, r).empty();
    case 6:
        return !GetSyncId(doc, c, r).empty();
    case 7:
        return IsRtf(text);
    case 8:
        return !IsRtf(text);
    case 9:
        // The Big Notes threshold is 10001 characters, and rich text is converted in full to
        // measure it.
        return IsRtf(text) ? MakePlain(text).size() >= 10001 : text.size() >= 10001;
    case 10:
    case 11:
    case 12:
    case 13:
        // Indices 10 to 13 map to classes 1 to 4.
        return GetNoteClass(doc, c, r) == index - 9;
    default:
        return false;
    }
}

// Only ASCII letters fold to lower case; bytes above 127 compare unchanged.
bool ListTextLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lx = static_cast<unsigned char>(x), ly = static_cast<unsigned char>(y);
        if (lx >= 'A' && lx <= 'Z') lx += 32;
        if (ly >= 'A' && ly <= 'Z') ly += 32;
        return lx < ly;
    });
}

std::vector<ListEntry> RefillGridBox(Session& session) {
    std::vector<ListEntry> entries;
    const int index = session.view.GridChooserIndex;
    const bool sorted = session.settings.GridBoxSorted;
    const int last = std::min(session.LastColumn(), kMaxCategories);
    // Every row of every category from 1 to the last column is tested; the entry's key is its
    // first 64 plain characters, but only when sorting.
    for (int c = 1; c <= last; ++c) {
        const int count = static_cast<int>(session.doc.CategoryNotes[c].size());
        for (int r = 0; r < count; ++r) {
            if (!PassesGridFilter(session, index, c, r)) continue;
            entries.push_back(
                {sorted ? MakePlain(session.doc.CategoryNotes[c][r].text, 64) : std::string(" "),
                 MakeCellRef(c, r)});
        }
    }
    // stable_sort keeps scan order among equal keys.
    if (sorted)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& x, const auto& y) { return ListTextLess(x.text, y.text); });
    return entries;
}

std::vector<ListEntry> RefillEditorBox(Session& session) {
    std::vector<ListEntry> entries;
    const TessaryDocument& doc = session.doc;
    switch (session.view.EditorChooserIndex) {
    // Editor lines are tagged from 0, found lines by their leading number, boilerplate and
    // keywords from 1, the five specials 1 to 5, and current-category notes by cell; other pages,
    // the scratchpad among them, are empty.
    case 0: {
        const int lines = session.editor ? session.editor->LineCount() : 0;
        for (int i = 0; i < lines; ++i)
            entries.push_back({" ", i});
        break;
    }
    case 1:
        for (const auto& line : doc.FoundLines)
            entries.push_back({" ", ParseLeadingInt(line)});
        break;
    case 2:
        for (size_t i = 0; i < doc.BoilerplateList.size(); ++i)
            entries.push_back({" ", static_cast<std::int32_t>(i + 1)});
        break;
    case 3: {
        const char* items[] = {" Date", " Time", " Date, Time", " Time, Date", " List of numbers"};
        for (int i = 0; i < 5; ++i)
            entries.push_back({items[i], i + 1});
        break;
    }
    case 4:
        for (size_t i = 0; i < doc.KeywordList.size(); ++i)
            entries.push_back({" ", static_cast<std::int32_t>(i + 1)});
        break;
    case 5: {
        const int c = session.view.CurrentCol;
        if (c >= 1 && c <= kMaxCategories)
            for (int r = 1; r <= doc.RowCount(c); ++r)
                entries.push_back({" ", MakeCellRef(c, r)});
        break;
    }
    default:
        break;
    }
    return entries;
}

namespace {

// Lists the broadcasters of categories last..1, in the list's order, in one look at every
// option line, on two cores for a large document. With `clearCoEditorMarks` it also
// drops the co-editor marks an earlier session left.
void ScanOptionLines(Session& session, bool clearCoEditorMarks) {
    TessaryDocument& doc = session.doc;
    const int last = std::min(session.LastColumn(), kMaxCategories);
    // Categories from..to, downwards.
    auto scan = [&doc, clearCoEditorMarks](int from, int to, TaggedList& broadcasters) {
        for (int c = from; c >= to; --c) {
            StringList& lines = doc.OptionLines[static_cast<std::size_t>(c)];
            const int notes = doc.RowCount(c);
            for (int r = static_cast<int>(lines.size()) - 1; r >= 1; --r) {
                const std::string& line = lines[static_cast<std::size_t>(r)];
                // A line with no '[' is skipped before any tag search.
                if (line.find('[') == std::string::npos) continue;
                // line refers into the list, so each ClearCoEditorMark is seen and the loop
                // repeats until no co-editor tag remains.
                while (clearCoEditorMarks && line.find(tags::CoEditor) != std::string::npos)
                    ClearCoEditorMark(doc, c, r);
                // Option lines past the last note are still cleared of marks but are never listed
                // as broadcasters.
                if (r > notes) continue;
                std::string id = GetBroadcasterId(doc, c, r);
                if (!id.empty()) broadcasters.push_back({std::move(id), MakeCellRef(c, r)});
            }
        }
    };
    // A large document is looked at on two cores, each taking half of the notes.
    std::size_t notes = 0;
    for (int c = 1; c <= last; ++c)
        notes += static_cast<std::size_t>(doc.RowCount(c));
    TaggedList high, low;
    int split = 0; // categories split+1..last go to the second thread
    // At 200000 notes or more, split walks down from last until the upper categories hold half the
    // notes. With three categories of 100000 rows (notes/2 = 150000), seen reaches 100000 at split
    // 2 and 200000 at split 1, so the second thread takes categories 3 and 2 and this one takes
    // category 1.
    if (notes >= 200000) {
        std::size_t seen = 0;
        for (split = last; split >= 1 && seen < notes / 2; --split)
            seen += static_cast<std::size_t>(doc.RowCount(split));
    }
    std::thread second;
    if (split > 0) {
        try {
            // The second thread fills only `high`, from categories split+1 to last, while this
            // thread fills only `low`, from split down to 1.
            second = std::thread([&] { scan(last, split + 1, high); });
        } catch (const std::system_error&) {
            // If no thread can be started, split 0 makes this thread scan every category.
            split = 0;
        }
    }
    scan(split > 0 ? split : last, 1, low);
    if (second.joinable()) second.join();
    // The higher categories go first, giving the same last-to-1 order a single scan would.
    doc.BroadcasterList = std::move(high);
    doc.BroadcasterList.insert(doc.BroadcasterList.end(), std::make_move_iterator(low.begin()),
                               std::make_move_iterator(low.end()));
    // Clearing the flag lets ReceivedFrom skip the rebuild until something sets it again.
    session.view.BroadcasterListChanged = false;
}

} // namespace

void RebuildBroadcasterList(Session& session) {
    ScanOptionLines(session, false);
}

void PrepareOptionLinesAfterOpen(Session& session) {
    // A co-editor binding does not outlive the session that made it.
    ScanOptionLines(session, true);
}

const Entry* FindBroadcaster(const TessaryDocument& doc, std::string_view id) {
    // The first entry with the id wins, which in the scan's order is the one in the highest
    // category and row.
    for (const Entry& e : doc.BroadcasterList)
        if (e.text == id) return &e;
    return nullptr;
}

std::optional<Cell> ReceivedFrom(Session& session, int c, int r) {
    TessaryDocument& doc = session.doc;
    auto holdsNote = [&doc](int col, int row) {
        // A note row runs from 1 to size − 1, since row 0 holds the category's name.
        return col >= 1 && col <= kMaxCategories && row >= 1 &&
               static_cast<std::size_t>(row) < doc.CategoryNotes[col].size();
    };
    if (!holdsNote(c, r)) return std::nullopt;
    const std::string id = GetReceiverId(doc, c, r);
    if (id.empty()) return std::nullopt;
    if (session.view.BroadcasterListChanged) RebuildBroadcasterList(session);
    const Entry* b = FindBroadcaster(doc, id);
    // A broadcaster whose cell no longer holds a note yields nullopt, the same as a missing id.
    if (!b || !holdsNote(CellCategory(b->tag), CellRow(b->tag))) return std::nullopt;
    return Cell{CellCategory(b->tag), CellRow(b->tag)};
}

bool AddNoteToCategory(Session& session, std::string_view name, std::string_view text) {
    TessaryDocument& doc = session.doc;
    ViewState& view = session.view;
    int target = 0;
    for (int c = 1; c <= std::min(session.LastColumn(), kMaxCategories); ++c)
        if (doc.InUse(c) && doc.Name(c) == name) target = c;
    if (target == 0) {
        // With no match, the first unused category is created, holding the name as row 0 and a
        // single-space option line.
        for (int c = 1; c <= kMaxCategories && target == 0; ++c)
            if (!doc.InUse(c)) target = c;
        if (target == 0) {
            session.ui.Message("Can`t add note: category neither found nor addable!");
            return false;
        }
        doc.CategoryNotes[target].push_back({std::string(name), 0});
        doc.OptionLines[target].assign(1, " ");
        // The grid keeps at least one column past the new category.
        view.GridColCount = std::max(view.GridColCount, target + 1);
    }
    // Checked before the note or editor are touched, though a category created just above stays.
    if (doc.RowCount(target) >= kMaxRows) {
        session.ui.Message("There`s a 65535 row limit.");
        return false;
    }

    int selStart = 0, selLength = 0;
    // An editor with unsaved edits keeps its selection and a snapshot, so they survive the repaint
    // and refills below.
    const bool editorDirty = session.editor && session.editor->HasUnsavedEdits();
    if (editorDirty) {
        selStart = session.editor->SelStart();
        selLength = session.editor->SelLength();
        session.editor->SaveSnapshot();
    }

    std::string note(text);
    if (IsRtf(note) && !session.ui.ClipboardHasRtf()) note = MakePlain(note);
    auto& notes = doc.CategoryNotes[target];
    // The note goes in at row 1, just below the name, pushing existing notes down one row.
    notes.insert(notes.begin() + 1, Entry{std::move(note), 0});
    // The row-0 option line must exist before a blank line is inserted at position 1, keeping the
    // notes and options aligned.
    EnsureOptionLine(doc, target, 0);
    auto& options = doc.OptionLines[target];
    options.insert(options.begin() + 1, " ");

    view.LastAddedCell = MakeCellRef(target, 1);
    // Rows in this category shifted down one, so the editor cell and current row follow their
    // note: row 3 becomes row 4.
    if (view.EditorCell.category == target) ++view.EditorCell.row;
    if (view.CurrentCol == target) ++view.CurrentRow;

    view.GridRowCount = std::max(view.GridRowCount, static_cast<int>(notes.size()));
    if (session.recomputeCategoryTotal) session.recomputeCategoryTotal(target);
    Call(session.repaintGrid);
    Call(session.refillNavigators);
    Call(session.updateCounts);
    // The selection and snapshot are restored only when selStart + selLength is at least 1.
    if (editorDirty && selStart + selLength >= 1) {
        session.editor->SetSelection(selStart, selLength);
        session.editor->RestoreSnapshot();
    }
    MarkDocumentChanged(session);
    // Adding to "Notes" leaves the last used category unchanged.
    if (name != "Notes") {
        view.LastUsedCategoryName = std::string(name);
        if (session.setLastUsedCategory) session.setLastUsedCategory(view.LastUsedCategoryName);
    }
    return true;
}

bool PlaintextifyTessary(Session& session) {
    if (session.ui.Confirm("Do you really want to remove ALL formatting from ALL notes?\r\n(except "
                           "linked RTF files!)",
                           Buttons::YesNo) != Answer::Yes)
        return false;
    TessaryDocument& doc = session.doc;
    session.ui.SetBusy(true);
    // A note holding characters that plain Windows-1252 text cannot hold stays rich
    // text: made plain, they would become "?" for good.
    int kept = 0;
    // Every entry is walked, row 0 included, from the last category and row backwards.
    for (int c = std::min(session.LastColumn(), kMaxCategories); c >= 1; --c)
        for (int r = static_cast<int>(doc.CategoryNotes[c].size()) - 1; r >= 0; --r) {
            // Linked notes are left as they are.
            if (IsLinked(doc, c, r)) continue;
            std::string& text = doc.CategoryNotes[c][r].text;
            if (!IsRtf(text)) continue;
            if (rtf::HoldsCharactersBeyond1252(text)) {
                ++kept;
                continue;
            }
            text = MakePlain(text);
            // Each converted note is reported separately, so whatever was derived from it is
            // refreshed.
            NoteChanged(session, c, r);
        }
    session.ui.SetBusy(false);
    Call(session.repaintGrid);
    // The message uses the singular for one note: "1 note was kept as RTF".
    if (kept > 0)
        session.ui.Message(std::to_string(kept) + (kept == 1 ? " note was" : " notes were") +
                           " kept as RTF:\r\nthey hold characters plain text cannot hold.");
    return true;
}

void SizeGridAfterRead(Session& session, int lastCategory) {
    int rows = 0;
    for (int c = 1; c <= std::min(lastCategory, kMaxCategories); ++c)
        rows = std::max(rows, static_cast<int>(session.doc.CategoryNotes[c].size()));
    // Rows are the longest category's entry count plus 25, at least 99: 200 entries give 225, and
    // 10 entries give 99.
    session.view.GridRowCount = std::max(rows + 25, 99);
    // Columns are lastCategory + 6, clamped between 99 and kMaxCategories + 1: lastCategory 40
    // gives 46, which rises to 99.
    session.view.GridColCount = std::clamp(lastCategory + 1 + 5, 99, kMaxCategories + 1);
}

} // namespace tessary
