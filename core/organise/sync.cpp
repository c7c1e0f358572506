/*
 * Carries out the broadcast, receive and SynchroNote commands by editing the tags and IDs in each
 * note's option line, and copying texts where needed. Each command checks the cell's range, makes
 * sure the cell exists, changes tags or text between WillChangeNote and NoteChanged, and then
 * CellChanged marks the document changed and builds the GridRefresh the window acts on. Removing a
 * broadcaster needs CollectBroadcasters before the tag is cleared and ReleaseReceivers after it,
 * because ReleaseReceivers keeps any ID it still sees broadcast. New IDs come from an IdMaker
 * seeded by one SyncIds scan, so a batch costs one look at the document.
 */
#include "core/organise/sync.h"

#include "core/editor/notebinding.h"
#include "core/model/derived.h"
#include "core/model/history.h"
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/model/sums.h"
#include "core/text/win1252.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace tessary {

namespace {

// The count includes row 0, so note loops run over rows 1 to count - 1.
int EntryCount(const TessaryDocument& doc, int c) {
    return static_cast<int>(doc.CategoryNotes[static_cast<std::size_t>(c)].size());
}

// A grid column outside 0..kMaxCategories is pulled back into that range, so loops bounded by it
// stay inside the category arrays. A value of 0 gives no categories at all.
int LastGridCategory(const Session& session) {
    return std::clamp(session.LastColumn(), 0, kMaxCategories);
}

// Whether the option line of (c, r) holds `tag`, without growing the option lines.
bool LineHas(const TessaryDocument& doc, int c, int r, std::string_view tag) {
    const StringList& lines = doc.OptionLines[static_cast<std::size_t>(c)];
    return static_cast<std::size_t>(r) < lines.size() &&
           lines[static_cast<std::size_t>(r)].find(tag) != std::string::npos;
}

// Makes IDs from the tick counter that are not among `taken` and not in the note
// clipboard's option line; each one made is taken from then on.
class IdMaker {
public:
    // The set is taken by value, so each maker adds its own IDs without touching the caller's
    // copy.
    IdMaker(Session& session, std::unordered_set<std::string> taken)
        : session_(session), taken_(std::move(taken)) {}
    std::string Make() {
        // When the formatted tick value is already taken, or appears in the clipboard's option
        // line, the loop asks the tick counter again. Inserting the result into `taken_` keeps
        // later calls of the same maker from returning it twice.
        std::string id = FormatSyncId(session_.Ticks());
        while (taken_.count(id) || session_.view.NoteClipboardOptions.find(id) != std::string::npos)
            id = FormatSyncId(session_.Ticks());
        taken_.insert(id);
        return id;
    }

private:
    Session& session_;
    std::unordered_set<std::string> taken_;
};

// Every SynchroNote ID of the document.
std::unordered_set<std::string> SyncIds(TessaryDocument& doc) {
    // Covers every category up to kMaxCategories, not only the grid's columns, so IDs in
    // categories beyond the last column are avoided as well.
    std::unordered_set<std::string> ids;
    for (int c = 1; c <= kMaxCategories; ++c)
        for (int r = EntryCount(doc, c) - 1; r >= 1; --r)
            if (LineHas(doc, c, r, tags::Synchronize)) ids.insert(GetSyncId(doc, c, r));
    return ids;
}

// The note chooser: one line of plain text per cell. The chosen cell, or nothing ("Nothing
// to show!" when there is nothing to choose from).
std::optional<Cell> ChooseNote(Session& session, std::string_view caption,
                               const std::vector<Cell>& cells) {
    if (cells.empty()) {
        session.ui.Message("Nothing to show!");
        return std::nullopt;
    }
    std::vector<std::string> items;
    items.reserve(cells.size());
    for (const Cell& cell : cells) {
        // Each note becomes its plain text cut to 256 characters and shown as a single line, then
        // converted from Windows-1252 to UTF-8 for the UI.
        const std::string plain = MakePlain(NoteContent(session.doc, cell.category, cell.row), 256);
        items.push_back(text::Win1252ToUtf8(DisplayLine(plain, 256, true, false)));
    }
    const int chosen = session.ui.Choose(caption, items);
    // Any index outside the cells, such as one given when nothing was chosen, yields no cell.
    if (chosen < 0 || chosen >= static_cast<int>(cells.size())) return std::nullopt;
    return cells[static_cast<std::size_t>(chosen)];
}

// The notes of categories 1 .. the grid's last column that carry `tag`, but not `except`.
std::vector<Cell> TaggedNotes(Session& session, std::string_view tag, Cell except) {
    // Unlike SyncIds, this looks only at the grid's columns. Callers pass the current cell as
    // `except`, so a note is never offered to itself.
    std::vector<Cell> cells;
    for (int c = 1; c <= LastGridCategory(session); ++c)
        for (int r = 1; r < EntryCount(session.doc, c); ++r)
            if (LineHas(session.doc, c, r, tag) && !(Cell{c, r} == except)) cells.push_back({c, r});
    return cells;
}

// Records the change through WillChangeNote before replacing the text. NoteChanged is left to each
// caller.
void SetText(Session& session, int c, int r, std::string text) {
    WillChangeNote(session.doc, c, r);
    session.doc.CategoryNotes[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)].text =
        std::move(text);
}

