// Plain-text extraction speed on a large document in the shape a rich-edit control writes,
// and the same extraction by unrtf (when installed) for comparison.
//
//   rtf_plain_bench [megabytes=24] [--keep FILE]
//
// Prints MB/s of PlainText1252 (best of ten runs, in the CPU time of its one thread and in wall
// clock time), the model reader and the
// writer for reference, the time unrtf --text takes on the same file, the speed ratio, and how
// far the words of the two agree.
#include "args.h"
#include "core/rtf/plain.h"
#include "core/rtf/reader.h"
#include "core/rtf/writer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A small deterministic generator, so every run measures the same bytes.
struct Lcg {
    std::uint64_t s = 0x9E3779B97F4A7C15ull;
    std::uint32_t Next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return std::uint32_t(s >> 33);
    }
    std::uint32_t Below(std::uint32_t n) { return Next() % n; }
};

const char* const kWords[] = {
    "the",     "notes",   "organiser", "keeps",    "every",   "idea",    "in",
    "a",       "grid",    "of",        "columns",  "and",     "rows",    "while",
    "meeting", "agenda",  "Tuesday",   "deadline", "project", "budget",  "review",
    "draft",   "chapter", "quarterly", "summary",  "follow",  "up",      "with",
    "client",  "about",   "invoice",   "number",   "pages",   "written", "today",
};

// Words with characters beyond ASCII, as a rich-edit control writes them.
const char* const kSpecialWords[] = {
    "caf\\'e9",       "na\\'efve",        "\\'bbquoted\\'ab", "price \\'8012",
    "r\\'e9sum\\'e9", "\\u1046?\\u1047?", "\\u8364?5",        "\\'93smart\\'94",
};

std::string Generate(std::size_t bytes) {
    Lcg rng;
    std::string out =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Courier "
        "New;}{\\f1\\fswiss\\fprq2\\fcharset0 Arial;}}\r\n{\\colortbl "
        ";\\red255\\green0\\blue0;\\red0\\green128\\blue0;}\r\n\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    out.reserve(bytes + 4096);
    while (out.size() < bytes) {
        std::uint32_t words = 5 + rng.Below(60);
        if (rng.Below(10) == 0) out += "\\pard\\qc ";
        if (rng.Below(10) == 0) out += "\\pard\\fi-360\\li720 ";
        for (std::uint32_t w = 0; w < words; ++w) {
            std::uint32_t r = rng.Below(100);
            if (r < 4) {
                out += "\\b ";
                out += kWords[rng.Below(std::size(kWords))];
                out += "\\b0  ";
            } else if (r < 7) {
                out += "\\i ";
                out += kWords[rng.Below(std::size(kWords))];
                out += "\\i0  ";
            } else if (r < 9) {
                out += "\\cf1\\f1\\fs24 ";
                out += kWords[rng.Below(std::size(kWords))];
                out += "\\cf0\\f0\\fs20  ";
            } else if (r < 12) {
                out += kSpecialWords[rng.Below(std::size(kSpecialWords))];
                out += ' ';
            } else if (r < 13) {
                out += "\\tab ";
            } else {
                out += kWords[rng.Below(std::size(kWords))];
                out += ' ';
            }
        }
        out += rng.Below(3) == 0 ? "\\line " : "";
        out += "end.\r\n\\par ";
    }
    out += "}\r\n";
    return out;
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        std::size_t b = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i > b) words.push_back(text.substr(b, i - b));
    }
    return words;
}

// Words of `a` matched in order in `b`: walks both, and after a mismatch resynchronises on
// the nearest place where a few words agree again.
std::size_t MatchedWords(const std::vector<std::string_view>& a,
                         const std::vector<std::string_view>& b) {
    constexpr std::size_t kWindow = 64, kRun = 3;
    auto agree = [&](std::size_t i, std::size_t j) {
        for (std::size_t k = 0; k < kRun; ++k)
            if (i + k >= a.size() || j + k >= b.size() || a[i + k] != b[j + k]) return false;
        return true;
    };
    std::size_t i = 0, j = 0, matched = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i] == b[j]) {
            ++matched, ++i, ++j;
            continue;
        }
        bool found = false;
        for (std::size_t d = 1; d < kWindow && !found; ++d)
            for (std::size_t di = 0; di <= d && !found; ++di)
                if (agree(i + di, j + d - di)) {
                    i += di;
                    j += d - di;
                    found = true;
                }
        if (!found) ++i, ++j;
    }
    return matched;
}

