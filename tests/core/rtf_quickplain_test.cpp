// The quick plain-text path for common notes against the parser it stands in for: wherever
// it takes a text, it must give exactly what the parser gives.
#include "core/rtf/parser.h"
#include "core/rtf/plain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace tessary::rtf;

namespace {

// The plain text of a whole document as the parser reads it.
class ParsedPlain final : public detail::Sink {
public:
    // Text runs are appended as given and the parser's character state is ignored, so only text is
    // compared.
    void Ascii(std::string_view text, const detail::CharState&) override { out.append(text); }
    void Char(char32_t c, const detail::CharState&) override {
        // PlainBytes writes the bytes for c into buf and returns how many it wrote; only those are
        // appended.
        char buf[4];
        out.append(buf, detail::PlainBytes(c, false, buf));
    }
    // Every reported paragraph mark appends CR LF. Whether the last mark is reported is the
    // parser's choice, as the 'four five' case with no trailing break shows.
    void Paragraph(const ParaFormat&, const detail::CharState&) override { out += "\r\n"; }
    std::string out;
};

std::string Parsed(std::string_view rtf) {
    ParsedPlain sink;
    // Fresh tables for each call keep one document's fonts and colours out of the next.
    detail::Tables tables;
    detail::Parse(rtf, sink, tables, false);
    return sink.out;
}

// Whether the quick path takes the text, and when it does, that it agrees with the parser.
testing::AssertionResult Agrees(std::string_view rtf, bool& taken) {
    std::string quick;
    taken = detail::QuickPlain1252(rtf, quick);
    // When the quick path declines there is nothing to compare; the caller's check of taken then
    // confirms it declined where it should.
    if (!taken) return testing::AssertionSuccess();
    const std::string parsed = Parsed(rtf);
    if (quick == parsed) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "quick \"" << quick << "\" but parsed \"" << parsed << "\" for " << rtf;
}

const char kHeader[] = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss"
                       "\\fcharset0 Arial;}{\\f1\\fmodern\\fcharset2 Symbol;}}\r\n"
                       "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
                       "{\\*\\generator Riched20 10.0;}\\viewkind4\\uc1\\pard\\f0\\fs20 ";

TEST(QuickPlain, TakesTheCommonNoteAndGivesWhatTheParserGives) {
    const std::string h = kHeader;
    // 'a\par\par b\par\par' gives 'a', an empty line, 'b', then one CR LF, because only the last
    // mark is dropped. Whatever the quick path cannot express as the parser would must be
    // declined: another code page, hidden text, tables, surrogate pairs, or a bare \*.
    const struct {
        const char* name;
        std::string rtf;
        bool taken;
        std::string expected; // checked when not empty
    } cases[] = {
        {"formatted paragraphs; the last mark adds nothing",
         h + "one \\b two\\b0  \\cf1 three\\cf0\r\n\\par four\\i  five\\i0\r\n\\par }\r\n", true,
         "one two three\r\nfour five"},
        {"empty paragraphs in between", h + "a\\par\\par b\\par\\par}", true, "a\r\n\r\nb\r\n"},
        {"escaped bytes: accents, a soft hyphen left out, an undefined byte",
         h + "caf\\'e9 na\\'efve co\\'adop \\'81}", true, ""},
        {"raw high bytes", h + "caf\xe9 \xad\x81}", true, ""},
        {"escaped control bytes: a return makes a paragraph, a tab stays",
         h + "a\\'0db\\'09c\\'0bd\\'01e}", true, ""},
        {"line break, tab, dashes and quotes", h + "a\\line b\\tab c\\emdash\\lquote d\\rquote}",
         true, ""},
        {"escaped braces and backslash", h + "\\{x\\}\\\\}", true, "{x}\\"},
        {"special symbols", h + "a\\~b\\-c\\_d\\:e\\|f}", true, ""},
        {"Unicode with its one-byte fallback", h + "\\u915?\\u8364\\'80 \\u-3913?x}", true, ""},
        {"a wider fallback skips text, a group resets it",
         h + "{\\uc2\\u915ab c}\\u916?{\\uc3\\u917\\'41\\par d}e}", true, ""},
        {"no fallback", h + "\\uc0\\u233 t\\u8212 x}", true, ""},
        {"ignorable and skipped destinations",
         h + "a{\\*\\bkmkstart x}b{\\pict\\bin2 }}}c{\\*\\unknown {q}r}d{\\info{\\title t}}e}",
         true, "abcde"},
        {"binary data in text", h + "a\\bin2 {}b}", true, "ab"},
        {"text after the document's end", h + "a}b{c}", true, "a"},
        {"stray closing braces and no closing brace", "}{\\rtf1 a\\par", true, "a"},
        {"a symbol font stays in the code page", h + "\\f1\\'b7 x}", true, ""},
        {"Greek font", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset161 Arial;}}\\f0 \\'e1}", false, ""},
        {"another document code page", "{\\rtf1\\ansi\\ansicpg1251 \\'e1}", false, ""},
        {"a Mac document", "{\\rtf1\\mac \\'8e}", false, ""},
        {"hidden text", h + "a\\v b\\v0 c}", false, ""},
        {"hidden turned off", h + "a\\v0 b}", true, "ab"},
        {"a table", h + "\\trowd a\\cell b\\cell\\row}", false, ""},
        {"a surrogate pair", h + "\\u-10179?\\u-8694?}", false, ""},
        {"a mark not followed by a word", h + "a{\\*b}c}", false, ""},
    };
    for (const auto& c : cases) {
        bool taken = false;
        EXPECT_TRUE(Agrees(c.rtf, taken)) << c.name;
        EXPECT_EQ(taken, c.taken) << c.name;
        // Agreement is checked for every case, but the exact text only where one is given, through
        // the public PlainText1252.
        if (!c.expected.empty()) {
            EXPECT_EQ(PlainText1252(c.rtf), c.expected) << c.name;
        }
    }
}