// Gives note (c, r) a new text, and the other members of its SynchroNote group with it.
void SetTextWithGroup(Session& session, int c, int r, const std::string& text) {
    TessaryDocument& doc = session.doc;
    SetText(session, c, r, text);
    if (!LineHas(doc, c, r, tags::Synchronize)) return;
    const std::string id = GetSyncId(doc, c, r);
    // Every category is searched for the same ID. The edited note itself is skipped, and its
    // NoteChanged is left to the caller, while each other member is told here.
    for (int col = 1; col <= kMaxCategories; ++col)
        for (int row = 1; row < EntryCount(doc, col); ++row)
            if (!(col == c && row == r) && LineHas(doc, col, row, tags::Synchronize) &&
                GetSyncId(doc, col, row) == id) {
                SetText(session, col, row, text);
                NoteChanged(session, col, row);
            }
}

GridRefresh CellChanged(Session& session, Cell at) {
    NoteChanged(session, at.category, at.row);
    MarkDocumentChanged(session);
    GridRefresh out;
    out.acted = true;
    // Both the category's row 0 and the note are listed for redrawing. Callers set `grid`,
    // `selectNote` and the other flags themselves.
    out.cells = {{at.category, 0}, at};
    out.refillGridBox = true;
    return out;
}

} // namespace

void CollectBroadcasters(Session& session, int c, int first, int last,
                         std::vector<GoneBroadcaster>& out) {
    TessaryDocument& doc = session.doc;
    if (c < 1 || c > kMaxCategories) return;
    // Rows are clamped to 1 .. last note. For example, first 0 and last 99 in a category of 5
    // entries gives rows 1 to 4. Results are appended; `out` is not cleared.
    last = std::min(last, EntryCount(doc, c) - 1);
    for (int r = std::max(first, 1); r <= last; ++r)
        if (LineHas(doc, c, r, tags::Broadcaster))
            out.push_back({GetBroadcasterId(doc, c, r), NoteContent(doc, c, r)});
}

