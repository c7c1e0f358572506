// Reader and writer of the single-file format against the machine's own speed:
//   tyx_bench [PATH] [RUNS]
// Generates the million-note synthetic document at PATH when it is missing, then
// reports (medians of RUNS):
//   - `tessary-cli check PATH` against `wc -l PATH` (both from the page cache), and the
//     peak memory of the check against the file's size;
//   - writing the loaded document with fsync against writing the same bytes with fsync.
#include "args.h"
#include "core/model/quiet_uiport.h"
#include "core/model/session.h"
#include "core/storage/tyx.h"
#include "core/storage/write_document.h"
#include "synthetic.h"
#include "timing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace tessary;
using bench::Median;
using Clock = std::chrono::steady_clock;

namespace {

// Runs a program with its output thrown away; seconds taken and peak memory in KiB.
std::pair<double, long> RunProgram(const std::vector<std::string>& argv) {
    // The clock starts before fork, so the time covers process creation and exec as well as the
    // program's work.
    auto start = Clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        // Only standard output is discarded; standard error stays, so the child's messages still
        // show.
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        // execvp needs a null-terminated array. The path is searched, so "wc" needs no folder. If
        // exec fails, the child ends with 127, which the parent reports as a failure.
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // A failing program is only reported; its time and memory are still returned and counted.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s failed\n", argv[0].c_str());
    return {seconds, usage.ru_maxrss};
}

// The baseline writes in chunks of at most 1 MiB, and a short write ends the loop. The time
// includes open, fsync and close.
double WriteWithFsync(const std::string& path, const std::string& bytes) {
    auto start = Clock::now();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (size_t done = 0; done < bytes.size();) {
        size_t chunk = std::min<size_t>(1 << 20, bytes.size() - done);
        ssize_t n = ::write(fd, bytes.data() + done, chunk);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string SelfDir() {
    char buf[4096];
    // readlink adds no terminator, so n bounds the string. If readlink fails, the string is empty
    // and so is the folder.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string self(buf, n > 0 ? static_cast<size_t>(n) : 0);
    return self.substr(0, self.rfind('/'));
}

} // namespace

int main(int argc, char** argv) {
    if (auto status = tessary::bench::CheckArguments(argc, argv, "tyx_bench [PATH] [RUNS]", 2))
        return *status;
    const std::string path = argc > 1 ? argv[1] : "/tmp/tessary-synthetic.tyx";
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    struct stat st {};
    // The document is generated only when PATH is missing, then stat is called again so st_size
    // holds the new file's size.
    if (::stat(path.c_str(), &st) != 0) {
        std::printf("generating %s ...\n", path.c_str());
        if (bench::WriteSyntheticDocument(path, 1000, 1000) == 0) return 1;
        ::stat(path.c_str(), &st);
    }
    const double mb = static_cast<double>(st.st_size) / 1e6;
    // The command-line program is found next to this binary's folder; for example,
    // /b/bench/tyx_bench gives /b/bench/../cli/tessary-cli.
    const std::string cli = SelfDir() + "/../cli/tessary-cli";

    // Warm the page cache.
    RunProgram({"wc", "-l", path});
    std::vector<double> wc, check;
    long peakKiB = 0;
    // wc and check alternate within each run. Times are medians, but memory is the largest peak
    // over all runs.
    for (int i = 0; i < runs; ++i) {
        wc.push_back(RunProgram({"wc", "-l", path}).first);
        auto [seconds, kib] = RunProgram({cli, "check", path});
        check.push_back(seconds);
        peakKiB = std::max(peakKiB, kib);
    }
    const double wcMedian = Median(wc), checkMedian = Median(check);
    std::printf("file: %.1f MB\n", mb);
    std::printf("wc -l:             %7.3f s  (%.0f MB/s)\n", wcMedian, mb / wcMedian);
    std::printf("tessary-cli check: %7.3f s  (%.0f MB/s)  = %.2fx wc -l  (goal <= 5x)\n",
                checkMedian, mb / checkMedian, checkMedian / wcMedian);
    // KiB times 1024 over 1e6 gives decimal MB. For example, a 100 MB file has a goal of 250 MB.
    std::printf("peak memory:       %7.1f MB  (goal < 2 x file + 50 MB = %.1f MB)\n",
                static_cast<double>(peakKiB) * 1024 / 1e6, 2 * mb + 50);

    // Writing.
    QuietUiPort port;
    Session session(port);
    // The document is read once and written again on each run.
    if (ReadTyxFile(session, path, 1) != 0) return 1;
    const std::string out = path + ".bench-out.tyx", raw = path + ".bench-raw";
    std::vector<double> write, plain;
    // There are fewer write runs than read runs: runs 5 gives 3 and runs 1 gives 1. At least one
    // always runs.
    for (int i = 0; i < std::max(1, runs / 2 + 1); ++i) {
        auto start = Clock::now();
        // The written file is opened again and flushed within the timed span, so the fsync is
        // charged to WriteDocument.
        if (!WriteDocument(session, out, false, -1)) return 1;
        int fd = ::open(out.c_str(), O_RDONLY);
        ::fsync(fd);
        ::close(fd);
        write.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        // The output is read back outside both timings, so the baseline writes exactly the bytes
        // the writer produced.
        std::ifstream in(out, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        plain.push_back(WriteWithFsync(raw, bytes));
    }
    const double writeMedian = Median(write), plainMedian = Median(plain);
    std::printf("write + fsync:     %7.3f s\n", writeMedian);
    std::printf("raw write + fsync: %7.3f s  -> %.2fx  (goal <= 2x)\n", plainMedian,
                writeMedian / plainMedian);
    ::unlink(out.c_str());
    ::unlink(raw.c_str());
    return 0;
}
