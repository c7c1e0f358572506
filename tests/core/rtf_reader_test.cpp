// Reading RTF: golden documents (plain text and model), every construct the reader knows,
// the limits that keep hostile input cheap, and real-world files from another converter's
// test suite when they are present beside the project.
#include "core/rtf/plain.h"
#include "core/rtf/reader.h"
#include "core/text/win1252.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace fs = std::filesystem;
using namespace tessary::rtf;

namespace {

// Golden documents are found through TESSARY_SOURCE_DIR, so the tests work from any build
// directory.
const fs::path kData = fs::path(TESSARY_SOURCE_DIR) / "tests" / "data" / "rtf";

std::string ReadFile(const fs::path& p) {
    // Reading in binary keeps CR LF bytes intact for the reader and for the comparison.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Run text is held as UTF-32, and the tests compare it in UTF-8.
std::string Utf8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s)
        tessary::text::AppendUtf8(out, c);
    return out;
}

// Gives a compact form such as '[Arial 20 b i auto]' or '[Times 31 #RRGGBB]': face, size, one
// letter per attribute set, then 'auto' or the colour in hex. The golden .model files hold this
// form, so changing it means changing them.
std::string Describe(const CharFormat& f) {
    std::string s = "[" + f.face + " " + std::to_string(f.size);
    if (f.bold) s += " b";
    if (f.italic) s += " i";
    if (f.underline) s += " u";
    if (f.strikeOut) s += " s";
    if (f.protect) s += " p";
    if (f.color.automatic) {
        s += " auto]";
    } else {
        char buf[16];
        std::snprintf(buf, sizeof buf, " #%02X%02X%02X]", f.color.Red(), f.color.Green(),
                      f.color.Blue());
        s += buf;
    }
    return s;
}

// The model as readable text: one line per paragraph, one per run.
std::string Dump(const RichText& text) {
    // Indexed by the numeric value of Align, so the entries have to follow its order: left,
    // center, right, justify.
    static const char* const kAlign[] = {"left", "center", "right", "justify"};
    std::string out;
    for (const Paragraph& p : text.Paragraphs()) {
        // Writes one line for the paragraph with its alignment, three indents and the format of
        // its mark, then one indented line per run.
        out += "P " + std::string(kAlign[int(p.format.align)]) +
               " fi=" + std::to_string(p.format.firstIndent) +
               " li=" + std::to_string(p.format.leftIndent) +
               " ri=" + std::to_string(p.format.rightIndent) + " mark=" + Describe(p.markFormat) +
               "\n";
        for (const Run& r : p.runs)
            out += "  " + Describe(r.format) + " \"" + Utf8(r.text) + "\"\n";
    }
    return out;
}

// Directory order is unspecified, so the stems are sorted to keep instantiation stable. The stems
// also become the test names.
std::vector<std::string> GoldenNames(const char* extension) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(kData))
        if (e.path().extension() == extension) names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Each tests/data/rtf/NAME.rtf with NAME.txt: the UTF-8 plain text, through the streaming
// pass and through the model (which must agree).
class RtfGoldenText : public ::testing::TestWithParam<std::string> {};

TEST_P(RtfGoldenText, PlainTextMatches) {
    std::string rtf = ReadFile(kData / (GetParam() + ".rtf"));
    std::string expected = ReadFile(kData / (GetParam() + ".txt"));
    // The streaming pass and the model built by ReadRtf must each match the file, and so each
    // other.
    EXPECT_EQ(PlainTextUtf8(rtf), expected);
    EXPECT_EQ(ReadRtf(rtf).PlainTextUtf8(), expected);
}

INSTANTIATE_TEST_SUITE_P(Rtf, RtfGoldenText, ::testing::ValuesIn(GoldenNames(".txt")),
                         [](const auto& info) { return info.param; });

// Each NAME.rtf with NAME.model: the model, paragraph by paragraph and run by run.
class RtfGoldenModel : public ::testing::TestWithParam<std::string> {};