int ReleaseReceivers(Session& session, const std::vector<GoneBroadcaster>& gone) {
    if (gone.empty()) return 0;
    TessaryDocument& doc = session.doc;
    std::unordered_map<std::string, const std::string*> texts;
    // Broadcasters without an ID are skipped. For a repeated ID, emplace keeps the first text
    // given.
    for (const GoneBroadcaster& g : gone)
        if (!g.id.empty()) texts.emplace(g.id, &g.text);
    // One look at every option line: the receivers of those IDs, and any note that still
    // broadcasts one of them (then its receivers stay with it).
    std::vector<std::pair<Cell, std::string>> receivers;
    for (int c = 1; c <= kMaxCategories; ++c)
        for (int r = EntryCount(doc, c) - 1; r >= 1; --r) {
            // Rows are scanned from the bottom up, so a receiver may already be recorded before a
            // note still broadcasting its ID is met and erases it. The lookup further down
            // therefore checks the ID again.
            if (LineHas(doc, c, r, tags::Broadcaster)) texts.erase(GetBroadcasterId(doc, c, r));
            if (LineHas(doc, c, r, tags::Receiver)) {
                std::string id = GetReceiverId(doc, c, r);
                if (texts.count(id)) receivers.push_back({{c, r}, std::move(id)});
            }
        }
    int changed = 0;
    for (const auto& [cell, id] : receivers) {
        const auto it = texts.find(id);
        if (it == texts.end()) continue;
        ClearReceiver(doc, cell.category, cell.row);
        const int c = cell.category, r = cell.row;
        // The count's sums of the category follow the note, so that receivers spread over
        // the document do not make all of it counted again.
        const CategorySums kept = doc.CountSums[static_cast<std::size_t>(c)];
        const std::string before = NoteContent(doc, c, r);
        // A linked note keeps its file's text, and a SynchroNote its group's.
        if (!IsLinked(doc, c, r) && !LineHas(doc, c, r, tags::Synchronize))
            SetText(session, c, r, *it->second);
        NoteChanged(session, c, r);
        KeepSumsAcrossNoteChange(doc, c, kept, before, NoteContent(doc, c, r));
        // Every released receiver is counted, including linked notes and SynchroNotes whose text
        // was left as it was.
        ++changed;
    }
    return changed;
}

std::string NewSyncId(Session& session) {
    // Each call scans the whole document once. NewSyncIds shares one scan and one maker across a
    // batch, so its IDs also differ from one another.
    IdMaker maker(session, SyncIds(session.doc));
    return maker.Make();
}

std::vector<std::string> NewSyncIds(Session& session, std::size_t count) {
    std::vector<std::string> ids;
    // A count of 0 returns at once, without scanning.
    if (count == 0) return ids;
    IdMaker maker(session, SyncIds(session.doc));
    ids.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        ids.push_back(maker.Make());
    return ids;
}

// GridNoteExists is checked first, so the tag is looked up only for notes that exist. Having the
// tag is what the check mark shows.
bool IsBroadcasting(Session& session, Cell at) {
    return GridNoteExists(session.doc, at.category, at.row) &&
           LineHas(session.doc, at.category, at.row, tags::Broadcaster);
}

bool IsReceiving(Session& session, Cell at) {
    return GridNoteExists(session.doc, at.category, at.row) &&
           LineHas(session.doc, at.category, at.row, tags::Receiver);
}

GridRefresh ToggleBroadcast(Session& session, Cell at) {
    TessaryDocument& doc = session.doc;
    const int c = at.category, r = at.row;
    // An out-of-range cell gives an empty GridRefresh, so the window does nothing. EnsureCell
    // creates the cell before any tag is read or set.
    if (c < 1 || c > kMaxCategories || r < 1 || r > kMaxRows) return {};
    EnsureCell(session, c, r);
    // CollectBroadcasters reads the ID and text while the tag is still present. ClearBroadcaster
    // must then come before ReleaseReceivers, or that scan would find this note still broadcasting
    // the ID and release nobody.
    if (IsBroadcasting(session, at)) {
        std::vector<GoneBroadcaster> gone;
        CollectBroadcasters(session, c, r, r, gone);
        ClearBroadcaster(doc, c, r);
        ReleaseReceivers(session, gone);
        session.view.BroadcasterListChanged = true;
    } else {
        // Removal only sets the flag; the broadcaster list is rebuilt here, before the next
        // SetBroadcaster, when the flag is set.
        if (session.view.BroadcasterListChanged) RebuildBroadcasterList(session);
        SetBroadcaster(session, c, r);
    }
    GridRefresh out = CellChanged(session, at);
    out.grid = true; // receivers elsewhere may show other text now
    return out;
}

