// The statistics report on the million-note document:
//   statistics_bench [PATH] [RUNS]
// Generates the synthetic document (1000 categories x 1000 notes, every third note rich
// text) at PATH when it is missing and reads it, then reports:
//   - the first document count after loading (it converts every rich-text note);
//   - the report on a thread that has not met the rich texts yet (as the first thing the
//     user asks for after loading);
//   - the report after the counts (the median of RUNS).
#include "args.h"
#include "core/model/counts.h"
#include "core/model/quiet_uiport.h"
#include "core/model/statistics.h"
#include "core/storage/tyx.h"
#include "core/text/win1252.h"
#include "synthetic.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace tessary;
using Clock = std::chrono::steady_clock;

namespace {

template <class Work> double Seconds(Work&& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (auto status =
            tessary::bench::CheckArguments(argc, argv, "statistics_bench [PATH] [RUNS]", 2))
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
    session.doc.TYFileName = path;
    const double read = Seconds([&] {
        if (ReadTyxFile(session, path, 1) != 0) std::exit(1);
    });
    std::printf("%s read in %.2f s\n", path.c_str(), read);

    std::string caption;
    session.settings.TessaryCountFmt = 1;
    const double firstCount = Seconds([&] { caption = TessaryCountCaption(session); });
    std::printf("first document count after loading  %8.1f ms   %s\n", firstCount * 1e3,
                text::Win1252ToUtf8(caption).c_str());

    // Each thread remembers rich texts of its own: a fresh one has met none.
    std::string report;
    double cold = 0;
    std::thread([&] {
        cold = Seconds([&] { report = StatisticsReport(session, std::nullopt); });
    }).join();
    std::printf("report, rich texts not met before   %8.1f ms   %.2fx the first count\n",
                cold * 1e3, cold / firstCount);

    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(Seconds([&] { report = StatisticsReport(session, std::nullopt); }));
    std::sort(times.begin(), times.end());
    std::printf("report after the counts (median)    %8.1f ms\n", times[times.size() / 2] * 1e3);
    const std::size_t line = report.find("Tessary:");
    std::printf("%s\n",
                text::Win1252ToUtf8(report.substr(line, report.find('\r', line) - line)).c_str());
    return 0;
}