TEST_P(RtfGoldenModel, ModelMatches) {
    std::string rtf = ReadFile(kData / (GetParam() + ".rtf"));
    EXPECT_EQ(Dump(ReadRtf(rtf)), ReadFile(kData / (GetParam() + ".model")));
}

INSTANTIATE_TEST_SUITE_P(Rtf, RtfGoldenModel, ::testing::ValuesIn(GoldenNames(".model")),
                         [](const auto& info) { return info.param; });

struct TextCase {
    const char* name;
    const char* rtf;
    const char* text; // UTF-8
};

class RtfConstruct : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfConstruct, GivesText) {
    EXPECT_EQ(PlainTextUtf8(GetParam().rtf), GetParam().text) << GetParam().rtf;
}

INSTANTIATE_TEST_SUITE_P(
    Rtf, RtfConstruct,
    ::testing::Values(
        TextCase{"DelimiterSpaceIsNotText", R"({\rtf1 \b bold\b0  two})", "bold two"},
        TextCase{"ParamEndsTheWord", R"({\rtf1\fs20x})", "x"},
        TextCase{"EscapedSpecials", R"({\rtf1 a\\b\{c\}})", "a\\b{c}"},
        TextCase{"RawLineEndsAreNotText", "{\\rtf1 a\r\nb\nc}", "abc"},
        TextCase{"BackslashNewlineIsAParagraph", "{\\rtf1 a\\\nb}", "a\r\nb"},
        TextCase{"HexIsOneByteOfTheCodePage", R"({\rtf1\ansi caf\'e9 \'80})", "café €"},
        TextCase{"HexWithOneDigit", R"({\rtf1 \'41\'4 B})", "A B"},
        TextCase{"AnsiCpgChangesHex", R"({\rtf1\ansi\ansicpg1253 \'e1})", "α"},
        TextCase{"FontCharsetWinsOverAnsiCpg",
                 R"({\rtf1\ansicpg1252{\fonttbl{\f1\fcharset204 X;}}\f1\'c6})", "Ж"},
        TextCase{"UnknownCharsetTakesTheMacCodePage",
                 R"({\rtf1\mac{\fonttbl{\f0\fcharset256 Geneva;}}\f0 na\'95ve})", "naïve"},
        TextCase{"UnknownCharsetTakesTheAnsiCpg",
                 R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset256 X;}}\f0 caf\'e9})", "café"},
        TextCase{"UnlistedCharsetTakesTheAnsiCpg",
                 R"({\rtf1\ansi\ansicpg1251{\fonttbl{\f0\fcharset100 X;}}\f0\'c6})", "Ж"},
        TextCase{"FontCpgWinsOverCharset", R"({\rtf1{\fonttbl{\f1\fcharset0\cpg1250 X;}}\f1\'8a})",
                 "Š"},
        TextCase{"DefaultFontGivesTheCodePage",
                 R"({\rtf1\deff3{\fonttbl{\f3\fcharset161 G;}}\'e1})", "α"},
        TextCase{
            "PlainReturnsToTheDefaultFont",
            R"({\rtf1\deff0{\fonttbl{\f0\fcharset0 A;}{\f1\fcharset204 R;}}\f1\'c6\plain\'c6})",
            "ЖÆ"},
        TextCase{"DoubleByteHexPair", R"({\rtf1\ansicpg932 \'82\'a0})", "あ"},
        TextCase{"DoubleByteCutShort", R"({\rtf1\ansicpg932 \'82\par x})", "\uFFFD\r\nx"},
        TextCase{"UnicodeSkipsOneFallback", R"({\rtf1\u8364?x})", "€x"},
        TextCase{"UnicodeFallbackIsHex", R"({\rtf1\u8364\'80x})", "€x"},
        TextCase{"UcZeroSkipsNothing", R"({\rtf1\uc0\u8364 x})", "€x"},
        TextCase{"UcTwo", R"({\rtf1\uc2\u8364??x})", "€x"},
        TextCase{"UcIsScopedToTheGroup", R"({\rtf1{\uc2\u8364??}\u8364?x})", "€€x"},
        TextCase{"FallbackStopsAtABrace", R"({\rtf1\uc3\u8364{x}})", "€x"},
        TextCase{"NegativeUnicode", R"({\rtf1\u-4064?})", "\uF020"},
        TextCase{"SurrogatePair", R"({\rtf1\u-10179?\u-8704?})", "😀"},
        TextCase{"LoneLowSurrogate", R"({\rtf1\u-8704?x})", "\uFFFDx"},
        TextCase{"StarredUnknownIsSkipped", R"({\rtf1 a{\*\foo b{c}}d})", "ad"},
        TextCase{"UnknownWordKeepsText", R"({\rtf1 a{\foo b}c})", "abc"},
        TextCase{"FieldShowsItsResult",
                 R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt shown}}})", "shown"},
        TextCase{"InfoIsSkipped", R"({\rtf1{\info{\title T}{\author A}}x})", "x"},
        TextCase{"PictureIsSkipped", R"({\rtf1 a{\pict\pngblip 89504e47}b})", "ab"},
        TextCase{"BinBytesAreSkippedEvenBraces", "{\\rtf1 a{\\pict\\bin3 }{\\}b}", "ab"},
        TextCase{"BinInTextIsSkipped", "{\\rtf1 a\\bin2 xyb}", "ab"},
        TextCase{"BinLongerThanTheInput", "{\\rtf1 a\\bin999999999999 xyz", "a"},
        TextCase{"HiddenTextIsNotText", R"({\rtf1 a{\v hidden\par}b})", "ab"},
        TextCase{"CellsAndRows", R"({\rtf1 a\cell b\cell\row c})", "a\tb\r\nc"},
        TextCase{"EmptyCells", R"({\rtf1\cell\cell x\cell\row})", "\t\tx"},
        TextCase{"LineIsALineBreak", R"({\rtf1 a\line b})", "a\r\nb"},
        TextCase{"PageAndSectEndParagraphs", R"({\rtf1 a\page b\sect c})", "a\r\nb\r\nc"},
        TextCase{"FinalParIsDropped", R"({\rtf1 a\par})", "a"},
        TextCase{"OnlyOneFinalParIsDropped", R"({\rtf1 a\par\par})", "a\r\n"},
        TextCase{"NothingAfterTheDocument", R"({\rtf1 a}b{c})", "a"},
        TextCase{"StrayCloseBraceEndsTheDocument", R"({\rtf1 a}}b)", "a"},
        TextCase{"ControlCharactersAreNotText", "{\\rtf1 a\x01\x1f\\'07b}", "ab"},
        TextCase{"HexCrIsAParagraph", R"({\rtf1 a\'0d\'0ab})", "a\r\nb"}, TextCase{"Empty", "", ""},
        TextCase{"JustTheOpening", "{\\rtf", ""},
        TextCase{"NotRtfAtAll", "plain words", "plain words"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RtfPlain, NulBytesAreNotText) {
    // The explicit length of 11 keeps the NUL inside the string_view; built from a plain pointer,
    // the string would end there.
    EXPECT_EQ(PlainText1252(std::string_view("{\\rtf1 a\0b}", 11)), "ab");
}

