/*
 * Builds lists of cells from the document and lets the user pick from them through the session's
 * UiPort. PopEntries walks each in-use category up to the last column, capped at kMaxCategories.
 * It fills a PickList with a display line of each matching cell, tagged with its CellRef, and
 * flags category and bookmark lists for sorting. PickCell then sorts if flagged, shows the list,
 * returns the chosen cell and empties the list for reuse. PickTexts lets several strings be picked
 * and joins them.
 */
#include "core/organise/picker.h"

#include "core/model/cellref.h"
#include "core/model/options.h"
#include "core/model/plaintext.h"
#include "core/text/win1252.h"

#include <algorithm>

namespace tessary {

namespace {

// Length limit for the display line of each entry, passed to DisplayLine.
constexpr std::size_t kPickChars = 256;

// Strips leading and trailing bytes at or below space, so control characters go too; "  a b\t"
// gives "a b".
std::string Trimmed(std::string_view s) {
    const auto blank = [](char ch) { return static_cast<unsigned char>(ch) <= ' '; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

} // namespace

void AddPickEntry(Session& session, PickList& list, int c, int r) {
    list.entries.push_back(
        {DisplayLine(MakePlain(session.doc.NoteText(c, r)), kPickChars, true, true),
         MakeCellRef(c, r)});
}

PickList PopEntries(Session& session, PopKind kind) {
    PickList list;
    TessaryDocument& doc = session.doc;
    // The walk never passes kMaxCategories, even when the session reports a later column.
    const int last = std::min(session.LastColumn(), kMaxCategories);
    for (int c = 1; c <= last; ++c) {
        if (!doc.InUse(c)) continue;
        const int rows = doc.RowCount(c);
        switch (kind) {
        case PopKind::Categories:
            AddPickEntry(session, list, c, 0);
            break;
        case PopKind::Bookmarks:
            // Bookmark and Outbox lists start at row 0, so category rows can appear; the remaining
            // kinds list notes only, from row 1.
            for (int r = 0; r <= rows; ++r)
                if (IsBookmarked(doc, c, r)) AddPickEntry(session, list, c, r);
            break;
        case PopKind::Outbox:
            for (int r = 0; r <= rows; ++r)
                if (IsOutboxed(doc, c, r)) AddPickEntry(session, list, c, r);
            break;
        case PopKind::FoundNotes:
            for (int r = 1; r <= rows; ++r)
                if (doc.CategoryNotes[c][static_cast<std::size_t>(r)].tag >= 1)
                    AddPickEntry(session, list, c, r);
            break;
        case PopKind::Broadcasters:
            for (int r = 1; r <= rows; ++r)
                if (!GetBroadcasterId(doc, c, r).empty()) AddPickEntry(session, list, c, r);
            break;
        case PopKind::Receivers:
            for (int r = 1; r <= rows; ++r)
                if (!GetReceiverId(doc, c, r).empty()) AddPickEntry(session, list, c, r);
            break;
        case PopKind::SynchroNotes:
            for (int r = 1; r <= rows; ++r)
                if (!GetSyncId(doc, c, r).empty()) AddPickEntry(session, list, c, r);
            break;
        }
    }
    // PickCell resets this flag after use, so it never carries over to the next list.
    list.sorted = kind == PopKind::Categories || kind == PopKind::Bookmarks;
    return list;
}

bool PickJumps(std::string_view caption) {
    // An empty caption counts as jumping; only a leading space turns it off.
    return caption.empty() || caption.front() != ' ';
}

CellRef PickCell(Session& session, PickList& list, std::string_view caption) {
    // An empty list gives -1 after the message, with no sort and no dialog.
    if (list.entries.empty()) {
        session.ui.Message("Nothing to show!");
        list.sorted = false;
        return -1;
    }
    if (list.sorted)
        std::stable_sort(
            list.entries.begin(), list.entries.end(),
            [](const ListEntry& a, const ListEntry& b) { return ListTextLess(a.text, b.text); });
    int preselect = 0;
    // For captions beginning "Trans", the entry matching the last-used category is preselected.
    // The name goes through the same DisplayLine call so the texts compare alike. With no match,
    // the first entry stays preselected.
    if (caption.substr(0, 5) == "Trans") {
        const std::string last =
            DisplayLine(session.view.LastUsedCategoryName, kPickChars, true, true);
        for (std::size_t i = 0; i < list.entries.size(); ++i)
            if (list.entries[i].text == last) {
                preselect = static_cast<int>(i);
                break;
            }
    }
    std::vector<std::string> shown;
    shown.reserve(list.entries.size());
    // Entries stay in Windows-1252; only the copies shown are converted to UTF-8.
    for (const ListEntry& e : list.entries)
        shown.push_back(text::Win1252ToUtf8(e.text));
    const std::vector<int> chosen = session.ui.Pick(caption, shown, false, preselect);
    CellRef ref = -1;
    // A cancel, an empty answer or an index out of range leaves ref at -1.
    if (!chosen.empty() && chosen.front() >= 0 &&
        static_cast<std::size_t>(chosen.front()) < list.entries.size())
        ref = list.entries[static_cast<std::size_t>(chosen.front())].tag;
    // The caller's list is emptied and unflagged here so the next PopEntries starts fresh.
    list.entries.clear();
    list.sorted = false;
    return ref;
}

std::string PickTexts(Session& session, std::string_view what, const StringList& list) {
    std::vector<std::string> shown;
    shown.reserve(list.size());
    for (const std::string& s : list)
        shown.push_back(text::Win1252ToUtf8(s));
    std::string joined;
    // Multiple selection is on; indices out of range are skipped. Picks are joined by single
    // spaces in the order Pick returns them, then trimmed.
    for (const int i : session.ui.Pick("Insert " + std::string(what), shown, true, 0)) {
        if (i < 0 || static_cast<std::size_t>(i) >= list.size()) continue;
        if (!joined.empty()) joined += ' ';
        joined += list[static_cast<std::size_t>(i)];
    }
    return Trimmed(joined);
}

} // namespace tessary
