#include "core/model/navigator.h"

#include "core/model/broadcasters.h"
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
