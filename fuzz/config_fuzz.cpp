// Any bytes as a configuration file. Besides memory and undefined-behaviour errors it
// checks that the guards hold and that what was read survives a write and a read.
#include "core/storage/config.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Aborting makes the fuzzer record the failed check as a crash, with the reason on stderr.
void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "config_fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessary;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    Settings s;
    std::vector<std::string> history;
    std::string last;
    // The parser may refuse only empty input; any non-empty bytes must parse.
    if (!ParseConfiguration(bytes, s, history, last)) {
        Check(bytes.empty(), "bytes with lines were refused");
        return 0;
    }

    // Whatever the bytes, the parser must clamp or repair values into these ranges.
    Check(s.RowHeightFactor >= 1 && s.RowHeightFactor <= 16, "RowHeightFactor out of range");
    Check(s.WCText != s.WCBackground, "word-count text and background equal");
    Check(s.WordCountMethod == 0 || s.WordCountMethod == 1, "WordCountMethod out of range");
    for (int v : {s.MarginPointsTop, s.MarginPointsBottom, s.MarginPointsLeft, s.MarginPointsRight,
                  s.ParagraphIndentPoints})
        Check(v >= 0 && v <= 144, "print layout out of range");
    for (int v : {s.NotePrintPage, s.NotePrintDate, s.NotePrintTime})
        Check(v >= 0 && v <= 6, "print position out of range");
    Check(s.EditorFontSize > 0, "font size not positive");
    Check(s.GridHostHeight >= 0, "negative grid pane height");
    Check(history.size() <= kHistoryLimit, "history too long");
    for (const std::string& path : history)
        Check(!path.empty(), "empty history entry");

    // Round trip: the formatted text must parse again and give equal settings, history and last
    // document.
    Settings again;
    std::vector<std::string> historyAgain;
    std::string lastAgain;
    Check(ParseConfiguration(FormatConfiguration(s, history, last), again, historyAgain, lastAgain),
          "written file has no lines");
    Check(again == s, "settings changed by a write and a read");
    Check(historyAgain == history, "history changed by a write and a read");
    Check(lastAgain == last, "last document changed by a write and a read");
    return 0;
}
