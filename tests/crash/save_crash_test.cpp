// Kills a process in the middle of saving a document, again and again, and checks that
// the document on the disk is always the complete old or the complete new version.
//
// The child saves with SaveDocumentSafely; the parent sends SIGKILL after a random delay
// spread over the time a whole save takes (measured first), so the kills fall before,
// during and after the write of the new file, its flush and its rename.
#include "core/storage/save.h"
#include "core/storage/tyx.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

using namespace tessary;
using test::ScriptedPort;
using test::TempDir;
using test::WriteAll;
namespace fs = std::filesystem;

namespace {

constexpr int kKills = 200;

// A document of a few megabytes; `seed` makes the versions differ in every note.
void FillDocument(TessaryDocument& doc, unsigned seed) {
    std::mt19937 rng(seed);
    static const char* const words[] = {"note", "grid",  "river",  "letter",  "caf\xe9",
                                        "plan", "draft", "summer", "quietly", "between"};
    for (int c = 1; c <= 10; ++c) {
        doc.CategoryNotes[c].push_back(
            {"Category " + std::to_string(c) + " v" + std::to_string(seed), 0});
        doc.OptionLines[c].push_back("");
        for (int r = 1; r <= 1200; ++r) {
            std::string text;
            const int count = 20 + static_cast<int>(rng() % 30);
            for (int w = 0; w < count; ++w) {
                if (w) text += (rng() % 10 == 0) ? "\r\n" : " ";
                text += words[rng() % 10];
            }
            doc.CategoryNotes[c].push_back({std::move(text), 0});
            doc.OptionLines[c].push_back(rng() % 7 == 0 ? "[B]" : "");
        }
    }
}

struct Version {
    ScriptedPort port;
    Session session{port};
    std::string bytes; // what a complete save of this version puts on the disk
};

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The whole file, read with plain system calls (the test reads it 200 times).
std::string ReadFile(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char buffer[1 << 16];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return bytes;
}

// Saves `version` to `path` in a child process and kills it `delay` seconds after the
// save began (never when negative). True when the child was killed before it finished.
// `elapsed` receives the time from the start of the save to the end of the child.
bool SaveInChild(Version& version, const std::string& path, double delay,
                 double* elapsed = nullptr) {
    int ready[2];
    if (::pipe(ready) != 0) {
        ADD_FAILURE() << "pipe failed";
        return false;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return false;
    }
    if (pid == 0) {
        // The clock starts when the save does, not when the process does.
        ::close(ready[0]);
        const char go = 1;
        if (::write(ready[1], &go, 1) != 1) ::_exit(2);
        ::close(ready[1]);
        const bool ok = SaveDocumentSafely(version.session, path) && !version.port.messages.size();
        ::_exit(ok ? 0 : 1);
    }
    ::close(ready[1]);
    char go = 0;
    while (::read(ready[0], &go, 1) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    const auto began = std::chrono::steady_clock::now();
    if (delay >= 0) {
        struct timespec ts;
        ts.tv_sec = static_cast<time_t>(delay);
        ts.tv_nsec = static_cast<long>((delay - static_cast<double>(ts.tv_sec)) * 1e9);
        while (::clock_nanosleep(CLOCK_MONOTONIC, 0, &ts, &ts) == EINTR) {
        }
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (elapsed) *elapsed = Seconds(std::chrono::steady_clock::now() - began);
    if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the save in the child failed";
        return false;
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(SaveCrash, KilledSaveLeavesTheWholeOldOrTheWholeNewDocument) {
    TempDir dir;
    const std::string path = dir.File("doc.tyx");
    Version versions[2];
    for (int v = 0; v < 2; ++v) {
        FillDocument(versions[v].session.doc, 1000 + v);
        versions[v].session.view.GridColCount = 99;
        // The bytes of a complete save, made the same way.
        const std::string reference = dir.File("reference.tyx");
        ASSERT_TRUE(SaveDocumentSafely(versions[v].session, reference));
        versions[v].bytes = ReadFile(reference);
        fs::remove(reference);
    }
    ASSERT_NE(versions[0].bytes, versions[1].bytes);
    ASSERT_GT(versions[0].bytes.size(), 2u << 20);

    // The document starts as version 0; how long a whole save takes, in a child.
    int current = 0;
    ASSERT_FALSE(SaveInChild(versions[0], path, -1));
    ASSERT_EQ(ReadFile(path), versions[0].bytes);
    std::vector<double> durations;
    for (int i = 0; i < 3; ++i) {
        double elapsed = 0;
        ASSERT_FALSE(SaveInChild(versions[current], path, -1, &elapsed));
        durations.push_back(elapsed);
    }
    std::sort(durations.begin(), durations.end());
    const double saveTime = durations[1];

    std::mt19937 rng(12345);
    // Half of the kills anywhere in the save, half towards its end, where the new file is
    // flushed and renamed into place.
    std::uniform_real_distribution<double> anywhere(0.0, saveTime * 1.1);
    std::uniform_real_distribution<double> late(saveTime * 0.7, saveTime * 1.1);
    auto when = [&](std::mt19937& g) { return g() % 2 ? anywhere(g) : late(g); };
    int keptOld = 0, becameNew = 0, finished = 0, leftovers = 0, torn = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kKills; ++i) {
        const int other = 1 - current;
        const bool killed = SaveInChild(versions[other], path, when(rng));
        if (!killed) ++finished;
        const std::string onDisk = ReadFile(path);
        if (onDisk == versions[current].bytes) {
            ++keptOld;
        } else if (onDisk == versions[other].bytes) {
            ++becameNew;
            current = other;
        } else {
            ++torn;
            ADD_FAILURE() << "kill " << i << ": the document on the disk is neither version ("
                          << onDisk.size() << " bytes)";
            WriteAll(path, versions[current].bytes);
        }
        // A killed save may leave its new file under its temporary name; it is not the
        // document, and the next round must not trip over it.
        for (const auto& e : fs::directory_iterator(dir.path())) {
            if (e.path().filename() != "doc.tyx") {
                fs::remove(e.path());
                ++leftovers;
            }
        }
    }
    const double elapsed = Seconds(std::chrono::steady_clock::now() - start);
    std::printf("document %zu / %zu bytes, whole save %.1f ms; %d kills in %.1f s: %d kept "
                "the old version, %d left the new one (%d of them finished before the "
                "kill), %d torn; %d temporary files left behind\n",
                versions[0].bytes.size(), versions[1].bytes.size(), saveTime * 1000, kKills,
                elapsed, keptOld, becameNew, finished, torn, leftovers);
    EXPECT_EQ(torn, 0);
    // Both outcomes occurred, or the kills missed the save.
    EXPECT_GT(keptOld, 0);
    EXPECT_GT(becameNew, 0);
}

} // namespace
