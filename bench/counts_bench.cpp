// The document count and the category header counts on the million-note document:
//   counts_bench [PATH] [RUNS]
// Generates the synthetic document (1000 categories x 1000 notes, every third note rich
// text) at PATH when it is missing, reads it, then reports medians of RUNS for:
//   - the document count caption in each mode (words under both counting methods);
//   - all 1000 category word totals computed afresh (a cold cache, or the progress bars),
//     and all 1000 header badges from a filled cache;
//   - all 1000 header badges in characters and in notes mode;
//   - where the time goes: plain text of the rich-text notes, counting alone.
// The first document count converts every rich-text note into the session's plain texts,
// so later counts (and Find Notes) do not.
#include "args.h"
#include "core/model/counts.h"
#include "core/model/operations.h"
#include "core/model/quiet_uiport.h"
#include "core/storage/tyx.h"
#include "synthetic.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace tessary;
using Clock = std::chrono::steady_clock;

namespace {

// Wall time and the CPU time of the process (every thread: the first count converts on
// two): on a machine shared with other work the CPU time is the steadier figure.
struct Time {
    double wall = 0, cpu = 0;
};

double CpuSeconds() {
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

Time Measure(const std::function<void()>& work) {
    const auto start = Clock::now();
    const double cpu = CpuSeconds();
    work();
    return {std::chrono::duration<double>(Clock::now() - start).count(), CpuSeconds() - cpu};
}

// The run with the median CPU time.
Time Median(int runs, const std::function<void()>& work) {
    std::vector<Time> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(Measure(work));
    std::sort(times.begin(), times.end(), [](Time a, Time b) { return a.cpu < b.cpu; });
    return times[times.size() / 2];
}

void Report(const char* what, Time t, const std::string& result) {
    std::printf("%-46s %8.1f %8.1f   %s\n", what, t.cpu * 1e3, t.wall * 1e3, result.c_str());
}

// Keeps results alive so that the work is not optimised away.
std::size_t gSink = 0;

} // namespace

int main(int argc, char** argv) {
    if (auto status = tessary::bench::CheckArguments(argc, argv, "counts_bench [PATH] [RUNS]", 2))
        return *status;
    const std::string path = argc > 1 ? argv[1] : "/tmp/tessary-synthetic.tyx";
    const int runs = std::max(1, argc > 2 ? std::atoi(argv[2]) : 3);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        std::printf("generating %s ...\n", path.c_str());
        if (bench::WriteSyntheticDocument(path, 1000, 1000) == 0) return 1;
    }
    QuietUiPort port;
    Session session(port);
    const double read = Measure([&] {
                            if (ReadTyxFile(session, path, 1) != 0) std::exit(1);
                        }).wall;
    TessaryDocument& doc = session.doc;
    std::size_t notes = 0, rich = 0;
    for (int c = 1; c <= kMaxCategories; ++c)
        for (int r = 1; r <= doc.RowCount(c); ++r) {
            ++notes;
            if (IsRtf(doc.NoteText(c, r))) ++rich;
        }
    std::printf("%s: %zu notes (%zu rich text), %d grid columns, read in %.2f s, %d run(s)\n",
                path.c_str(), notes, rich, session.view.GridColCount, read, runs);
    Settings& settings = session.settings;
    std::string result;