TEST(RtfPlain, Windows1252WithQuestionMarks) {
    // Characters of Windows-1252 come out as its bytes, the rest as "?", paragraphs as CR LF.
    EXPECT_EQ(PlainText1252(R"({\rtf1 caf\'e9 \u8364? \u1046? \emdash\par x})"),
              "caf\xE9 \x80 ? \x97\r\nx");
}

TEST(RtfPlain, InvisibleCharactersAreLeftOut) {
    // Each of these marks adds nothing, so the pieces of each word join up.
    EXPECT_EQ(PlainText1252(R"({\rtf1 hy\-phen zero\zwbo width\zwj\u8203?})"), "hyphen zerowidth");
}

TEST(RtfPlain, MaxCharsCuts) {
    // The maximum counts output bytes, CR and LF separately, so 4 ends between them and 5 after. A
    // maximum of 0 means no limit.
    const char* rtf = R"({\rtf1 one\par two\par three})";
    EXPECT_EQ(PlainText1252(rtf, 5), "one\r\n");
    EXPECT_EQ(PlainText1252(rtf, 4), "one\r");
    EXPECT_EQ(PlainText1252(rtf, 7), "one\r\ntw");
    EXPECT_EQ(PlainText1252(rtf, 100), "one\r\ntwo\r\nthree");
    EXPECT_EQ(PlainText1252(rtf, 0), "one\r\ntwo\r\nthree");
}

