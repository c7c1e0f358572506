// Importing against reading:
//   import_bench [PATH] [RUNS]
// Generates a synthetic document of a million notes at PATH when it is missing (997
// categories of 1004 notes: the full 1000 categories leave no room to append to a
// document that has any), then reports (medians of RUNS):
//   - Import Text Files of 1000 text files of 10 KB each;
//   - appending PATH to a small document against opening PATH (goal: at most 1.5x).
#include "args.h"
#include "core/model/quiet_uiport.h"
#include "core/model/session.h"
#include "core/organise/import.h"
#include "core/storage/tyx.h"
#include "synthetic.h"
#include "timing.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace tessary;
using bench::Median;
using bench::WallMs;
namespace fs = std::filesystem;

namespace {

// 1000 files of 10 KB: lines of words, a few characters beyond ASCII in some.
std::vector<std::string> WriteTextFiles(const fs::path& folder) {
    fs::create_directories(folder);
    std::vector<std::string> paths;
    std::uint64_t rng = 42;
    for (int i = 0; i < 1000; ++i) {
        std::string text;
        while (text.size() < 10 * 1024 - 100)
            text += bench::Words(rng, 12) + (i % 10 == 0 ? " caf\xC3\xA9\n" : "\n");
        const fs::path p = folder / ("file" + std::to_string(i) + ".txt");
        std::ofstream(p, std::ios::binary).write(text.data(), static_cast<long>(text.size()));
        paths.push_back(p.string());
    }
    return paths;
}

// A small document: three categories of a few notes.
void SmallDocument(Session& session) {
    for (int c = 1; c <= 3; ++c) {
        session.doc.CategoryNotes[c] = {{"Small " + std::to_string(c), 0}, {"a", 0}, {"b", 0}};
        session.doc.OptionLines[c] = {"", "", ""};
    }
    session.view.GridColCount = 4;
}

} // namespace

int main(int argc, char** argv) {
    if (auto status = bench::CheckArguments(argc, argv, "import_bench [PATH] [RUNS]", 2))
        return *status;
    const std::string path = argc > 1 ? argv[1] : "/tmp/tessary-synthetic-997.tyx";
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        std::printf("generating %s ...\n", path.c_str());
        if (bench::WriteSyntheticDocument(path, 997, 1004) == 0) return 1;
    }

    const fs::path folder = fs::temp_directory_path() / "tessary-import-bench";
    const std::vector<std::string> files = WriteTextFiles(folder);
    std::vector<double> text;
    for (int i = 0; i < runs; ++i) {
        QuietUiPort port;
        Session session(port);
        SmallDocument(session);
        const double start = WallMs();
        const ImportOutcome o = ImportTextFiles(session, files, false);
        text.push_back(WallMs() - start);
        if (o.notes != 1000) {
            std::fprintf(stderr, "imported %d notes\n", o.notes);
            return 1;
        }
    }
    fs::remove_all(folder);
    std::printf("Import Text Files, 1000 files of 10 KB: %8.1f ms\n", Median(text));

    std::vector<double> open, append;
    for (int i = 0; i < runs; ++i) {
        {
            QuietUiPort port;
            auto session = std::make_unique<Session>(port);
            const double start = WallMs();
            if (ReadTyxFile(*session, path, 1) != kReadOk) return 1;
            open.push_back(WallMs() - start);
        }
        {
            QuietUiPort port;
            auto session = std::make_unique<Session>(port);
            SmallDocument(*session);
            const double start = WallMs();
            const int first = AppendTessary(*session, path);
            append.push_back(WallMs() - start);
            if (first != 4) {
                std::fprintf(stderr, "append failed\n");
                return 1;
            }
        }
    }
    const double openMedian = Median(open), appendMedian = Median(append);
    std::printf("opening the document:                    %8.1f ms\n", openMedian);
    std::printf("appending it to a small one:             %8.1f ms  = %.2fx opening (goal <= "
                "1.5x)\n",
                appendMedian, appendMedian / openMedian);
    return 0;
}