    std::printf("\n%-46s %8s %8s\n", "document count caption (TessaryCountCaption)", "cpu ms",
                "wall ms");
    struct Mode {
        const char* name;
        int mode, method;
    } modes[] = {
        {"  words, Printer's Rule", 1, kPrintersRule},
        {"  words, Space-Tab-Return", 1, kSpaceTabReturn},
        {"  characters", 2, kPrintersRule},
        {"  notes", 3, kPrintersRule},
    };
    // The first count converts every rich-text note; later ones find them remembered.
    settings.TessaryCountFmt = 1;
    const Time cold = Measure([&] { result = TessaryCountCaption(session); });
    Report("  words, Printer's Rule, first count", cold, result);
    for (const auto& m : modes) {
        settings.TessaryCountFmt = m.mode;
        settings.WordCountMethod = m.method;
        // Every category counted again (the rich texts' plain facts are remembered).
        const Time t = Median(runs, [&] {
            for (int c = 1; c <= kMaxCategories; ++c)
                CategoryTextChanged(doc, c);
            result = TessaryCountCaption(session);
        });
        Report(m.name, t, result);
    }
    // What a store costs: one category counted again, the others' counts kept.
    settings.TessaryCountFmt = 1;
    settings.WordCountMethod = kPrintersRule;
    TessaryCountCaption(session);
    const Time one = Median(runs, [&] {
        CategoryTextChanged(doc, 500);
        result = TessaryCountCaption(session);
    });
    Report("  words, after a note of one category changed", one, result);

    std::printf("\ncategory header badges, all 1000 categories\n");
    settings.WordCountMethod = kPrintersRule;
    settings.CatCountFmt = 1;
    ClearCategoryWordTotals(doc);
    Time t = Median(runs, [&] {
        std::int64_t sum = 0;
        for (int c = 1; c <= kMaxCategories; ++c)
            sum += CategoryWordTotal(session, c);
        result = "sum " + FormatCount(sum) + " words";
    });
    Report("  word totals afresh (CategoryWordTotal)", t, result);
    ClearCategoryWordTotals(doc);
    t = Measure([&] {
        for (int c = 1; c <= kMaxCategories; ++c)
            gSink += HeaderCountBadge(session, c).size();
    });
    Report("  words badges, empty cache (first paint)", t, HeaderCountBadge(session, 1));
    t = Median(runs, [&] {
        for (int c = 1; c <= kMaxCategories; ++c)
            gSink += HeaderCountBadge(session, c).size();
    });
    Report("  words badges, filled cache (repaint)", t, HeaderCountBadge(session, 1));
    settings.CatCountFmt = 2;
    t = Median(runs, [&] {
        for (int c = 1; c <= kMaxCategories; ++c)
            gSink += HeaderCountBadge(session, c).size();
    });
    Report("  characters badges (not cached)", t, HeaderCountBadge(session, 1));
    settings.CatCountFmt = 3;
    t = Median(runs, [&] {
        for (int c = 1; c <= kMaxCategories; ++c)
            gSink += HeaderCountBadge(session, c).size();
    });
    Report("  notes badges", t, HeaderCountBadge(session, 1));

    std::printf("\nwhere the time goes (all notes)\n");
    t = Median(runs, [&] {
        for (int c = 1; c <= kMaxCategories; ++c)
            for (int r = 1; r <= doc.RowCount(c); ++r)
                if (IsRtf(doc.NoteText(c, r))) gSink += MakePlain(doc.NoteText(c, r)).size();
    });
    Report("  plain text of the rich-text notes", t, std::to_string(rich) + " notes");
    t = Median(runs, [&] {
        for (int c = 1; c <= kMaxCategories; ++c)
            for (int r = 1; r <= doc.RowCount(c); ++r)
                if (IsRtf(doc.NoteText(c, r))) gSink += MakePlain(doc.NoteText(c, r), 1).size();
    });
    Report("  first plain character of the rich notes", t, "");
    std::vector<std::string> plains;
    plains.reserve(notes);
    for (int c = 1; c <= kMaxCategories; ++c)
        for (int r = 1; r <= doc.RowCount(c); ++r)
            plains.push_back(CountedNoteText(doc, c, r));
    for (int method : {kPrintersRule, kSpaceTabReturn}) {
        std::int64_t words = 0;
        t = Median(runs, [&] {
            words = 0;
            for (const auto& p : plains)
                words += CountWords(p, method);
        });
        Report(method == kPrintersRule ? "  CountWords of plain texts, Printer's Rule"
                                       : "  CountWords of plain texts, Space-Tab-Return",
               t, FormatCount(words) + " words");
    }
    return gSink == 0 ? 1 : 0;
}