TEST(RtfReader, FragmentKeepsTheFinalMark) {
    // The whole-document reader drops the last paragraph mark and leaves one paragraph. The
    // fragment reader keeps the mark, so an empty paragraph follows.
    const char* rtf = R"({\rtf1 a\par})";
    EXPECT_EQ(ReadRtf(rtf).Paragraphs().size(), 1u);
    EXPECT_EQ(ReadRtfFragment(rtf).Paragraphs().size(), 2u);
}

TEST(RtfReader, ParagraphFormatIsTheOneInForceAtItsMark) {
    // \pard resets the format before each new alignment. 'c' has no mark of its own and takes the
    // right alignment still in force at the end.
    RichText t = ReadRtf(R"({\rtf1\pard\qc a\par\pard\qr\li720 b\par c})");
    ASSERT_EQ(t.Paragraphs().size(), 3u);
    EXPECT_EQ(t.Paragraphs()[0].format.align, Align::Center);
    EXPECT_EQ(t.Paragraphs()[1].format.align, Align::Right);
    EXPECT_EQ(t.Paragraphs()[1].format.leftIndent, 720);
    // the last paragraph takes what is in force at the end
    EXPECT_EQ(t.Paragraphs()[2].format.align, Align::Right);
}

TEST(RtfReader, ColourZeroAndMissingEntriesAreAutomatic) {
    // Entry 0 is empty, 1 is black and 2 is empty. \cf2, \cf9 (past the table) and \cf0 all give
    // automatic, so 'b', 'c' and 'd' share one format and merge into a single run, two runs in
    // all.
    RichText t = ReadRtf(R"({\rtf1{\colortbl;\red0\green0\blue0;;}\cf1 a\cf2 b\cf9 c\cf0 d})");
    const auto& runs = t.Paragraphs()[0].runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].format.color, Color::Rgb(0, 0, 0)); // explicit black
    EXPECT_FALSE(runs[0].format.color.automatic);
    EXPECT_TRUE(runs[1].format.color.automatic); // "bcd": entry 2 is empty, 9 and 0 missing
    EXPECT_EQ(Utf8(runs[1].text), "bcd");
}

TEST(RtfReader, AttributesFollowGroups) {
    RichText t = ReadRtf(
        R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Times;}}\f0\fs20 a{\b\i\ul\strike\protect\f1\fs31 b}c\ulw d\ulnone e})");
    const auto& runs = t.Paragraphs()[0].runs;
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(Describe(runs[0].format) + Utf8(runs[0].text), "[Arial 20 auto]a");
    EXPECT_EQ(Describe(runs[1].format) + Utf8(runs[1].text), "[Times 31 b i u s p auto]b");
    EXPECT_EQ(Describe(runs[2].format) + Utf8(runs[2].text), "[Arial 20 auto]c");
    EXPECT_EQ(Describe(runs[3].format) + Utf8(runs[3].text), "[Arial 20 u auto]d");
    EXPECT_EQ(Describe(runs[4].format) + Utf8(runs[4].text), "[Arial 20 auto]e");
}

