#include "core/model/navigator.h"

#include "core/model/broadcasters.h"
#include "core/model/cellref.h"
#include "core/model/navigation.h"
#include "core/model/options.h"
#include "core/model/plaintext.h"

#include <algorithm>

namespace tessary {

bool PassesGridFilter(Session& session, int index, int c, int r) {
    TessaryDocument& doc = session.doc;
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
        return IsRtf(text) ? MakePlain(text).size() >= 10001 : text.size() >= 10001;
    case 10:
    case 11:
    case 12:
    case 13:
        return GetNoteClass(doc, c, r) == index - 9;
    default:
        return false;
    }
}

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
    for (int c = 1; c <= last; ++c) {
        const int count = static_cast<int>(session.doc.CategoryNotes[c].size());
        for (int r = 0; r < count; ++r) {
            if (!PassesGridFilter(session, index, c, r)) continue;
            entries.push_back(
                {sorted ? MakePlain(session.doc.CategoryNotes[c][r].text, 64) : std::string(" "),
                 MakeCellRef(c, r)});
        }
    }
    if (sorted)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& x, const auto& y) { return ListTextLess(x.text, y.text); });
    return entries;
}

namespace {

constexpr std::size_t kEntryChars = 256;

std::string OneLine(std::string_view text) {
    return DisplayLineUtf8(MakeDisplayPlain(text, 4 * kEntryChars), kEntryChars);
}

std::string_view Trimmed(std::string_view s) {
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
    if (view == Index(GridView::ReceivingNotes)) {
        std::string text = " " + OneLine(doc.Name(c)) + ":" + std::to_string(r) + " ";
        const std::optional<Cell> from = ReceivedFrom(session, c, r);
        if (!from) return text + "(broken link)";
        const std::string plain =
            MakeDisplayPlain(doc.NoteText(from->category, from->row), 4 * kEntryChars);
        return text + DisplayLineUtf8(Trimmed(plain), kEntryChars);
    }
    std::string text = " " + OneLine(doc.NoteText(c, r));
    if (view != Index(GridView::Categories) && session.settings.ShowCatsInGridBox)
        text = " " + OneLine(doc.Name(c)) + ":" + text;
    return text;
}

bool GridEntryBold(const Session& session, std::int32_t tag) {
    return CellRow(tag) == 0 && session.view.GridChooserIndex != Index(GridView::Categories);
}

GridJump GridBoxJump(const Session& session, std::int32_t tag) {
    GridJump jump;
    jump.category = CellCategory(tag);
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
        jump.columnChange = jump.category != session.view.CurrentCol;
        break;
    case GridView::SynchroNotes:
        jump.columnChange = true;
        break;
    default:
        break;
    }
    return jump;
}

std::string EditorEntryText(Session& session, int item, const ListEntry& entry) {
    const TessaryDocument& doc = session.doc;
    const auto at = [item](const StringList& list) {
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
        if (!GetReceiverId(session.doc, c, r).empty()) {
            std::string text = " " + std::to_string(r) + "\xBB ";
            const std::optional<Cell> from = ReceivedFrom(session, c, r);
            if (!from) return text + "\xBB" + "broken connection";
            return text + MakePlain(doc.NoteText(from->category, from->row), kEntryChars);
        }
        const bool synchro = !GetSyncId(session.doc, c, r).empty();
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

} // namespace tessary