// CPU time of this thread: what the work costs on one core, however busy the machine is.
double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Runs unrtf --text on a file; returns its output and the CPU time it used, or false if it
// cannot run.
bool RunUnrtf(const std::string& path, std::string& output, double& cpuSeconds) {
    int pipefd[2];
    if (pipe(pipefd) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"unrtf", "--text", path.c_str(), nullptr};
    pid_t pid;
    int rc = posix_spawnp(&pid, "unrtf", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        return false;
    }
    char buf[1 << 16];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0)
        output.append(buf, std::size_t(n));
    close(pipefd[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (auto status = tessary::bench::CheckArguments(
            argc, argv, "rtf_plain_bench [MEGABYTES] [--keep FILE]", 1, {"--keep"}))
        return *status;
    std::size_t megabytes = 24;
    std::string keep;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc)
            keep = argv[++i];
        else
            megabytes = std::max<std::size_t>(1, std::strtoul(argv[i], nullptr, 10));
    }
    std::string rtf = Generate(megabytes << 20);
    double mb = double(rtf.size()) / (1 << 20);
    std::printf("input: %.1f MB of rich-edit style RTF\n", mb);

    std::string plain;
    double best = 1e9, bestCpu = 1e9;
    for (int run = 0; run < 10; ++run) {
        auto t0 = Clock::now();
        double c0 = CpuSeconds();
        plain = tessary::rtf::PlainText1252(rtf);
        bestCpu = std::min(bestCpu, CpuSeconds() - c0);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    std::printf("PlainText1252: %.0f MB/s of CPU time (%.3f s; goal: 200 MB/s), %.0f MB/s wall "
                "clock; %zu bytes of text\n",
                mb / bestCpu, bestCpu, mb / best, plain.size());

    // The model reader and the writer on the same input, for reference (no goal).
    auto t0 = Clock::now();
    tessary::rtf::RichText model = tessary::rtf::ReadRtf(rtf);
    double readSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    t0 = Clock::now();
    std::string written = tessary::rtf::WriteRtf(model);
    double writeSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    std::printf("ReadRtf (model): %.3f s, %.0f MB/s; WriteRtf: %.3f s, %.0f MB/s written\n",
                readSeconds, mb / readSeconds, writeSeconds,
                double(written.size()) / (1 << 20) / writeSeconds);

    std::string path =
        keep.empty() ? "/tmp/rtf_plain_bench_" + std::to_string(getpid()) + ".rtf" : keep;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(rtf.data(), 1, rtf.size(), f);
        std::fclose(f);
    }
    std::string unrtf;
    double unrtfCpu = 0;
    bool ran = RunUnrtf(path, unrtf, unrtfCpu);
    if (keep.empty()) std::remove(path.c_str());
    if (!ran) {
        std::printf("unrtf: not available, no comparison\n");
        return 0;
    }
    std::printf("unrtf --text: %.3f s of CPU time, %.1f MB/s; we are %.1fx faster (goal: 20x)\n",
                unrtfCpu, mb / unrtfCpu, unrtfCpu / bestCpu);

    // unrtf writes a header of its own, then the text in Windows-1252 like ours.
    const std::string& ours = plain;
    std::size_t body = unrtf.find("-----------------\n");
    std::string_view theirs(unrtf);
    if (body != std::string::npos) theirs.remove_prefix(body + 18);
    auto a = Words(ours), b = Words(theirs);
    std::size_t matched = MatchedWords(a, b);
    std::printf("words: ours %zu, unrtf %zu, matched in order %zu (%.2f%% of ours)\n", a.size(),
                b.size(), matched, a.empty() ? 100.0 : 100.0 * double(matched) / double(a.size()));
    return 0;
}
