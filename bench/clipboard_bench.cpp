// Filing and pasting a full note's worth of clipboard text in a large document:
//   clipboard_bench [CATEGORIES] [NOTES]
// Builds a document of CATEGORIES x NOTES notes in memory (default 1000 x 1000) and reports
// the time of: filing 64K characters of plain clipboard text into a category in the middle
// of the document; the same text with characters Windows-1252 lacks (filed as rich text);
// pasting a 64K-character styled note over a note (Paste overwrite) and inserting it
// (Paste insert); copying it back. Each is run five times; the slowest run is reported. The
// counts of the category are made first, as the program makes them when it opens a
// document; the clipboard's own transfer is not part of it. The goal is one 16 ms frame
// each.
#include "args.h"
#include "core/model/quiet_uiport.h"
#include "core/model/sums.h"
#include "core/organise/noteclipboard.h"
#include "synthetic.h"
#include "timing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using namespace tessary;

namespace {

// A port whose clipboard holds what the benchmark puts there.
class BenchPort : public QuietUiPort {
public:
    BenchPort() : QuietUiPort(false) {}
    std::string text, rtf;
    bool ClipboardHasRtf() override { return !rtf.empty(); }
    std::string ClipboardText() override { return text; }
    std::string ClipboardRtf() override { return rtf; }
    void SetClipboard(std::string_view t, std::string_view r) override {
        text = t;
        rtf = r;
    }
};

void Build(Session& session, int categories, int notes) {
    std::uint64_t rng = 0x9E3779B97F4A7C15ull;
    TessaryDocument& doc = session.doc;
    for (int c = 1; c <= categories; ++c) {
        doc.CategoryNotes[c].clear();
        doc.OptionLines[c].clear();
        doc.CategoryNotes[c].push_back({"Category " + std::to_string(c), 0});
        doc.OptionLines[c].push_back(" ");
        for (int r = 1; r <= notes; ++r) {
            doc.CategoryNotes[c].push_back(
                {r % 3 == 0 ? bench::RtfNote(rng) : bench::Words(rng, 20), 0});
            doc.OptionLines[c].push_back(" ");
        }
    }
    session.view.GridColCount = std::min(categories + 1, kMaxCategories + 1);
    session.view.GridRowCount = notes + 1;
}

// Words of about `chars` characters (a line break counts as CR LF), lines broken now and
// then.
std::string PlainText(std::size_t chars, const char* extra) {
    std::uint64_t rng = 42;
    std::string s;
    while (s.size() < chars) {
        std::string words = bench::Words(rng, 12);
        for (char& ch : words)
            if (static_cast<unsigned char>(ch) >= 0x80) ch = 'e';
        s += words;
        s += extra;
        s += "\r\n";
    }
    // Not between CR and LF.
    s.resize(chars - 1);
    return s;
}

// A styled note of about `chars` characters: bold and italic spans, paragraphs.
std::string StyledNote(std::size_t chars) {
    std::uint64_t rng = 7;
    std::string s = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                    "{\\colortbl ;\\red255\\green0\\blue0;}\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    std::size_t plain = 0;
    for (int i = 0; plain < chars; ++i) {
        std::string words = bench::Words(rng, 10);
        for (char& ch : words)
            if (static_cast<unsigned char>(ch) >= 0x80) ch = 'e';
        plain += words.size() + 2;
        s += i % 3 == 0 ? "\\b " + words + "\\b0 " : i % 3 == 1 ? "\\i " + words + "\\i0 " : words;
        s += "\\par\r\n";
    }
    return s + "}";
}

double SlowestMs(int runs, const std::function<void()>& prepare,
                 const std::function<bool()>& work) {
    double slowest = 0;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const double start = bench::WallMs();
        if (!work()) {
            std::fprintf(stderr, "the operation failed\n");
            std::exit(1);
        }
        slowest = std::max(slowest, bench::WallMs() - start);
    }
    return slowest;
}

} // namespace

int main(int argc, char** argv) {
    if (auto status = bench::CheckArguments(argc, argv, "clipboard_bench [CATEGORIES] [NOTES]", 2))
        return *status;
    const int categories = std::clamp(argc > 1 ? std::atoi(argv[1]) : 1000, 2, kMaxCategories);
    const int notes = std::clamp(argc > 2 ? std::atoi(argv[2]) : 1000, 10, 30000);
    BenchPort port;
    Session session(port);
    Build(session, categories, notes);
    const int middle = std::max(1, categories / 2);
    const std::string name = session.doc.Name(middle);
    const std::string plain = PlainText(kMaxNoteChars, "");
    const std::string wide = PlainText(kMaxNoteChars - 1000, " \xE2\x9C\x93 \xCE\xA9");
    const std::string styled = StyledNote(kMaxNoteChars - 2000);
    auto clipboard = [&port](const std::string& text, const std::string& rtf) {
        return [&port, text, rtf] {
            port.text = text;
            port.rtf = rtf;
        };
    };
    const Cell target{middle, notes / 2};
    // The counts are made once the document is open (the count display): what they learnt
    // of the category's notes is remembered, as in the program.
    CategoryWordTotal(session, middle);

    std::printf("%d categories x %d notes; slowest of 5 runs, goal 16 ms\n%-52s %9s\n", categories,
                notes, "operation", "wall ms");
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::function<bool()> work;
    } cases[] = {
        {"file 64K plain characters into a category", clipboard(plain, ""),
         [&] { return FileNoteText(session, name, ClipboardNoteText(port)); }},
        {"file 64K characters beyond Windows-1252", clipboard(wide, ""),
         [&] { return FileNoteText(session, name, ClipboardNoteText(port)); }},
        {"paste (overwrite) a 64K styled note", clipboard("styled", styled),
         [&] { return NotePasteOverwrite(session, target).acted; }},
        {"paste (insert) a 64K styled note", clipboard("styled", styled),
         [&] { return NotePasteInsert(session, target).acted; }},
        {"copy a 64K styled note", [] {}, [&] { return NoteCopy(session, target).acted; }},
    };
    for (const auto& c : cases)
        std::printf("%-52s %9.2f\n", c.what, SlowestMs(5, c.prepare, c.work));
    return 0;
}
