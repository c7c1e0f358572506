/*
 * Builds the contents of the two navigator lists from the document: which cells pass each grid
 * view's filter, how entries read, and where a click jumps. GridBoxTags scans categories 1 to the
 * last column, testing row 0 with CategoryPasses and each note with NotePasses, then optionally
 * sorts by a plain-text key. RefillGridBox and GridEntryText turn those tags into list entries and
 * display text. Views that test only option lines walk that list alone and prefetch ahead, never
 * reading note text. RefillEditorBox lists the editor navigator's pages, and EditorEntryText
 * renders the pages fed by the document.
 */
#include "core/model/navigator.h"

#include "core/model/broadcasters.h"
#include "core/model/cellref.h"
#include "core/model/navigation.h"
#include "core/model/options.h"
#include "core/model/plaintext.h"

#include <algorithm>
#include <deque>

namespace tessary {

namespace {

// The option line of (c, r) as it stands: an option list shorter than the category
// reads as empty lines, and nothing grows it.
std::string_view OptionsAt(const TessaryDocument& doc, int c, int r) {
    // Only the row is checked here; c indexes OptionLines directly, so it must already be a valid
    // category.
    const StringList& lines = doc.OptionLines[static_cast<std::size_t>(c)];
    return static_cast<std::size_t>(r) < lines.size() ? std::string_view(lines[r])
                                                      : std::string_view();
}

bool Carries(std::string_view line, std::string_view tag) {
    // The size test is only a quick exit; find alone decides.
    return line.size() >= tag.size() && line.find(tag) != std::string_view::npos;
}

// Whether the first `tag` of the line is followed by an ID (as GetBroadcasterId and its
// kin read it: at least one character after the tag).
bool CarriesId(std::string_view line, std::string_view tag) {
    if (line.size() <= tag.size()) return false;
    // Only the first occurrence counts: a line ending right after that tag gives at + tag.size()
    // == size and is false; one more character makes it true.
    const std::size_t at = line.find(tag);
    return at != std::string_view::npos && at + tag.size() < line.size();
}

int ClassOf(std::string_view line) {
    if (line.size() < tags::Class.size()) return 0;
    const std::size_t at = line.find(tags::Class);
    if (at == std::string_view::npos) return 0;
    // Up to two characters after the first class tag are read as the class; with no tag the class
    // is 0, which matches none of the class views, since they need 1 to 4.
    return ParseLeadingInt(line.substr(at + tags::Class.size(), 2));
}

// Plain text never holds more characters than two per byte of its rich text (a
// paragraph mark is two characters from at least one byte; everything else is at most
// one character per byte), so shorter rich text need not be converted at all.
constexpr std::size_t kBigNote = 10001;

bool IsBigNote(std::string_view text) {
    // Plain text is big at 10001 bytes or more. Rich text under 5001 bytes (5000 × 2 = 10000 <
    // 10001) is never big and is not converted; longer rich text is converted with a cap of
    // kBigNote, so conversion stops at the threshold.
    if (!IsRtf(text)) return text.size() >= kBigNote;
    if (text.size() * 2 < kBigNote) return false;
    return MakePlain(text, kBigNote).size() >= kBigNote;
}

// Whether note (c, r), r >= 1, passes note view `index` (2 .. 13 but the Outbox's and the
// bookmarks' category entries).
bool NotePasses(const TessaryDocument& doc, int index, int c, int r) {
    // The note is bound before the switch, so r must index an existing entry in category c even
    // for views that never read it.
    const Entry& note = doc.CategoryNotes[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
    switch (index) {
    case 1:
        return Carries(OptionsAt(doc, c, r), tags::Bookmark);
    case 2:
        return Carries(OptionsAt(doc, c, r), tags::Outbox);
    case 3:
        // Found Notes passes any note whose entry tag is 1 or more.
        return note.tag >= 1;
    case 4:
        return CarriesId(OptionsAt(doc, c, r), tags::Broadcaster);
    case 5:
        return CarriesId(OptionsAt(doc, c, r), tags::Receiver);
    case 6:
        return CarriesId(OptionsAt(doc, c, r), tags::Synchronize);
    case 7:
        return IsRtf(note.text);
    case 8:
        return !IsRtf(note.text);
    case 9:
        return IsBigNote(note.text);
    case 10:
    case 11:
    case 12:
    case 13:
        // Class views 10 to 13 map to classes 1 to 4: index 12 needs class 3.
        return ClassOf(OptionsAt(doc, c, r)) == index - 9;
    default:
        return false;
    }
}

bool CategoryPasses(const TessaryDocument& doc, int index, int c) {
    switch (index) {
    // Only the Categories, Bookmarks and Outbox views can list a category row; Categories lists
    // every category.
    case 0:
        return true;
    case 1:
        return Carries(OptionsAt(doc, c, 0), tags::Bookmark);
    case 2:
        return Carries(OptionsAt(doc, c, 0), tags::Outbox);
    default:
        return false;
    }
}

// The scans read the first bytes of every string they pass: asking for those of a string
// a few rows ahead lets the memory fetch many at once instead of one after the other.
constexpr int kAhead = 8;

inline void Prefetch(const std::string& s) {
    __builtin_prefetch(s.data());
}

// The views whose test reads only the option line: their scan walks the option list and
// never touches the notes.
bool ReadsOptionsOnly(int index) {
    // The indices follow GridView: Bookmarks, Outbox, the three link views and the four class
    // views.
    return index == 1 || index == 2 || (index >= 4 && index <= 6) || (index >= 10 && index <= 13);
}

} // namespace

bool PassesGridFilter(Session& session, int index, int c, int r) {
    const TessaryDocument& doc = session.doc;
    // Out-of-range cells and empty categories fail instead of being indexed; row 0 is the category
    // entry itself.
    if (c < 1 || c > kMaxCategories || r < 0 || r > doc.RowCount(c) ||
        doc.CategoryNotes[static_cast<std::size_t>(c)].empty())
        return false;
    return r == 0 ? CategoryPasses(doc, index, c) : NotePasses(doc, index, c, r);
}

bool ListTextLess(std::string_view a, std::string_view b) {
    // Only ASCII A to Z fold to lower case; every other byte, accented Windows-1252 letters
    // included, compares by value, and a prefix sorts before the longer string.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lx = static_cast<unsigned char>(x), ly = static_cast<unsigned char>(y);
        if (lx >= 'A' && lx <= 'Z') lx += 32;
        if (ly >= 'A' && ly <= 'Z') ly += 32;
        return lx < ly;
    });
}

