// Writing RTF: the exact shape of the output, characters beyond ASCII, selections, and round
// trips of everything the reader reads.
#include "core/rtf/reader.h"
#include "core/rtf/writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using namespace tessary::rtf;

namespace {

// Reads in binary so the CRLFs in the expected files compare byte for byte.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

CharFormat Courier() {
    CharFormat f;
    f.face = "Courier New";
    f.size = 20;
    return f;
}

// Counts overlapping hits as well, since each search resumes one past the last hit.
std::size_t Count(std::string_view s, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string_view::npos; at = s.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

// Compares the writer byte for byte with a stored file, then checks that reading that file gives
// the same text. The text covers braces and a backslash in a run, characters beyond Windows-1252,
// tab and vertical tab, an explicit black, a negative first indent (-360) and a final empty
// paragraph.
TEST(RtfWriter, WritesTheRichEditShape) {
    CharFormat plain = Courier(), bold = Courier(), red = Courier(), black = Courier();
    bold.bold = true;
    red.face = "Arial";
    red.size = 28;
    red.italic = true;
    red.color = Color::Rgb(255, 0, 0);
    black.color = Color::Rgb(0, 0, 0);
    ParaFormat centred{Align::Center}, indented{Align::Justify, -360, 720, 144};
    RichText text({
        {{}, {{plain, U"Plain "}, {bold, U"bold"}, {plain, U" and "}, {red, U"red{x}\\"}}, plain},
        {centred, {{plain, U"café € Ж 😀\tTab\vnext"}}, plain},
        {indented, {{black, U"black"}}, black},
        {{}, {}, plain},
    });
    std::string expected = ReadFile(fs::path(TESSARY_SOURCE_DIR) / "tests/data/rtf/written.rtf");
    EXPECT_EQ(WriteRtf(text), expected);
    EXPECT_EQ(ReadRtf(expected), text);
}

// With no runs, the font table holds a single empty face name and the size is \fs24, the 12-point
// default. The one empty paragraph is still closed by \par.
TEST(RtfWriter, EmptyText) {
    RichText empty;
    std::string rtf = WriteRtf(empty);
    EXPECT_EQ(rtf, "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 "
                   ";}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs24\r\n\\par }\r\n");
    EXPECT_EQ(ReadRtf(rtf), empty);
}

// Every character survives: ASCII as itself, the rest of Windows-1252 as \'hh, everything
// else as \uN? with surrogate pairs beyond the BMP.
TEST(RtfWriter, CharactersAreNeverLost) {
    struct Case {
        std::u32string text;
        const char* rtf;
    };
    const Case cases[] = {
        {U"a b", "a b"},
        {U"\\{}", "\\\\\\{\\}"},
        {U"é", "\\'e9"},
        {U"€", "\\'80"},
        {U"\u00A0", "\\'a0"},
        {U"\u0081", "\\'81"},
        {U"\x7F", "\\'7f"},
        {U"Ж", "\\u1046?"},
        {U"\uFFFD", "\\u-3?"},
        {U"\u8000", "\\u-32768?"},
        {U"😀", "\\u-10179?\\u-8704?"},
        {U"\t", "\\tab"},
        {U"\v", "\\line"},
    };
    for (const Case& c : cases) {
        RichText text = RichText::FromPlainText(c.text, Courier());
        std::string rtf = WriteRtf(text);
        // A space separates \fs20 from the text only when the text does not start with a
        // backslash. A control word needs a delimiter before a letter, but not before another
        // control word.
        EXPECT_NE(rtf.find(std::string("\\fs20") + (c.rtf[0] == '\\' ? "" : " ") + c.rtf),
                  std::string::npos)
            << c.rtf << " in " << rtf;
        EXPECT_EQ(ReadRtf(rtf), text) << c.rtf;
    }
}

TEST(RtfWriter, FaceNamesAreEscaped) {
    CharFormat f = Courier();
    f.face = "Odd;{Face}\\ Ж";
    RichText text = RichText::FromPlainText(U"x", f);
    std::string rtf = WriteRtf(text);
    EXPECT_NE(rtf.find("Odd\\'3b\\'7bFace\\'7d\\'5c \\u1046?;"), std::string::npos) << rtf;
    EXPECT_EQ(ReadRtf(rtf), text);
}

// Each of the three paragraphs, the open last one included, is written as CRLF, \par and a space.
TEST(RtfWriter, EachParagraphMarkIsCrLfPar) {
    RichText text = RichText::FromPlainText(U"one\r\ntwo\r\nthree", Courier());
    std::string rtf = WriteRtf(text);
    EXPECT_EQ(Count(rtf, "\r\n\\par "), 3u);
    EXPECT_NE(rtf.find("one\r\n\\par two\r\n\\par three\r\n\\par }\r\n"), std::string::npos);
}

// A selection is written with the marks it holds; one that ends with a paragraph mark ends
// with that mark right before the closing brace.
TEST(RtfWriter, SelectionHoldsOnlyItsMarks) {
    RichText text = RichText::FromPlainText(U"one\r\ntwo\r\nthree\r\nfour", Courier());
    // Only the mark between "ne" and "two" is inside, so the selection closes right after "two"
    // with no trailing \par.
    std::string middle = WriteRtf(text, 1, 6); // "ne\rtwo"
    EXPECT_EQ(Count(middle, "\r\n\\par "), 1u);
    EXPECT_NE(middle.find("ne\r\n\\par two}\r\n"), std::string::npos) << middle;

    // The range 0..14 ends with the mark after "three". That mark is written last, and reading it
    // back as a fragment gives the same 14-position slice.
    std::string lines = WriteRtf(text, 0, 14); // "one\rtwo\rthree\r"
    EXPECT_EQ(Count(lines, "\r\n\\par "), 3u);
    EXPECT_TRUE(lines.ends_with("three\r\n\\par }\r\n")) << lines;

    RichText back = ReadRtfFragment(lines);
    EXPECT_EQ(back, text.Slice(0, 14));
    EXPECT_EQ(back.Length(), 14u);
}

// Every range of the sample file, empty ones included, must write and read back as exactly the
// slice of that range.
TEST(RtfWriter, SelectionReadsBackAsTheSlice) {
    std::string rtf = ReadFile(fs::path(TESSARY_SOURCE_DIR) / "tests/data/rtf/formatting.rtf");
    RichText text = ReadRtf(rtf);
    for (std::size_t start = 0; start <= text.Length(); ++start)
        for (std::size_t length = 0; start + length <= text.Length(); ++length)
            ASSERT_EQ(ReadRtfFragment(WriteRtf(text, start, length)), text.Slice(start, length))
                << start << "+" << length;
}

// What the reader reads, the writer writes so that it reads the same and writes the same.
TEST(RtfWriter, RoundTripsOfEverythingRead) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(TESSARY_SOURCE_DIR) / "tests/data/rtf"))
        if (e.path().extension() == ".rtf") files.push_back(e.path());
    fs::path corpus = fs::path(TESSARY_SOURCE_DIR) / ".." / "shared/corpus/rtf-striprtf/rtf";
    if (fs::is_directory(corpus))
        for (const auto& e : fs::directory_iterator(corpus))
            files.push_back(e.path());
    for (const fs::path& f : files) {
        RichText text = ReadRtf(ReadFile(f));
        std::string once = WriteRtf(text);
        RichText again = ReadRtf(once);
        EXPECT_EQ(again, text) << f;
        EXPECT_EQ(WriteRtf(again), once) << f;
        EXPECT_EQ(again.PlainTextUtf8(), text.PlainTextUtf8()) << f;
    }
}