TEST(QuickPlain, CutsTheResultLikeTheParser) {
    // The maximum counts output bytes. 'caf' and the escaped byte make 4, so the cuts at 4 and 5
    // fall on either side of it, and 200 is beyond the whole text.
    const std::string rtf = std::string(kHeader) + "caf\\'e9 and more\\par second}";
    for (std::size_t max : {1u, 4u, 5u, 12u, 200u})
        EXPECT_EQ(PlainText1252(rtf, max), Parsed(rtf).substr(0, max)) << max;
}

// Random texts made of the pieces notes are made of, the pieces the quick path declines,
// and broken ones (unbalanced braces, cut words, a backslash at the end).
TEST(QuickPlain, AgreesWithTheParserOnRandomTexts) {
    // The pieces include broken escapes such as a one-digit or empty hex escape and a lone
    // backslash. They also include pieces the quick path must decline, such as a Greek charset,
    // hidden text and cells, so both outcomes of its decision are exercised.
    const char* const pieces[] = {"a",
                                  "word ",
                                  " ",
                                  "\t",
                                  "\r\n",
                                  "\xe9",
                                  "\xad",
                                  "\x81",
                                  "\\'e9",
                                  "\\'0d",
                                  "\\'0a",
                                  "\\'7",
                                  "\\'",
                                  "\\par ",
                                  "\\par",
                                  "\\line ",
                                  "\\tab",
                                  "\\b ",
                                  "\\b0 ",
                                  "\\i",
                                  "\\f1 ",
                                  "\\fs24 ",
                                  "\\cf1 ",
                                  "\\plain ",
                                  "\\pard ",
                                  "\\u233?",
                                  "\\u-4064 ",
                                  "\\u8364\\'80",
                                  "\\uc0 ",
                                  "\\uc2 ",
                                  "\\uc1 ",
                                  "{",
                                  "}",
                                  "{\\*\\x y}",
                                  "{\\*",
                                  "\\*",
                                  "\\~",
                                  "\\-",
                                  "\\_",
                                  "\\{",
                                  "\\}",
                                  "\\\\",
                                  "\\\r\n",
                                  "\\bin1 ",
                                  "\\bin-1 ",
                                  "{\\pict 00}",
                                  "{\\fonttbl{\\f1\\fcharset0 A;}}",
                                  "{\\fonttbl{\\f1\\fcharset161 G;}}",
                                  "\\v ",
                                  "\\v0 ",
                                  "\\cell ",
                                  "\\fcharset2 ",
                                  "\\ansicpg1252 ",
                                  "\\ansi ",
                                  "\\emdash ",
                                  "\\zwj ",
                                  "\\"};
    // A fixed seed makes every run see the same 20000 texts, so a failure reproduces.
    std::mt19937 rng(20261213);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(0, 40);
    bool someTaken = false;
    for (int i = 0; i < 20000; ++i) {
        // Odd rounds start with the full header and even ones with a bare opening and no font
        // table.
        std::string rtf = i % 2 ? kHeader : "{\\rtf1 ";
        for (int n = length(rng); n > 0; --n)
            rtf += pieces[piece(rng)];
        // Two rounds in three get a closing brace, and the rest end mid-document.
        if (i % 3) rtf += "}";
        bool taken = false;
        // ASSERT stops at the first disagreement, so one bad text does not flood the output.
        ASSERT_TRUE(Agrees(rtf, taken));
        someTaken |= taken;
    }
    // Fails if the quick path declined every text, which would otherwise pass without comparing
    // anything.
    EXPECT_TRUE(someTaken);
}

// The inputs the RTF fuzzer collected: whatever the quick path takes, it must read as the
// parser does.
TEST(QuickPlain, AgreesWithTheParserOnTheFuzzCorpus) {
    const std::filesystem::path corpus =
        std::filesystem::path(TESSARY_SOURCE_DIR) / "fuzz" / "corpus" / "rtf";
    if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string rtf((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        bool taken = false;
        // EXPECT rather than ASSERT, so every corpus file is checked and each failure names its
        // file.
        EXPECT_TRUE(Agrees(rtf, taken)) << entry.path();
    }
}

} // namespace
