// Exploded save and load of a document of 20,000 notes, against a plain loop that writes
// and reads the same files (same folders, names, count and sizes) with nothing else to
// do: no names to build, no rich text to look into, no old folder to move aside.
//
//   exploded_bench [folder] [categories] [notes per category] [rounds]
//
// The folder defaults to the system's temporary folder; the page cache is warm, as it is
// for a document saved and reopened in one sitting. Each figure is the median of the
// rounds.
#include "args.h"
#include "core/model/quiet_uiport.h"
#include "core/model/session.h"
#include "core/storage/exploded.h"
#include "core/storage/write_document.h"
#include "synthetic.h"
#include "timing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace tessary;
using bench::Median;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Builds the same document on every run, because the generator's seed is fixed. Row 0 of each
// category holds its name, and rows 1 to `notes` hold the notes. OptionLines gets exactly one
// entry per row, so it stays parallel to CategoryNotes. Every third note is rich text. Among the
// rest, every fourth gains a second line after CR LF: r = 8 gives 14 words, then a line of 8.
void Fill(TessaryDocument& doc, int categories, int notes) {
    std::uint64_t rng = 0x9E3779B97F4A7C15ull;
    for (int c = 1; c <= categories; ++c) {
        doc.CategoryNotes[c].push_back({"Category " + std::to_string(c), 0});
        // Every fourth category's name row gets "[SC]"; the others get an empty option line.
        doc.OptionLines[c].push_back(c % 4 == 0 ? "[SC]" : "");
        for (int r = 1; r <= notes; ++r) {
            std::string text = r % 3 == 0 ? bench::RtfNote(rng) : bench::Words(rng, 6 + r % 20);
            if (r % 3 != 0 && r % 4 == 0) text += "\r\n" + bench::Words(rng, 8);
            doc.CategoryNotes[c].push_back({std::move(text), 0});
            // Values 0, 1 and 2 of the draw modulo 10 each pick one option line, so about three
            // notes in ten carry options and the rest have none.
            switch (bench::NextRandom(rng) % 10) {
            case 0:
                doc.OptionLines[c].push_back("[B]");
                break;
            case 1:
                doc.OptionLines[c].push_back("[Class]02");
                break;
            case 2:
                doc.OptionLines[c].push_back("[CursorPosn]0000000042");
                break;
            default:
                doc.OptionLines[c].push_back("");
                break;
            }
        }
    }
}

struct File {
    // `bytes` holds the file's whole contents, so the plain loop writes exactly what the save
    // wrote.
    std::string path; // relative to the document folder
    std::string bytes;
};

// The files of a saved document folder, in a fixed order.
std::vector<File> Collect(const fs::path& folder, std::vector<std::string>& folders) {
    // Sub-folders go into `folders` and are not read. Only `folders` is sorted, not `files`.
    std::vector<File> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string rel = fs::relative(e.path(), folder).string();
        if (e.is_directory()) {
            folders.push_back(rel);
            continue;
        }
        std::string bytes;
        FILE* f = std::fopen(e.path().c_str(), "rb");
        char buf[65536];
        // Reads in 64K chunks until fread returns 0.
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            bytes.append(buf, n);
        std::fclose(f);
        files.push_back({rel, std::move(bytes)});
    }
    // Sorting puts each parent ahead of its children ("a" < "a/b"). PlainWrite needs this because
    // mkdir makes one level at a time, and PlainRemove walks the list backwards.
    std::sort(folders.begin(), folders.end());
    return files;
}

// mkdir results are not checked, so an existing folder is passed over. A failed open or a short
// write aborts the program.
void PlainWrite(const std::string& root, const std::vector<std::string>& folders,
                const std::vector<File>& files) {
    ::mkdir(root.c_str(), 0777);
    for (const auto& d : folders)
        ::mkdir((root + "/" + d).c_str(), 0777);
    for (const auto& f : files) {
        int fd = ::open((root + "/" + f.path).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd < 0 ||
            ::write(fd, f.bytes.data(), f.bytes.size()) != static_cast<ssize_t>(f.bytes.size()))
            std::abort();
        ::close(fd);
    }
}

