// Find Notes on the million-note synthetic document against `grep -c -i` over the same
// file, measured side by side in one run:
//   find_bench [PATH] [RUNS]   (default /tmp/tessary-synthetic.tyx, generated when missing; 3)
// For a term found often and one found nowhere: grep's time, the first Find Notes after
// opening (which converts the rich notes to plain text) with the threads it chooses and
// with one, and a later Find Notes (from the kept plain texts); the window's document count
// after opening (which fills the plain texts) and the first Find Notes after it; then
// bounded mode with three terms against the slowest of them alone, and `tessary-cli find`
// less `tessary-cli check` (the read). Milliseconds of the wall clock and of the processors
// (all threads; on a busy machine the fairer comparison), medians of RUNS.
#include "args.h"
#include "core/find/findnotes.h"
#include "core/model/plaintexts.h"
#include "core/model/quiet_uiport.h"
#include "core/model/session.h"
#include "core/model/sums.h"
#include "core/storage/tyx.h"
#include "synthetic.h"
#include "timing.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace tessary;
using bench::Median;
using bench::WallMs;

namespace {

// Processor time of the whole process (every thread), in milliseconds.
double ProcessMs() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Times in milliseconds: of the wall clock, and of the processors (all threads).
struct Times {
    double wall = 0, cpu = 0;
};

// Runs a program with its output into a scratch file (not /dev/null, which grep takes as
// a sign to stop at the first match).
Times RunProgram(const std::vector<std::string>& argv) {
    const double start = WallMs();
    const pid_t pid = ::fork();
    if (pid == 0) {
        char scratch[] = "/tmp/find_bench_outXXXXXX";
        const int out = ::mkstemp(scratch);
        ::unlink(scratch);
        ::dup2(out, 1);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    return {WallMs() - start, (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                                  (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3};
}

std::string SelfDir() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    const std::string self(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
    return self.substr(0, self.rfind('/'));
}

struct Run {
    Times ms;
    std::size_t found = 0;
};

Run Find(Session& session, const std::string& text, bool bounded, bool cold, int threads) {
    if (cold) PlainTextsOf(session).Clear();
    FindRequest request;
    request.text = text;
    request.bounded = bounded;
    request.threads = threads;
    const double start = WallMs(), cpu = ProcessMs();
    const FindNotesResult result = FindNotes(session, request, false);
    return {{WallMs() - start, ProcessMs() - cpu}, result.found.size()};
}

} // namespace

int main(int argc, char** argv) {
    if (auto status = bench::CheckArguments(argc, argv, "find_bench [PATH] [RUNS]", 2))
        return *status;
    const std::string path = argc > 1 ? argv[1] : "/tmp/tessary-synthetic.tyx";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        std::printf("generating %s ...\n", path.c_str());
        if (bench::WriteSyntheticDocument(path, 1000, 1000) == 0) return 1;
    }
    QuietUiPort port;
    Session session(port);
    if (ReadTyxFile(session, path, 1) != 0) return 1;
    const std::string cli = SelfDir() + "/../cli/tessary-cli";
    RunProgram({"grep", "-c", "-i", "garden", path}); // the file into the page cache

    std::vector<double> check, checkCpu;
    for (int i = 0; i < runs; ++i) {
        const Times t = RunProgram({cli, "check", path});
        check.push_back(t.wall);
        checkCpu.push_back(t.cpu);
    }
    const Times read{Median(check), Median(checkCpu)};

    // Wall-clock time and processor time (in parentheses) of each.
    auto line = [](const char* what, const std::vector<Times>& times, const Times* against) {
        std::vector<double> wall, cpu;
        for (const Times& t : times) {
            wall.push_back(t.wall);
            cpu.push_back(t.cpu);
        }
        std::printf("  %-30s %8.1f ms (cpu %8.1f ms)", what, Median(wall), Median(cpu));
        if (against)
            std::printf("  = %.2fx (cpu %.2fx)", Median(wall) / against->wall,
                        Median(cpu) / against->cpu);
        std::printf("\n");
        return Times{Median(wall), Median(cpu)};
    };
    const char* const terms[] = {"garden", "xylophone"};
    for (const char* term : terms) {
        std::vector<Times> grep, cold, coldOne, warm, cliFind, counted, afterCount;
        std::size_t found = 0;
        for (int i = 0; i < runs; ++i) {
            grep.push_back(RunProgram({"grep", "-c", "-i", term, path}));
            const Run first = Find(session, term, false, true, 0);
            cold.push_back(first.ms);
            found = first.found;
            coldOne.push_back(Find(session, term, false, true, 1).ms);
            // The window counts the document after opening it, which fills the plain texts.
            PlainTextsOf(session).Clear();
            for (int c = 1; c <= kMaxCategories; ++c)
                CategoryTextChanged(session.doc, c);
            const double countStart = WallMs(), countCpu = ProcessMs();
            TessaryCountCaption(session);
            counted.push_back({WallMs() - countStart, ProcessMs() - countCpu});
            afterCount.push_back(Find(session, term, false, false, 0).ms);
            warm.push_back(Find(session, term, false, false, 0).ms);
            const Times t = RunProgram({cli, "find", path, term});
            cliFind.push_back({t.wall - read.wall, t.cpu - read.cpu});
        }
        std::printf("\"%s\" (%zu notes found)\n", term, found);
        const Times g = line("grep -c -i:", grep, nullptr);
        line("first Find Notes (goal <= 2x):", cold, &g);
        line("first, one thread:", coldOne, &g);
        line("later Find Notes:", warm, &g);
        line("document count after opening:", counted, nullptr);
        line("first Find Notes after it:", afterCount, &g);
        line("tessary-cli find less check:", cliFind, &g);
        std::fflush(stdout);
    }

    const char* const three[] = {"garden", "river", "letter"};
    double slowestSingle = 0;
    for (const char* term : three) {
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i)
            ms.push_back(Find(session, term, false, false, 1).ms.cpu);
        slowestSingle = std::max(slowestSingle, Median(ms));
    }
    std::vector<double> bounded;
    std::size_t found = 0;
    for (int i = 0; i < runs; ++i) {
        const Run run = Find(session, "garden, river, letter", true, false, 1);
        bounded.push_back(run.ms.cpu);
        found = run.found;
    }
    std::printf("bounded \"garden, river, letter\" (%zu found), one thread: cpu %.1f ms; slowest "
                "single term cpu %.1f ms  (goal: no slower)\n",
                found, Median(bounded), slowestSingle);
    std::printf("plain texts kept: %zu rich notes, %.1f MB\n", PlainTextsOf(session).Entries(),
                static_cast<double>(PlainTextsOf(session).Bytes()) / 1e6);
    return 0;
}
