#include "core/model/broadcasters.h"

#include "core/model/history.h"
#include "core/model/options.h"

#include <algorithm>
#include <iterator>
#include <system_error>
#include <thread>

namespace tessary {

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
                if (line.find('[') == std::string::npos) continue;
                while (clearCoEditorMarks && line.find(tags::CoEditor) != std::string::npos)
                    ClearCoEditorMark(doc, c, r);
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
    if (notes >= 200000) {
        std::size_t seen = 0;
        for (split = last; split >= 1 && seen < notes / 2; --split)
            seen += static_cast<std::size_t>(doc.RowCount(split));
    }
    std::thread second;
    if (split > 0) {
        try {
            second = std::thread([&] { scan(last, split + 1, high); });
        } catch (const std::system_error&) {
            split = 0;
        }
    }
    scan(split > 0 ? split : last, 1, low);
    if (second.joinable()) second.join();
    doc.BroadcasterList = std::move(high);
    doc.BroadcasterList.insert(doc.BroadcasterList.end(), std::make_move_iterator(low.begin()),
                               std::make_move_iterator(low.end()));
    session.view.BroadcasterListChanged = false;
}

} // namespace

void RebuildBroadcasterList(Session& session) {
    ScanOptionLines(session, false);
}

void PrepareOptionLinesAfterOpen(Session& session) {
    // A co-editor binding does not outlive the session that made it. Part of opening:
    // not recorded for undo (the scan runs on two threads).
    const HistoryPause opening(session.doc);
    ScanOptionLines(session, true);
}

const Entry* FindBroadcaster(const TessaryDocument& doc, std::string_view id) {
    for (const Entry& e : doc.BroadcasterList)
        if (e.text == id) return &e;
    return nullptr;
}

std::optional<Cell> ReceivedFrom(Session& session, int c, int r) {
    TessaryDocument& doc = session.doc;
    auto holdsNote = [&doc](int col, int row) {
        return col >= 1 && col <= kMaxCategories && row >= 1 &&
               static_cast<std::size_t>(row) < doc.CategoryNotes[col].size();
    };
    if (!holdsNote(c, r)) return std::nullopt;
    const std::string id = GetReceiverId(doc, c, r);
    if (id.empty()) return std::nullopt;
    if (session.view.BroadcasterListChanged) RebuildBroadcasterList(session);
    const Entry* b = FindBroadcaster(doc, id);
    if (!b || !holdsNote(CellCategory(b->tag), CellRow(b->tag))) return std::nullopt;
    return Cell{CellCategory(b->tag), CellRow(b->tag)};
}

} // namespace tessary