// Reuses one buffer, sized per file by fstat, and returns the bytes read in total. main compares
// that total with the collected size to confirm every file was read in full. A short read aborts.
size_t PlainRead(const std::string& root, const std::vector<File>& files) {
    size_t total = 0;
    std::string bytes;
    for (const auto& f : files) {
        int fd = ::open((root + "/" + f.path).c_str(), O_RDONLY);
        if (fd < 0) std::abort();
        struct stat st;
        ::fstat(fd, &st);
        bytes.resize(static_cast<size_t>(st.st_size));
        if (::read(fd, bytes.data(), bytes.size()) != st.st_size) std::abort();
        ::close(fd);
        total += bytes.size();
    }
    return total;
}

// Removes the files first, then the folders deepest-first in reverse sorted order, so each folder
// is empty by the time rmdir reaches it, and the root last.
void PlainRemove(const std::string& root, const std::vector<std::string>& folders,
                 const std::vector<File>& files) {
    for (const auto& f : files)
        ::unlink((root + "/" + f.path).c_str());
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        ::rmdir((root + "/" + *it).c_str());
    ::rmdir(root.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (auto status = tessary::bench::CheckArguments(
            argc, argv, "exploded_bench [FOLDER] [CATEGORIES] [NOTES_PER_CATEGORY] [ROUNDS]", 4))
        return *status;
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    // A non-numeric argument gives 0 through atoi. The defaults, 20 categories × 1000 notes, make
    // the 20,000-note document.
    const int categories = argc > 2 ? std::atoi(argv[2]) : 20;
    const int notes = argc > 3 ? std::atoi(argv[3]) : 1000;
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 5;
    // Naming the folder by process id keeps concurrent runs apart.
    const fs::path dir = base / ("tessary-exploded-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string index = (dir / "doc.tye").string();
    const std::string plain = (dir / "plain").string();

    QuietUiPort port;
    Session session(port);
    Fill(session.doc, categories, notes);

    std::vector<double> save, resave, load, plainWrite, plainRewrite, plainRead;
    std::vector<std::string> folders;
    std::vector<File> files;
    size_t bytes = 0;
    for (int round = 0; round < rounds; ++round) {
        // Clearing `dir/doc` and the index makes the first write of each round a save into a new
        // folder. The second write, timed as `resave`, then lands on the document just saved.
        fs::remove_all(dir / "doc");
        fs::remove(index);
        auto t = Clock::now();
        if (!WriteDocument(session, index, false, -1)) return 1;
        save.push_back(Seconds(t));

        t = Clock::now();
        if (!WriteDocument(session, index, false, -1)) return 1;
        resave.push_back(Seconds(t));

        // A fresh Session per round, so each load starts from an empty document.
        Session reader(port);
        t = Clock::now();
        if (ReadExplodedFolder(reader, index, 1) != 0) return 1;
        load.push_back(Seconds(t));

        // The files are gathered once, after the first round's save, and reused as the plain
        // loop's workload in every round; `bytes` is their total size.
        if (files.empty()) {
            files = Collect(dir / "doc", folders);
            for (const auto& f : files)
                bytes += f.bytes.size();
        }
        // Removed before the clock starts, so `plainWrite` matches a save into a new folder.
        fs::remove_all(plain);
        t = Clock::now();
        PlainWrite(plain, folders, files);
        plainWrite.push_back(Seconds(t));

        // Writing over a saved copy: the old files go, the new ones come.
        t = Clock::now();
        // Removing and then writing again mirrors `resave`: the old files go and the new ones
        // come.
        PlainRemove(plain, folders, files);
        PlainWrite(plain, folders, files);
        plainRewrite.push_back(Seconds(t));

        t = Clock::now();
        // A total that differs from the collected bytes ends the program with status 1.
        if (PlainRead(plain, files) != bytes) return 1;
        plainRead.push_back(Seconds(t));
    }
    fs::remove_all(dir);

    std::printf("document: %d categories x %d notes = %d notes; %zu files, %zu folders, %.1f MB\n",
                categories, notes, categories * notes, files.size(), folders.size(),
                static_cast<double>(bytes) / 1e6);
    // A ratio above 1 means slower than the plain loop: 120 ms against 80 ms prints 1.50.
    auto row = [](const char* what, double mine, double loop) {
        std::printf("%-34s %8.1f ms   plain loop %8.1f ms   ratio %.2f\n", what, mine * 1e3,
                    loop * 1e3, mine / loop);
    };
    // Each row sets the median of one operation against the median of the plain loop doing the
    // same files.
    row("save (new folder)", Median(save), Median(plainWrite));
    row("save over the saved document", Median(resave), Median(plainRewrite));
    row("load", Median(load), Median(plainRead));
    return 0;
}
