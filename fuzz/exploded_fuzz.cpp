// Fuzz target for the exploded document reader and writer.
//
// The input is the index file, optionally followed by a line "#tree" and lines
// "<folder>[/<file>]<TAB><content>" that make a small document folder beside it (in the
// content, \n and \r stand for LF and CR). What was read is then saved, saved again over
// itself with a write failure that is undone, saved once more, and read back:
//  - every save of the same document gives the same files, and nothing is left beside
//    them (no "-old-" folder, no temporary index);
//  - a failed save whose partial result is removed leaves the files exactly as they were;
//  - what is read back is what was saved.
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/model/quiet_uiport.h"
#include "core/storage/exploded.h"
#include "core/storage/tyx.h"
#include "core/storage/write_document.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>

using namespace tessary;
namespace fs = std::filesystem;

namespace {

// Answers Yes to "Remove partially-saved?", Cancel to anything else.
class YesPort : public QuietUiPort {
public:
    YesPort() : QuietUiPort(false) {}
    Answer Confirm(std::string_view, Buttons buttons,
                   std::optional<Answer> = std::nullopt) override {
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Cancel;
    }
};

const fs::path& Base() {
    static const fs::path base = [] {
        fs::path root = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path p = root / ("tessary-exploded-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(p);
        std::atexit([] { fs::remove_all(Base()); });
        return p;
    }();
    return base;
}

void Clear() {
    for (const auto& e : fs::directory_iterator(Base()))
        fs::remove_all(e.path());
}

void Write(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A path component the harness may create: it stays inside the document folder.
bool SafeComponent(std::string_view s) {
    return !s.empty() && s.size() <= 64 && s != "." && s != ".." &&
           s.find('\0') == std::string_view::npos;
}

std::string Unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == 'r')) {
            out.push_back(s[++i] == 'n' ? '\n' : '\r');
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

void MakeTree(const fs::path& folder, std::string_view layout) {
    int lines = 0;
    size_t pos = 0;
    while (pos < layout.size() && lines < 40) {
        size_t nl = layout.find('\n', pos);
        std::string_view line = layout.substr(pos, nl == std::string_view::npos ? nl : nl - pos);
        pos = nl == std::string_view::npos ? layout.size() : nl + 1;
        ++lines;
        size_t tab = line.find('\t');
        std::string_view path = line.substr(0, tab);
        std::string_view content = tab == std::string_view::npos ? "" : line.substr(tab + 1);
        size_t slash = path.find('/');
        std::string_view dir = path.substr(0, slash);
        if (!SafeComponent(dir)) continue;
        std::error_code ec;
        fs::create_directories(folder / std::string(dir), ec);
        if (slash == std::string_view::npos) continue;
        std::string_view file = path.substr(slash + 1);
        if (!SafeComponent(file) || file.find('/') != std::string_view::npos) continue;
        if (fs::is_directory(folder / std::string(dir) / std::string(file), ec)) continue;
        Write(folder / std::string(dir) / std::string(file), Unescape(content));
    }
}

// Everything in the working folder, by path below it; folders map to "/".
std::map<std::string, std::string> Tree() {
    std::map<std::string, std::string> tree;
    const size_t prefix = Base().string().size() + 1;
    for (const auto& e : fs::recursive_directory_iterator(Base()))
        tree[e.path().string().substr(prefix)] = e.is_directory() ? "/" : Read(e.path());
    return tree;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Clear();
    const fs::path doc = Base() / "doc", out = Base() / "out";
    const std::string docIndex = (Base() / "doc.tye").string();
    const std::string outIndex = (Base() / "out.tye").string();

    constexpr std::string_view kTree = "\n#tree\n";
    const size_t split = bytes.find(kTree);
    Write(docIndex, bytes.substr(0, split));
    fs::create_directories(doc);
    if (split != std::string_view::npos) MakeTree(doc, bytes.substr(split + kTree.size()));

    YesPort port;
    Session session(port);
    std::uint32_t tick = 0x1000;
    session.tickCount = [&] { return tick++; };
    if (ReadExplodedFolder(session, docIndex, 1) != 0) return 0;
    TessaryDocument& d = session.doc;
    // A linked note read from disk holds its path alone, so a save writes no linked file.
    for (int c = 1; c <= kMaxCategories; ++c)
        for (int r = 1; r < static_cast<int>(d.CategoryNotes[c].size()); ++r)
            if (IsLinked(d, c, r) && d.CategoryNotes[c][r].text.find('\x01') != std::string::npos)
                std::abort();
    fs::remove_all(doc);
    fs::remove(docIndex);

    if (!WriteDocument(session, outIndex, false, -1)) std::abort();
    const auto saved = Tree();

    // A write fails part way; "Yes" removes the partial save and puts the old one back.
    int writes = 0;
    const int failAt = 1 + static_cast<int>(size % 5);
    SetExplodedFaultHook([&](std::string_view op, const std::string&) {
        return op == "write" && ++writes == failAt ? EIO : 0;
    });
    const bool failedSaveOk = WriteDocument(session, outIndex, false, -1);
    SetExplodedFaultHook({});
    if (failedSaveOk != (writes < failAt)) std::abort();
    if (Tree() != saved) std::abort();

    if (!WriteDocument(session, outIndex, false, -1)) std::abort();
    if (Tree() != saved) std::abort();

    YesPort port2;
    Session again(port2);
    bool any = false;
    for (int c = 1; c <= kMaxCategories && !any; ++c)
        any = d.InUse(c);
    // A folder without categories is not a document the reader opens.
    if (ReadExplodedFolder(again, outIndex, 1) != (any ? 0 : ENOENT)) std::abort();
    if (!any) return 0;
    // The categories in use come back in order, numbered 1.., with their rows.
    int k = 1;
    for (int c = 1; c <= kMaxCategories; ++c) {
        if (!d.InUse(c)) continue;
        const auto& mine = d.CategoryNotes[c];
        const auto& back = again.doc.CategoryNotes[k];
        if (mine.size() != back.size()) std::abort();
        for (size_t r = 0; r < mine.size(); ++r) {
            const bool linked = r > 0 && IsLinked(d, c, static_cast<int>(r));
            if (!linked && mine[r].text != back[r].text) std::abort();
            if (OptionLine(d, c, static_cast<int>(r)) !=
                OptionLine(again.doc, k, static_cast<int>(r)))
                std::abort();
        }
        ++k;
    }
    for (; k <= kMaxCategories; ++k)
        if (again.doc.InUse(k)) std::abort();
    // The header comes back as the header record carries it.
    TessaryDocument expected;
    ApplyTyxHeader(expected, TyxHeaderText(d, 0));
    if (again.doc.RowLabels != expected.RowLabels || again.doc.ClassNames != expected.ClassNames ||
        again.doc.ClassText != expected.ClassText ||
        again.doc.ClassBackground != expected.ClassBackground ||
        again.doc.EmptyBackground != expected.EmptyBackground)
        std::abort();
    return 0;
}