TEST(RtfReader, FontNamesInTheirCharset) {
    RichText t = ReadRtf(
        R"({\rtf1{\fonttbl{\f0\fcharset128 \'82\'6c\'82\'72 Gothic;}{\f1{\*\panose 0}Times New Roman;}{\f2 \u1046?X\'3b;}}\f0 a\f1 b\f2 c})");
    const auto& runs = t.Paragraphs()[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].format.face, "ＭＳ Gothic");
    EXPECT_EQ(runs[1].format.face, "Times New Roman");
    EXPECT_EQ(runs[2].format.face, "ЖX;");
}

TEST(RtfReader, SizesAndIndentsAreClamped) {
    // Parameters past any limit, even past 32 bits, clamp to ±kMaxIndent and kMaxSize. \fs0 and
    // \fs-4 fall back to kDefaultSize, so 'b' and 'c' share one run, and \fs1 stays 1.
    RichText t = ReadRtf(R"({\rtf1\fs999999\fi-99999999999\li99999999999 a\fs0 b\fs-4 c\fs1 d})");
    const Paragraph& p = t.Paragraphs()[0];
    EXPECT_EQ(p.format.firstIndent, -kMaxIndent);
    EXPECT_EQ(p.format.leftIndent, kMaxIndent);
    ASSERT_EQ(p.runs.size(), 3u);
    EXPECT_EQ(p.runs[0].format.size, kMaxSize);
    EXPECT_EQ(p.runs[1].format.size, kDefaultSize); // "bc"
    EXPECT_EQ(p.runs[2].format.size, 1);
}

// Hostile input is read as far as it makes sense, in time and memory that follow its size.
TEST(RtfReader, HostileInputIsBounded) {
    struct Case {
        const char* name;
        std::string rtf;
        std::string text;
    };
    // Text a million groups deep, and 300 deep as well, is not read, but text after the groups
    // close is. In HugeUc the largest int as the fallback count skips 'bc' only up to the
    // document's end, and 'd' lies past it. 200000 marks give 199999 breaks because the last one
    // is dropped.
    std::vector<Case> cases = {
        {"DeepNesting", "{\\rtf1 a" + std::string(1000000, '{') + "x" + std::string(1000000, '}'),
         "a"},
        {"DeepNestingThenText",
         "{\\rtf1 a" + std::string(300, '{') + "x" + std::string(300, '}') + "b}", "ab"},
        {"ManyFonts",
         [] {
             std::string s = "{\\rtf1{\\fonttbl";
             for (int i = 0; i < 100000; ++i)
                 s += "{\\f" + std::to_string(i) + " F;}";
             // \f99999 names the last of the hundred thousand entries.
             return s + "}\\f99999 x}";
         }(),
         "x"},
        {"ManyColours", "{\\rtf1{\\colortbl" + std::string(1000000, ';') + "}\\cf999999 x}", "x"},
        {"HugeUc", "{\\rtf1\\uc2147483647\\u65 bc}d", "A"},
        {"LongWord", "{\\rtf1\\" + std::string(1000000, 'a') + "1 x}", "x"},
        {"LongParameter", "{\\rtf1\\fs" + std::string(1000000, '9') + " x}", "x"},
        {"ManyParagraphs",
         "{\\rtf1 " +
             [] {
                 std::string s;
                 for (int i = 0; i < 200000; ++i)
                     s += "\\par";
                 return s;
             }() +
             "}",
         [] {
             std::string s;
             for (int i = 0; i < 199999; ++i)
                 s += "\r\n";
             return s;
         }()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlainTextUtf8(c.rtf), c.text) << c.name;
        // The model must give the same text as the streaming pass even on these inputs.
        EXPECT_EQ(ReadRtf(c.rtf).PlainTextUtf8(), c.text) << c.name;
    }
}