GridRefresh ToggleReceive(Session& session, Cell at, bool reassign) {
    TessaryDocument& doc = session.doc;
    const int c = at.category, r = at.row;
    if (c < 1 || c > kMaxCategories || r < 1 || r > kMaxRows) return {};
    EnsureCell(session, c, r);
    bool changed = false;
    if (doc.NoteText(c, r).empty()) {
        // An empty note gets this text through SetTextWithGroup, so its SynchroNote group gets it
        // too. It counts as a change even if the chooser is then cancelled.
        SetTextWithGroup(session, c, r, ".\r\n");
        changed = true;
    }
    auto chooseBroadcaster = [&]() -> std::string {
        const std::optional<Cell> chosen =
            ChooseNote(session, " Receive from...", TaggedNotes(session, tags::Broadcaster, at));
        // An empty ID means nothing was chosen, or the chosen note had no ID.
        return chosen ? GetBroadcasterId(doc, chosen->category, chosen->row) : std::string();
    };
    if (!IsReceiving(session, at)) {
        const std::string id = chooseBroadcaster();
        if (!id.empty()) {
            SetReceiver(doc, c, r, id);
            changed = true;
        }
    } else if (!reassign) {
        ClearReceiver(doc, c, r);
        changed = true;
    } else {
        // Collects every receiver of the old ID across all categories, this note included.
        const std::string old = GetReceiverId(doc, c, r);
        std::vector<Cell> sharing;
        for (int col = 1; col <= kMaxCategories; ++col)
            for (int row = 1; row < EntryCount(doc, col); ++row)
                if (LineHas(doc, col, row, tags::Receiver) && GetReceiverId(doc, col, row) == old)
                    sharing.push_back({col, row});
        // The question and the new choice happen only when at least two notes share the ID; a lone
        // receiver under `reassign` is left unchanged.
        if (sharing.size() >= 2) {
            const Answer answer = session.ui.Confirm("Reassign all notes receiving this broadcast?",
                                                     Buttons::YesNoCancel);
            // "No" moves only this note. "Yes" moves the others as well, unless the same
            // broadcaster was chosen again. "Cancel" changes nothing.
            if (answer != Answer::Cancel) {
                const std::string id = chooseBroadcaster();
                if (!id.empty()) {
                    SetReceiver(doc, c, r, id);
                    changed = true;
                    if (answer == Answer::Yes && id != old)
                        for (const Cell& other : sharing) {
                            if (other == at) continue;
                            SetReceiver(doc, other.category, other.row, id);
                            NoteChanged(session, other.category, other.row);
                        }
                }
            }
        }
    }
    // Nothing changed, so the window is told nothing.
    if (!changed) return {};
    GridRefresh out = CellChanged(session, at);
    out.grid = true;
    out.selectNote = true; // the editor shows the broadcaster's text
    return out;
}

std::string JoinSyncGroup(Session& session, int c, int r, std::optional<std::string> id) {
    TessaryDocument& doc = session.doc;
    // The old ID is cleared first, so the search below never picks this note itself as the text's
    // source.
    ClearSyncId(doc, c, r);
    if (!id) {
        id = NewSyncId(session);
    } else {
        // The first member met from the last category and row up gives the text.
        std::optional<Cell> source;
        // The scan runs from the grid's last category down and from the last row up. `break`
        // leaves the row loop and `!source` ends the column loop. With members at (2, 3) and (4,
        // 1), the note takes the text of (4, 1).
        for (int col = LastGridCategory(session); col >= 1 && !source; --col)
            for (int row = EntryCount(doc, col) - 1; row >= 1; --row)
                if (LineHas(doc, col, row, tags::Synchronize) && GetSyncId(doc, col, row) == *id) {
                    source = Cell{col, row};
                    break;
                }
        if (source) {
            std::string content = NoteContent(doc, source->category, source->row);
            // A linked note keeps its file name; its file takes the text at the next store.
            if (IsLinked(doc, c, r)) {
                // The file name and the group's text are joined with a 0x01 byte, and the note is
                // flagged unsaved.
                content = GetLinkedFileName(doc, c, r) + '\x01' + content;
                SetLinkedUnsaved(doc, c, r);
            }
            SetText(session, c, r, std::move(content));
        } else {
            // Without a source the note keeps its own text, but the ID is still added below,
            // making it the only member under that ID.
            session.ui.Message("Didn`t find ID = " + *id);
        }
    }
    WillChangeNote(doc, c, r);
    OptionLine(doc, c, r).append(tags::Synchronize).append(*id);
    NoteChanged(session, c, r);
    return *id;
}

