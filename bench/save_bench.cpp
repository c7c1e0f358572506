// Saving the million-note synthetic document safely, against writing the same bytes
// to a file and flushing them to the disk.
//
//   save_bench [runs=5] [folder]
//
// The folder (default: a new one under $TMPDIR or /tmp) must be on the disk whose speed is
// of interest. Each run times SaveDocumentSafely over the previous save (write a new file,
// flush it, rename it over the old one, flush the folder) and, in the same run, a plain
// write of the saved bytes to a new file with fsync. Prints every run, the medians, their
// ratio and whether it is within the goal of 2. Each timed part starts after a sync(), so
// that neither pays for the other's write-back. The load average is printed too: on a
// machine busy with other work the figures scatter.
#include "args.h"
#include "core/model/quiet_uiport.h"
#include "core/model/session.h"
#include "core/storage/save.h"
#include "core/storage/tyx.h"
#include "synthetic.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace tessary;

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool ReadFile(const std::string& path, std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    std::fclose(f);
    return true;
}

// The baseline: the same bytes into a new file, flushed to the disk.
bool WriteWithFsync(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::size_t chunk = 1 << 20;
    for (std::size_t at = 0; at < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + at, std::min(chunk, bytes.size() - at));
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        at += static_cast<std::size_t>(n);
    }
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// Processor time of this process (user and system), in seconds.
double CpuSeconds() {
    struct rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double LoadAverage() {
    double load[1] = {0};
    return ::getloadavg(load, 1) == 1 ? load[0] : -1;
}

} // namespace

int main(int argc, char** argv) {
    if (auto status = tessary::bench::CheckArguments(argc, argv, "save_bench [RUNS] [FOLDER]", 2))
        return *status;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::string folder;
    bool ownFolder = false;
    if (argc > 2) {
        folder = argv[2];
    } else {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/save-bench-XXXXXX";
        if (!::mkdtemp(templ.data())) {
            std::perror("mkdtemp");
            return 1;
        }
        folder = templ;
        ownFolder = true;
    }
    const std::string source = folder + "/synthetic.tyx";
    const std::string saved = folder + "/saved.tyx";
    const std::string plain = folder + "/plain.tyx";

    auto start = Clock::now();
    const std::uint64_t generated = bench::WriteSyntheticDocument(source, 1000, 1000);
    if (generated == 0) {
        std::fprintf(stderr, "cannot write %s\n", source.c_str());
        return 1;
    }
    std::printf("synthetic document: 1000 categories x 1000 notes, %.1f MB (%.1f s)\n",
                generated / 1e6, Since(start));

    QuietUiPort port;
    auto* session = new Session(port); // not freed: exit does it faster
    start = Clock::now();
    if (ReadTyxFile(*session, source, 1) != 0) {
        std::fprintf(stderr, "cannot read %s\n", source.c_str());
        return 1;
    }
    std::printf("read: %.2f s\n", Since(start));
    ::unlink(source.c_str());

    // A first save puts the document in place, so every timed save replaces one.
    if (!SaveDocumentSafely(*session, saved)) return 1;
    std::string bytes;
    if (!ReadFile(saved, bytes)) return 1;
    std::printf("saved document: %.1f MB\n", bytes.size() / 1e6);

    std::vector<double> safe, baseline, safeCpu, baselineCpu;
    std::printf("run   SaveDocumentSafely (cpu)   write+fsync (cpu)   ratio   load\n");
    for (int i = 0; i < runs; ++i) {
        // Alternate the order, so that neither always runs on a cache the other warmed.
        double s = 0, b = 0, sc = 0, bc = 0;
        for (int k = 0; k < 2; ++k) {
            // Each starts on a quiet disk: no write-back or freeing of blocks left over
            // from the other one is charged to it.
            ::sync();
            if ((k == 0) == (i % 2 == 0)) {
                start = Clock::now();
                const double cpu = CpuSeconds();
                if (!SaveDocumentSafely(*session, saved)) return 1;
                s = Since(start);
                sc = CpuSeconds() - cpu;
            } else {
                ::unlink(plain.c_str());
                ::sync();
                start = Clock::now();
                const double cpu = CpuSeconds();
                if (!WriteWithFsync(plain, bytes)) {
                    std::perror("write");
                    return 1;
                }
                b = Since(start);
                bc = CpuSeconds() - cpu;
            }
        }
        safe.push_back(s);
        baseline.push_back(b);
        safeCpu.push_back(sc);
        baselineCpu.push_back(bc);
        std::printf("%3d   %9.3f s (%5.3f)   %7.3f s (%5.3f)   %5.2f   %4.1f\n", i + 1, s, sc, b,
                    bc, s / b, LoadAverage());
        std::fflush(stdout);
    }
    const double ms = Median(safe), mb = Median(baseline);
    std::printf("median processor time: SaveDocumentSafely %.3f s, write+fsync %.3f s\n",
                Median(safeCpu), Median(baselineCpu));
    std::printf("median: SaveDocumentSafely %.3f s (%.0f MB/s), write+fsync %.3f s (%.0f MB/s); "
                "ratio %.2f (goal: at most 2) %s\n",
                ms, bytes.size() / 1e6 / ms, mb, bytes.size() / 1e6 / mb, ms / mb,
                ms <= 2 * mb ? "MET" : "NOT MET");

    ::unlink(saved.c_str());
    ::unlink(plain.c_str());
    if (ownFolder) ::rmdir(folder.c_str());
    std::fflush(stdout);
    ::_exit(ms <= 2 * mb ? 0 : 2);
}
