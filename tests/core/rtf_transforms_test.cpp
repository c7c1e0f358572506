// Edits of a selected slice: joining its lines, changing its case.
#include "core/rtf/reader.h"
#include "core/rtf/transforms.h"

#include <gtest/gtest.h>

#include <cwctype>

using namespace tessary::rtf;

namespace {

// Case mapping character by character (the window side uses the locale's rules).
class CharCase : public CaseMapping {
public:
    // Maps each code point on its own, one output per input. The length never changes, so run
    // boundaries keep their positions.
    std::u32string Upper(std::u32string_view text) const override {
        std::u32string out;
        for (char32_t c : text)
            out.push_back(char32_t(std::towupper(wint_t(c))));
        return out;
    }
    std::u32string Lower(std::u32string_view text) const override {
        std::u32string out;
        for (char32_t c : text)
            out.push_back(char32_t(std::towlower(wint_t(c))));
        return out;
    }
};

// The selection [start, start + length) of an RTF text.
RichText SliceOf(const char* rtf, std::size_t start, std::size_t length) {
    return ReadRtf(rtf).Slice(start, length);
}

} // namespace

// The cut is [start, start + length) of plain read by FromPlainText, where CRLF is one mark, so
// start and length count each mark as one.
struct StripCase {
    const char* name;
    const char* plain; // the text the selection is cut from
    std::size_t start, length;
    const char* result; // UTF-8, "" when nothing is joined
};

class StripReturnsTest : public ::testing::TestWithParam<StripCase> {};

// Widens each byte of plain to one code point. For the ASCII texts used here, that keeps every
// character unchanged.
TEST_P(StripReturnsTest, JoinsLines) {
    const StripCase& c = GetParam();
    std::u32string text;
    for (const char* p = c.plain; *p; ++p)
        text.push_back(char32_t(static_cast<unsigned char>(*p)));
    const RichText slice = RichText::FromPlainText(text).Slice(c.start, c.length);
    // StripReturns gives no value when the slice has no mark to join other than a final one.
    const std::optional<RichText> joined = StripReturns(slice);
    EXPECT_EQ(joined ? joined->PlainTextUtf8() : std::string(), c.result);
}

// "one\r\ntwo\r\nthree" is 3 + 1 + 3 + 1 + 5 = 13 positions. The range 0..8 ends right after the
// second mark, which stays while the first becomes a space. Each of the two marks in "a\r\n\r\nb"
// becomes its own space.
INSTANTIATE_TEST_SUITE_P(
    Rtf, StripReturnsTest,
    ::testing::Values(StripCase{"ThreeLinesBecomeOne", "one\r\ntwo\r\nthree", 0, 13,
                                "one two three"},
                      StripCase{"AFinalBreakStays", "one\r\ntwo\r\nthree", 0, 8, "one two\r\n"},
                      StripCase{"OneLineHasNoReturns", "one\r\ntwo", 0, 3, ""},
                      StripCase{"OnlyAFinalBreakIsNoReturn", "one\r\ntwo", 0, 4, ""},
                      StripCase{"EmptyLinesBecomeBlanks", "a\r\n\r\nb", 0, 4, "a  b"}),
    [](const auto& info) { return std::string(info.param.name); });

// The range 0..10 is "bold" (4), the mark (1) and "plain" (5). The final mark is left out, so the
// joined result is one paragraph whose two runs keep their formats around the new space.
TEST(StripReturns, RunsKeepTheirFormats) {
    const RichText slice = SliceOf(R"({\rtf1 {\b bold}\par plain\par})", 0, 10);
    const std::optional<RichText> joined = StripReturns(slice);
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->Paragraphs().size(), 1u);
    EXPECT_EQ(joined->PlainTextUtf8(), "bold plain");
    EXPECT_TRUE(joined->CharFormatOf(0, 4).format.bold);
    EXPECT_FALSE(joined->CharFormatOf(5, 5).format.bold);
}

struct CaseCase {
    const char* name;
    bool ctrl, shift;
    const char32_t* text;
    const char32_t* result;
};

class ChangeCaseTest : public ::testing::TestWithParam<CaseCase> {};

// ChooseCaseChange picks the change from the first character and the keys. Ctrl capitalises even
// with Shift held, and Shift alone forces upper. Otherwise an uppercase start goes lower, and any
// other start, a digit included, goes upper.
TEST_P(ChangeCaseTest, ByTheButtonRule) {
    const CaseCase& c = GetParam();
    const RichText text = RichText::FromPlainText(c.text);
    // iswupper('1') is false, which is why "1abc" counts as a lowercase start.
    const bool firstIsUpper = std::iswupper(wint_t(c.text[0])) != 0;
    const RichText changed =
        ChangeCase(text, ChooseCaseChange(firstIsUpper, c.ctrl, c.shift), CharCase());
    EXPECT_EQ(changed.Text(), std::u32string(c.result));
}

// The CtrlWinsOverShift case shows that capitalising raises only the first character of the whole
// text and lowers the rest, "wORLD" included.
INSTANTIATE_TEST_SUITE_P(
    Rtf, ChangeCaseTest,
    ::testing::Values(CaseCase{"ShiftForcesUpper", false, true, U"Abc", U"ABC"},
                      CaseCase{"LowerStartGoesUpper", false, false, U"abc", U"ABC"},
                      CaseCase{"UpperStartGoesLower", false, false, U"Abc", U"abc"},
                      CaseCase{"CtrlCapitalises", true, false, U"hELLO", U"Hello"},
                      CaseCase{"CtrlWinsOverShift", true, true, U"hELLO wORLD", U"Hello world"},
                      CaseCase{"DigitStartGoesUpper", false, false, U"1abc", U"1ABC"}),
    [](const auto& info) { return std::string(info.param.name); });

// ChangeCase maps the text run by run, so the bold run stays exactly at positions 1..3 after "ELL"
// becomes "ell". Bold stays uniform over that range.
TEST(ChangeCase, EveryRunKeepsItsFormat) {
    const RichText text = ReadRtf(R"({\rtf1 h{\b ELL}o})");
    const RichText changed = ChangeCase(text, CaseChange::Capitalise, CharCase());
    EXPECT_EQ(changed.Text(), U"Hello");
    EXPECT_FALSE(changed.CharFormatOf(0, 1).format.bold);
    EXPECT_TRUE(changed.CharFormatOf(1, 3).format.bold);
    EXPECT_EQ(changed.CharFormatOf(1, 3).uniform & kBold, unsigned(kBold));
}