GridRefresh ToggleSyncList(Session& session, Cell at) {
    const int c = at.category, r = at.row;
    if (c < 1 || c > kMaxCategories || r < 1 || r > kMaxRows) return {};
    EnsureCell(session, c, r);
    // Leaving the group clears only the ID and the note keeps its text. Joining without an ID
    // starts a new group holding this note alone.
    if (LineHas(session.doc, c, r, tags::Synchronize))
        ClearSyncId(session.doc, c, r);
    else
        JoinSyncGroup(session, c, r, std::nullopt);
    GridRefresh out = CellChanged(session, at);
    out.grid = true;
    return out;
}

GridRefresh SyncWith(Session& session, Cell at) {
    TessaryDocument& doc = session.doc;
    const int c = at.category, r = at.row;
    if (c < 1 || c > kMaxCategories || r < 1 || r > kMaxRows) return {};
    const std::string& text = doc.NoteText(c, r);
    // An empty note, or one holding only CR LF, is overwritten without asking. Answering anything
    // other than Yes to either question ends the command with nothing changed.
    if (!text.empty() && text != "\r\n" &&
        session.ui.Confirm("This note is not empty.  Overwrite it?", Buttons::YesNo) != Answer::Yes)
        return {};
    if (GridNoteExists(doc, c, r) && LineHas(doc, c, r, tags::Synchronize) &&
        session.ui.Confirm("This note is already synced.  Reassign it?", Buttons::YesNo) !=
            Answer::Yes)
        return {};
    const std::optional<Cell> chosen =
        ChooseNote(session, " Synchronize from...", TaggedNotes(session, tags::Synchronize, at));
    if (!chosen) return {};
    const std::string id = GetSyncId(doc, chosen->category, chosen->row);
    // EnsureCell runs only after a note is chosen, so cancelling the chooser creates no cell.
    EnsureCell(session, c, r);
    JoinSyncGroup(session, c, r, id);
    GridRefresh out = CellChanged(session, at);
    out.selectNote = true;
    // The note's text is now the group's, so the editor and the counts are refreshed.
    out.updateCount = true;
    return out;
}

GridRefresh SynchroNoteizeOutbox(Session& session) {
    TessaryDocument& doc = session.doc;
    std::vector<Cell> fresh;
    bool already = false;
    // Every category is scanned from the last down. Already tagged notes are left alone, and the
    // message is shown once for all of them.
    for (int c = kMaxCategories; c >= 1; --c)
        for (int r = EntryCount(doc, c) - 1; r >= 1; --r) {
            if (!LineHas(doc, c, r, tags::Outbox)) continue;
            if (LineHas(doc, c, r, tags::Synchronize))
                already = true;
            else
                fresh.push_back({c, r});
        }
    if (already)
        session.ui.Message(
            "Some outboxed notes are already SynchroNotes.\r\nThey will be left as they are.");
    if (fresh.empty()) return {};
    // One batch gives a distinct new ID to each untagged note, paired by index with `fresh`.
    const std::vector<std::string> ids = NewSyncIds(session, fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        const Cell& cell = fresh[i];
        WillChangeNote(doc, cell.category, cell.row);
        OptionLine(doc, cell.category, cell.row).append(tags::Synchronize).append(ids[i]);
        NoteChanged(session, cell.category, cell.row);
    }
    MarkDocumentChanged(session);
    GridRefresh out;
    out.acted = true;
    out.grid = true;
    out.refillGridBox = true;
    return out;
}

GridRefresh DeSynchroNoteizeOutbox(Session& session) {
    if (session.ui.Confirm("Really desynchronize notes?", Buttons::YesNo) != Answer::Yes) return {};
    TessaryDocument& doc = session.doc;
    bool any = false;
    for (int c = 1; c <= kMaxCategories; ++c)
        for (int r = 1; r < EntryCount(doc, c); ++r)
            if (LineHas(doc, c, r, tags::Outbox) && LineHas(doc, c, r, tags::Synchronize)) {
                ClearSyncId(doc, c, r);
                NoteChanged(session, c, r);
                any = true;
            }
    // Nothing to untag gives an empty refresh even though the user said Yes. The notes that leave
    // their groups keep their current text.
    if (!any) return {};
    MarkDocumentChanged(session);
    GridRefresh out;
    out.acted = true;
    out.grid = true;
    out.refillGridBox = true;
    return out;
}

} // namespace tessary