std::vector<std::int32_t> GridBoxTags(Session& session) {
    std::vector<std::int32_t> tags;
    const TessaryDocument& doc = session.doc;
    const int index = session.view.GridChooserIndex;
    // An out-of-range chooser index yields an empty list.
    if (index < 0 || index >= kGridViewCount) return tags;
    const int last = std::min(session.LastColumn(), kMaxCategories);
    const bool optionsOnly = ReadsOptionsOnly(index);
    for (int c = 1; c <= last; ++c) {
        const int entries = static_cast<int>(doc.CategoryNotes[static_cast<std::size_t>(c)].size());
        // A category with no entries is unused and yields neither its row nor its notes.
        if (entries == 0) continue;
        if (CategoryPasses(doc, index, c)) tags.push_back(MakeCellRef(c, 0));
        // The Categories view lists category rows only.
        if (index == 0) continue;
        if (optionsOnly) {
            // Rows without an option line carry no tag.
            const StringList& options = doc.OptionLines[static_cast<std::size_t>(c)];
            // Notes past the end of the option list carry no tag, so the scan stops at the shorter
            // of the two lists.
            const int rows = std::min(entries, static_cast<int>(options.size()));
            for (int r = 1; r < rows; ++r) {
                if (r + kAhead < rows) Prefetch(options[static_cast<std::size_t>(r + kAhead)]);
                const std::string& line = options[static_cast<std::size_t>(r)];
                // Lines shorter than three characters, such as the single-space placeholder, are
                // skipped before NotePasses runs.
                if (line.size() >= 3 && NotePasses(doc, index, c, r))
                    tags.push_back(MakeCellRef(c, r));
            }
            continue;
        }
        const TaggedList& notes = doc.CategoryNotes[static_cast<std::size_t>(c)];
        for (int r = 1; r < entries; ++r) {
            // Found Notes reads only the entry tag, so its note text is not prefetched.
            if (index != 3 && r + kAhead < entries)
                Prefetch(notes[static_cast<std::size_t>(r + kAhead)].text);
            if (NotePasses(doc, index, c, r)) tags.push_back(MakeCellRef(c, r));
        }
    }
    // Nothing to sort with the setting off or with fewer than two entries.
    if (!session.settings.GridBoxSorted || tags.size() < 2) return tags;
    // The sort key is the first 64 characters of the plain text: plain notes are read in
    // place, rich ones converted once each.
    struct Keyed {
        std::string_view key;
        std::int32_t tag;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(tags.size());
    // A deque, because emplace_back never moves earlier elements, so string_views into converted
    // keys stay valid as more are added.
    std::deque<std::string> converted;
    for (const std::int32_t tag : tags) {
        const std::string& text = doc.NoteText(CellCategory(tag), CellRow(tag));
        // Plain keys view the note text in place, so the document must not change until the sort
        // is done.
        std::string_view key = text;
        if (IsRtf(text))
            key = converted.emplace_back(MakePlain(text, kSortKeyChars));
        else
            key = key.substr(0, kSortKeyChars);
        keyed.push_back({key, tag});
    }
    // stable_sort keeps scan order among equal keys: two notes sharing their first 64 characters
    // stay in category and row order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& x, const Keyed& y) { return ListTextLess(x.key, y.key); });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        tags[i] = keyed[i].tag;
    return tags;
}

std::vector<ListEntry> RefillGridBox(Session& session) {
    std::vector<ListEntry> entries;
    const bool sorted = session.settings.GridBoxSorted;
    // GridBoxTags returns tags only, so each key is converted again here for the entry text.
    for (const std::int32_t tag : GridBoxTags(session))
        entries.push_back({sorted ? MakePlain(session.doc.NoteText(CellCategory(tag), CellRow(tag)),
                                              kSortKeyChars)
                                  : std::string(" "),
                           tag});
    return entries;
}

namespace {

constexpr std::size_t kEntryChars = 256;

std::string OneLine(std::string_view text) {
    // Conversion stops at 4 × 256 = 1024 characters before DisplayLineUtf8 cuts the line to 256.
    return DisplayLineUtf8(MakeDisplayPlain(text, 4 * kEntryChars), kEntryChars);
}

std::string_view Trimmed(std::string_view s) {
    // Any byte at or below the space counts as blank, so CR, LF and other control characters are
    // trimmed too.
    const auto blank = [](char ch) { return static_cast<unsigned char>(ch) <= ' '; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::string GridEntryText(Session& session, std::int32_t tag) {
    const int c = CellCategory(tag), r = CellRow(tag);
    const TessaryDocument& doc = session.doc;
    const int view = session.view.GridChooserIndex;
    // A receiving note reads as its own place, "name:row ", followed by the text of the
    // broadcaster it receives from.
    if (view == Index(GridView::ReceivingNotes)) {
        std::string text = " " + OneLine(doc.Name(c)) + ":" + std::to_string(r) + " ";
        const std::optional<Cell> from = ReceivedFrom(session, c, r);
        if (!from) return text + "(broken link)";
        const std::string plain =
            MakeDisplayPlain(doc.NoteText(from->category, from->row), 4 * kEntryChars);
        return text + DisplayLineUtf8(Trimmed(plain), kEntryChars);
    }
    std::string text = " " + OneLine(doc.NoteText(c, r));
    // The category prefix is never added in the Categories view.
    if (view != Index(GridView::Categories) && session.settings.ShowCatsInGridBox)
        text = " " + OneLine(doc.Name(c)) + ":" + text;
    return text;
}

bool GridEntryBold(const Session& session, std::int32_t tag) {
    // Row 0 is a whole category; in the Categories view every entry is one, so none is drawn bold.
    return CellRow(tag) == 0 && session.view.GridChooserIndex != Index(GridView::Categories);
}

GridJump GridBoxJump(const Session& session, std::int32_t tag) {
    GridJump jump;
    jump.category = CellCategory(tag);
    // A category entry, row 0, jumps to row 1.
    jump.row = std::max(CellRow(tag), 1);
    switch (static_cast<GridView>(session.view.GridChooserIndex)) {
    case GridView::Categories:
    case GridView::Bookmarks:
        jump.columnChange = true;
        break;
    case GridView::Outbox:
    case GridView::FoundNotes:
    case GridView::BroadcastingNotes:
        jump.columnChange = false;
        break;
    case GridView::ReceivingNotes:
        // Receiving Notes changes column only when the receiver lies in another category than the
        // current one.
        jump.columnChange = jump.category != session.view.CurrentCol;
        break;
    case GridView::SynchroNotes:
        jump.columnChange = true;
        break;
    // Every other view leaves columnChange empty, so the editor's flag stays as it is.
    default:
        break;
    }
    return jump;
}

std::string EditorEntryText(Session& session, int item, const ListEntry& entry) {
    const TessaryDocument& doc = session.doc;
    const auto at = [item](const StringList& list) {
        // An item outside the list reads as a single space.
        return item >= 0 && static_cast<std::size_t>(item) < list.size()
                   ? " " + list[static_cast<std::size_t>(item)]
                   : std::string(" ");
    };
    switch (static_cast<EditorPage>(session.view.EditorChooserIndex)) {
    case EditorPage::BoilerplateText:
        return at(doc.BoilerplateList);
    case EditorPage::Special:
        return entry.text;
    case EditorPage::Keywords:
        return at(doc.KeywordList);
    case EditorPage::NotesInCategory: {
        const int c = CellCategory(entry.tag), r = CellRow(entry.tag);
        // A receiver reads as its row, a marker byte and its broadcaster's plain text; with no
        // broadcaster found, a second marker and "broken connection" follow instead.
        if (!GetReceiverId(session.doc, c, r).empty()) {
            std::string text = " " + std::to_string(r) + "\xBB ";
            const std::optional<Cell> from = ReceivedFrom(session, c, r);
            if (!from) return text + "\xBB" + "broken connection";
            return text + MakePlain(doc.NoteText(from->category, from->row), kEntryChars);
        }
        const bool synchro = !GetSyncId(session.doc, c, r).empty();
        // A synchronised note starts with a marker byte in place of the leading space.
        std::string text = (synchro ? "\xA7" : " ") + std::to_string(r) + ": ";
        for (char ch : MakePlain(doc.NoteText(c, r), kEntryChars))
            text += ch == '\n' ? '\xAE' : ch == '\r' ? '\xA9' : ch;
        return text;
    }
    default:
        return entry.text;
    }
}

std::vector<ListEntry> RefillEditorBox(Session& session) {
    std::vector<ListEntry> entries;
    const TessaryDocument& doc = session.doc;
    switch (session.view.EditorChooserIndex) {
    case 0: {
        // One entry per editor line, tagged from 0; without an editor the page is empty.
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
        // An invalid current column gives no entries; otherwise rows 1 to RowCount are each tagged
        // with their cell.
        if (c >= 1 && c <= kMaxCategories)
            for (int r = 1; r <= doc.RowCount(c); ++r)
                entries.push_back({" ", MakeCellRef(c, r)});
        break;
    }
    default:
        // Page 6, the scratchpad, and any other index give an empty list.
        break;
    }
    return entries;
}

} // namespace tessary
