// Duplicating and moving a large Outbox:
//   outbox_bench [CATEGORIES] [NOTES]
// Builds a document of CATEGORIES x NOTES notes in memory (every third note rich text, as
// the synthetic document has them; default 1000 x 1000), puts an Outbox of 2,500, 5,000,
// 10,000 and 20,000 notes spread evenly over the document, and reports the time of
// duplicating it to row 1 of the last category and of moving it there. The times should
// grow with the Outbox, not with its square.
#include "args.h"
#include "core/model/options.h"
#include "core/model/quiet_uiport.h"
#include "core/organise/outbox.h"
#include "synthetic.h"
#include "timing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace tessary;

namespace {

void Build(Session& session, int categories, int notes) {
    std::uint64_t rng = 0x9E3779B97F4A7C15ull;
    TessaryDocument& doc = session.doc;
    for (int c = 1; c <= kMaxCategories; ++c) {
        doc.CategoryNotes[c].clear();
        doc.OptionLines[c].clear();
    }
    for (int c = 1; c <= categories; ++c) {
        doc.CategoryNotes[c].push_back({"Category " + std::to_string(c), 0});
        doc.OptionLines[c].push_back(" ");
        for (int r = 1; r <= notes; ++r) {
            doc.CategoryNotes[c].push_back(
                {r % 3 == 0 ? bench::RtfNote(rng) : bench::Words(rng, 20), 0});
            doc.OptionLines[c].push_back(" ");
        }
    }
    session.view.GridColCount = categories + 1;
    session.view.GridRowCount = notes + 1;
}

// Marks `count` notes spread evenly over the document.
void MarkOutbox(Session& session, int categories, int notes, int count) {
    const long long total = static_cast<long long>(categories) * notes;
    const long long step = std::max<long long>(1, total / count);
    for (long long i = 0, marked = 0; i < total && marked < count; i += step, ++marked)
        AddToOutbox(session.doc, 1 + static_cast<int>(i / notes), 1 + static_cast<int>(i % notes));
}

} // namespace

int main(int argc, char** argv) {
    if (auto status = bench::CheckArguments(argc, argv, "outbox_bench [CATEGORIES] [NOTES]", 2))
        return *status;
    const int categories = std::clamp(argc > 1 ? std::atoi(argv[1]) : 1000, 2, kMaxCategories);
    const int notes = std::clamp(argc > 2 ? std::atoi(argv[2]) : 1000, 10, 30000);
    QuietUiPort port(false);
    Session session(port);
    session.settings.OutboxOnDupe = 2; // keep the Outbox, keep the copies in it
    session.settings.DupesOnDupe = 1;
    session.settings.OutboxOnMove = 2;
    std::printf("%d categories x %d notes\n%-28s %10s %10s\n", categories, notes, "outboxed notes",
                "cpu ms", "wall ms");
    for (const int count : {2500, 5000, 10000, 20000}) {
        for (const bool move : {false, true}) {
            Build(session, categories, notes);
            MarkOutbox(session, categories, notes, count);
            const double cpu = bench::ThreadMs(), wall = bench::WallMs();
            const GridRefresh out = PlaceOutboxHere(session, {categories, 1}, move);
            const double cpuMs = bench::ThreadMs() - cpu, wallMs = bench::WallMs() - wall;
            if (!out.acted || session.doc.RowCount(categories) < notes + count) {
                std::fprintf(stderr, "the Outbox was not placed\n");
                return 1;
            }
            std::printf("%6d, %-20s %10.1f %10.1f\n", count, move ? "move" : "duplicate", cpuMs,
                        wallMs);
        }
    }
    return 0;
}