// 35 real-world RTF files with the plain text another converter (striprtf, BSD licence)
// gives for them, read from ../shared when it is there. That converter writes table cells
// with "|", follows link text with ("url") and keeps zero-width characters and soft hyphens;
// those conventions are taken out before words are compared in order.
namespace {

// Puts both texts in one form. In the other converter's text, each '("' through the next '")' is
// cut out, and an opening with no close stops the cutting. Then, on both sides, '|' becomes a
// space, soft hyphens, U+FEFF and U+200B to U+200F are dropped, and the rest splits on whitespace
// into words.
std::vector<std::string> CorpusWords(std::string text, bool theirs) {
    if (theirs) {
        for (std::size_t at; (at = text.find("(\"")) != std::string::npos;) {
            std::size_t end = text.find("\")", at + 2);
            if (end == std::string::npos) break;
            // The erased span runs through the closing quote and parenthesis, hence the + 2.
            text.erase(at, end + 2 - at);
        }
    }
    std::string flat;
    for (std::size_t i = 0; i < text.size();) {
        // DecodeUtf8 reads one character at i and moves i past it.
        char32_t c = tessary::text::DecodeUtf8(text, i);
        if (c == '|')
            flat += ' ';
        else if (c != 0xAD && c != 0xFEFF && !(c >= 0x200B && c <= 0x200F))
            tessary::text::AppendUtf8(flat, c);
    }
    std::vector<std::string> words;
    std::istringstream in(flat);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

} // namespace

TEST(RtfCorpus, RealWorldFilesAgreeWordForWord) {
    fs::path corpus = fs::path(TESSARY_SOURCE_DIR) / ".." / "shared" / "corpus" / "rtf-striprtf";
    // The corpus sits beside the project rather than in it, so the test is skipped when it is
    // absent.
    if (!fs::is_directory(corpus / "rtf")) GTEST_SKIP() << "no corpus at " << corpus;
    // Files whose words differ, and why; ours must then all be in theirs, in order.
    const std::map<std::string, std::string> known = {
        {"encoding", "a second, malformed document follows the end of the first; reading "
                     "stops where the document ends"},
    };
    int files = 0, agree = 0;
    for (const auto& e : fs::directory_iterator(corpus / "rtf")) {
        std::string rtf = ReadFile(e.path());
        std::string ours = PlainTextUtf8(rtf);
        ++files;
        // Every file, with or without expected text, must give some text, and the model must agree
        // with the streaming pass.
        EXPECT_FALSE(ours.empty()) << e.path();
        EXPECT_EQ(ReadRtf(rtf).PlainTextUtf8(), ours) << e.path();
        fs::path expected = corpus / "text" / (e.path().stem().string() + ".txt");
        // A file with no expected text still counts towards the total.
        if (!fs::exists(expected)) continue;
        auto a = CorpusWords(ours, false), b = CorpusWords(ReadFile(expected), true);
        std::string name = e.path().stem().string();
        // A listed file must still differ, which keeps the list current, and every one of our
        // words must appear in the other converter's text in the same order.
        if (known.count(name)) {
            EXPECT_NE(a, b) << name << " now agrees: take it off the list";
            auto j = b.begin();
            // j moves forward past each match, so each word must come after the previous one; a
            // missing word returns false and ends the scan.
            bool inOrder = std::all_of(a.begin(), a.end(), [&](const std::string& w) {
                j = std::find(j, b.end(), w);
                return j++ != b.end();
            });
            EXPECT_TRUE(inOrder) << name;
        } else {
            EXPECT_EQ(a, b) << name;
            agree += a == b;
        }
    }
    // The count of 35 pins the corpus, so a file missing or added fails the test. The printout
    // reports how many files agreed.
    EXPECT_EQ(files, 35);
    std::printf("corpus: %d files read, %d of %d with expected text agree word for word\n", files,
                agree, agree + int(known.size()));
}
