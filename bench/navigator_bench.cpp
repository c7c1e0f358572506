// Filling the grid navigator's list for each view:
//   navigator_bench [CATEGORIES] [NOTES]
// Builds a document of CATEGORIES x NOTES notes in memory (every third note rich text, as
// the synthetic document has them; default 1000 x 1000) with one note in a thousand
// bookmarked, outboxed, found and classified, and one in five thousand broadcasting,
// receiving and synchronised; reports the time of filling the list for every view (the
// scan that gives the entries' tags, which is all a refill does), then again (the second
// pass shows what is left once the derived data are cached; with its processor time, which
// a busy machine does not inflate), the time of making the
// texts of a screenful of 60 entries, which the list does only as it draws them, and for
// comparison the time of making every entry's text, which a list that fills its texts at
// each refill would spend.
#include "args.h"
#include "core/model/navigation.h"
#include "core/model/navigator.h"
#include "core/model/options.h"
#include "core/model/quiet_uiport.h"
#include "synthetic.h"
#include "timing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace tessary;

namespace {

// Keeps the drawn texts from being optimised away.
volatile std::size_t sink = 0;

std::string Id(long long i) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%08llx", i);
    return buf;
}

void Build(Session& session, int categories, int notes) {
    std::uint64_t rng = 0x9E3779B97F4A7C15ull;
    TessaryDocument& doc = session.doc;
    long long i = 0;
    for (int c = 1; c <= categories; ++c) {
        doc.CategoryNotes[c].push_back({"Category " + std::to_string(c), 0});
        doc.OptionLines[c].push_back(" ");
        for (int r = 1; r <= notes; ++r, ++i) {
            doc.CategoryNotes[c].push_back(
                {r % 3 == 0 ? bench::RtfNote(rng) : bench::Words(rng, 20), i % 1000 == 7 ? 1 : 0});
            std::string options = " ";
            if (i % 1000 == 1) options += "[B]";
            if (i % 1000 == 2) options += "[S]";
            if (i % 1000 == 3) options += "[Class]0" + std::to_string(1 + i / 1000 % 4);
            if (i % 5000 == 4) options += "[Broadcaster]" + Id(i);
            if (i % 5000 == 5) options += "[Receiver]" + Id(i - 1);
            if (i % 5000 == 6) options += "[Synchronize]" + Id(i / 10000);
            doc.OptionLines[c].push_back(options);
        }
    }
    session.view.GridColCount = categories + 1;
    session.view.GridRowCount = notes + 1;
    session.view.BroadcasterListChanged = true;
}

} // namespace

int main(int argc, char** argv) {
    if (auto status = bench::CheckArguments(argc, argv, "navigator_bench [CATEGORIES] [NOTES]", 2))
        return *status;
    const int categories = std::clamp(argc > 1 ? std::atoi(argv[1]) : 1000, 1, kMaxCategories);
    const int notes = std::clamp(argc > 2 ? std::atoi(argv[2]) : 1000, 10, 30000);
    QuietUiPort port(false);
    Session session(port);
    Build(session, categories, notes);
    std::printf("%d categories x %d notes\n%-20s %8s %10s %10s %8s %12s %14s\n", categories, notes,
                "view", "entries", "first ms", "again ms", "cpu ms", "draw 60 ms", "all texts ms");
    for (int view = 0; view < kGridViewCount; ++view) {
        session.view.GridChooserIndex = view;
        double ms[2] = {}, cpu = 0;
        std::vector<std::int32_t> tags;
        for (double& m : ms) {
            const double wall = bench::WallMs(), thread = bench::ThreadMs();
            tags = GridBoxTags(session);
            m = bench::WallMs() - wall;
            cpu = bench::ThreadMs() - thread;
        }
        const double wall = bench::WallMs();
        std::size_t chars = 0;
        for (std::size_t i = 0; i < std::min<std::size_t>(tags.size(), 60); ++i)
            chars += GridEntryText(session, tags[i]).size();
        const double draw = bench::WallMs() - wall;
        const double allStart = bench::WallMs();
        for (const std::int32_t tag : tags)
            chars += GridEntryText(session, tag).size();
        const double all = bench::WallMs() - allStart;
        std::printf("%-20s %8zu %10.1f %10.1f %8.1f %12.2f %14.1f\n",
                    std::string(kGridViewLabels[static_cast<std::size_t>(view)]).c_str(),
                    tags.size(), ms[0], ms[1], cpu, draw, all);
        sink = chars;
    }
    return 0;
}
