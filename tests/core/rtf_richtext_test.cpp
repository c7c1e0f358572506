// The rich-text model: positions, formats of ranges, the plain-looking test, and editing by
// range as an editor does it.
#include "core/rtf/reader.h"
#include "core/rtf/richtext.h"

#include <gtest/gtest.h>

using namespace tessary::rtf;

namespace {

// The baseline run format most tests build on. The size counts half-points, as RTF's \fs does, so
// 20 is the 10-point size that the PlainLookingText cases accept with \fs20.
CharFormat Base() {
    CharFormat f;
    f.face = "Courier New";
    f.size = 20;
    return f;
}

// Builds a variant of Base() by applying one change. The captureless lambdas at the call sites
// convert to this function pointer.
CharFormat With(void (*change)(CharFormat&)) {
    CharFormat f = Base();
    change(f);
    return f;
}

// Lets the assertions compare against narrow literals. The results below show that each paragraph
// mark comes out as CRLF.
std::string Utf8Text(const RichText& t) {
    return t.PlainTextUtf8();
}

} // namespace

// CRLF and a lone LF each become one paragraph mark, which is one position and is stored as \r.
// Traced length: ab (2) + mark (1) + cd (2) + mark (1) + empty (0) + mark (1) + Ж😀 (2) = 9. The
// emoji is a single char32_t here, not a surrogate pair.
TEST(RichText, MarksCountAsOneCharacter) {
    RichText t = RichText::FromPlainText(U"ab\r\ncd\n\nЖ😀", Base());
    ASSERT_EQ(t.Paragraphs().size(), 4u);
    EXPECT_EQ(t.Length(), 2 + 1 + 2 + 1 + 0 + 1 + 2u);
    EXPECT_EQ(t.Text(), U"ab\rcd\r\rЖ😀");
    EXPECT_EQ(t.Text(1, 3), U"b\rc");
    // PlainText1252 writes each mark back as CRLF and turns characters outside Windows-1252 into
    // '?'. A range from 2 starts at the first mark, and its length of 100 is clipped to the end.
    EXPECT_EQ(t.PlainText1252(), "ab\r\ncd\r\n\r\n??");
    EXPECT_EQ(t.PlainText1252(2, 100), "\r\ncd\r\n\r\n??");
}

// The constructor normalises raw paragraphs. The indents are clamped to ±kMaxIndent, empty runs
// are dropped, and neighbouring runs with equal formats merge ("a", "", "b" become "ab"). An
// embedded CRLF splits the paragraph, and the \x01 control character is removed. The size is
// clamped to kMaxSize and the face name is trimmed.
TEST(RichText, ConstructorRestoresTheInvariants) {
    CharFormat huge = Base();
    huge.size = 100000;
    huge.face = "  Arial  ";
    // The first number is the first indent and the second the left indent, as the assertions on p0
    // show.
    RichText t({{{Align::Left, 99999, -99999, 0},
                 {{Base(), U"a"}, {Base(), U""}, {Base(), U"b\r\nc\x01"}, {huge, U"d"}},
                 Base()}});
    ASSERT_EQ(t.Paragraphs().size(), 2u);
    const auto& p0 = t.Paragraphs()[0];
    EXPECT_EQ(p0.format.firstIndent, kMaxIndent);
    EXPECT_EQ(p0.format.leftIndent, -kMaxIndent);
    ASSERT_EQ(p0.runs.size(), 1u);
    EXPECT_EQ(p0.runs[0].text, U"ab");
    const auto& p1 = t.Paragraphs()[1];
    // "c" and "d" stay two runs because "d" has the huge format, which still differs from Base()
    // after clamping.
    ASSERT_EQ(p1.runs.size(), 2u);
    EXPECT_EQ(p1.runs[0].text, U"c");
    EXPECT_EQ(p1.runs[1].format.size, kMaxSize);
    EXPECT_EQ(p1.runs[1].format.face, "Arial");
    // An empty vector of paragraphs still makes a valid, empty text.
    EXPECT_TRUE(RichText(std::vector<Paragraph>{}).Empty());
}

TEST(RichText, UniformAttributesOfARange) {
    // "ab" plain, "cd" bold red, mark, "ef" bold red
    CharFormat boldRed = With([](CharFormat& f) {
        f.bold = true;
        f.color = Color::Rgb(255, 0, 0);
    });
    // Positions: a0 b1 c2 d3, mark 4, e5 f6.
    RichText t(
        {{{}, {{Base(), U"ab"}, {boldRed, U"cd"}}, Base()}, {{}, {{boldRed, U"ef"}}, Base()}});
    // The uniform field is the mask of attributes that are equal over the range. Where bold
    // differs, the format reports the first character's value, which is why Mixed and Everything
    // expect false.
    struct Case {
        const char* name;
        std::size_t start, length;
        unsigned uniform;
        bool bold;
    };
    // A caret (length 0) takes the character before it. At a paragraph start, where that would be
    // the mark, it takes the paragraph's first character, so position 5 reads as bold.
    const Case cases[] = {
        {"PlainPart", 0, 2, kAllCharAttrs, false},
        {"Mixed", 1, 2, kAllCharAttrs & ~unsigned(kBold | kColor), false},
        {"AcrossAMark", 2, 5, kAllCharAttrs, true}, // the mark's own format does not count
        {"CaretAfterPlain", 2, 0, kAllCharAttrs, false},
        {"CaretAfterBold", 3, 0, kAllCharAttrs, true},
        {"CaretAtLineStart", 5, 0, kAllCharAttrs, true},
        {"Everything", 0, 100, kAllCharAttrs & ~unsigned(kBold | kColor), false},
    };
    for (const Case& c : cases) {
        CharSelection sel = t.CharFormatOf(c.start, c.length);
        EXPECT_EQ(sel.uniform, c.uniform) << c.name;
        EXPECT_EQ(sel.format.bold, c.bold) << c.name;
    }
}

// From these cases, HasPlainAttributes is false for any bold, italic, underline or strike, for an
// explicit colour (even black), for centred or justified paragraphs, for more than one face, for
// mixed protection, and for a size other than \fs20. The name of the single face, protection over
// the whole range, the automatic colour \cf0 and the indents do not matter.
TEST(RichText, PlainLookingText) {
    struct Case {
        const char* name;
        const char* rtf;
        bool plain;
    };
    const Case cases[] = {
        {"TenPointAnyFace", R"({\rtf1{\fonttbl{\f0 Arial;}}\f0\fs20 text\par more})", true},
        {"NoSizeGivenIsTwelvePoints", R"({\rtf1 text})", false},
        {"OneBoldWord", R"({\rtf1\fs20 some {\b bold} text})", false},
        {"ItalicUnderlineStrike", R"({\rtf1\fs20\i x})", false},
        {"Underline", R"({\rtf1\fs20\ul x})", false},
        {"StrikeOut", R"({\rtf1\fs20\strike x})", false},
        {"ExplicitBlack", R"({\rtf1{\colortbl;\red0\green0\blue0;}\fs20\cf1 x})", false},
        {"AutomaticColourZero", R"({\rtf1{\colortbl;\red0\green0\blue0;}\fs20\cf0 x})", true},
        {"Centred", R"({\rtf1\fs20 a\par\qc b})", false},
        {"Justified", R"({\rtf1\fs20\qj a})", false},
        {"TwoFaces", R"({\rtf1{\fonttbl{\f0 A;}{\f1 B;}}\fs20\f0 a\f1 b})", false},
        {"MixedProtection", R"({\rtf1\fs20 a{\protect b}})", false},
        {"AllProtected", R"({\rtf1\fs20\protect ab})", true},
        {"IndentsDoNotMatter", R"({\rtf1\fs20\fi200\li-200 a})", true},
    };
    for (const Case& c : cases) {
        RichText t = ReadRtf(c.rtf);
        EXPECT_EQ(t.HasPlainAttributes(0, t.Length()), c.plain) << c.name;
    }
}

TEST(RichText, ParagraphFormatOfARange) {
    // Positions: a0, mark 1, b2, mark 3, c4. The paragraphs are centred, left with \li100, and
    // left.
    RichText t = ReadRtf(R"({\rtf1\qc a\par\pard\li100 b\par\pard c})");
    EXPECT_EQ(t.ParaFormatOf(0, 1).format.align, Align::Center);
    EXPECT_EQ(t.ParaFormatOf(0, 1).uniform, unsigned(kAllParaAttrs));
    // "a" and its mark only: the paragraph after it is not touched
    EXPECT_EQ(t.ParaFormatOf(0, 2).uniform, unsigned(kAllParaAttrs));
    // The range 0..3 reaches "b", so the alignment (centred against left) and the left indent (0
    // against 100) differ. Only the right and first indents stay uniform.
    EXPECT_EQ(t.ParaFormatOf(0, 3).uniform, unsigned(kRightIndent | kFirstIndent));
    EXPECT_EQ(t.ParaFormatOf(2, 0).format.leftIndent, 100);
}

// SetCharFormat changes only the attributes named in the mask. It splits runs at the range edges
// and merges neighbours that end up equal.
TEST(RichText, SetCharFormatSplitsAndMerges) {
    RichText t = RichText::FromPlainText(U"hello world", Base());
    t.SetCharFormat(6, 5, With([](CharFormat& f) { f.bold = true; }), kBold);
    ASSERT_EQ(t.Paragraphs()[0].runs.size(), 2u);
    EXPECT_EQ(t.Paragraphs()[0].runs[1].text, U"world");
    EXPECT_TRUE(t.Paragraphs()[0].runs[1].format.bold);
    // Size 30 is applied everywhere but bold still differs, so only kBold drops out of the uniform
    // mask.
    t.SetCharFormat(0, 11, With([](CharFormat& f) { f.size = 30; }), kSize);
    EXPECT_EQ(t.CharFormatOf(0, 11).uniform, kAllCharAttrs & ~unsigned(kBold));
    // Base() under kBold only clears bold and leaves size 30 alone. The two runs then become equal
    // and merge.
    t.SetCharFormat(0, 11, Base(), kBold); // back to one run
    ASSERT_EQ(t.Paragraphs()[0].runs.size(), 1u);
    EXPECT_EQ(t.Paragraphs()[0].runs[0].format.size, 30);
}

// A paragraph mark inside the range has its markFormat changed too. The range 0..2 is "a" and its
// mark, so paragraph 1 keeps its format.
TEST(RichText, SetCharFormatReachesMarksInTheRange) {
    RichText t = RichText::FromPlainText(U"a\r\nb", Base());
    t.SetCharFormat(0, 2, With([](CharFormat& f) { f.italic = true; }), kItalic);
    EXPECT_TRUE(t.Paragraphs()[0].markFormat.italic);
    EXPECT_FALSE(t.Paragraphs()[1].runs[0].format.italic);
}

// SetParaFormat sets the masked fields on every paragraph the range touches, and a caret counts as
// touching. Fields outside the mask keep their values.
TEST(RichText, SetParaFormatTouchesTheParagraphsOfTheRange) {
    RichText t = RichText::FromPlainText(U"a\nb\nc", Base());
    // Positions: a0, mark 1, b2, so a caret at 2 is inside "b".
    t.SetParaFormat(2, 0, {Align::Right, 0, 0, 0}, kAlign); // caret in "b"
    EXPECT_EQ(t.Paragraphs()[0].format.align, Align::Left);
    EXPECT_EQ(t.Paragraphs()[1].format.align, Align::Right);
    t.SetParaFormat(0, 100, {Align::Left, 360, -360, 0}, kFirstIndent | kLeftIndent);
    for (const auto& p : t.Paragraphs()) {
        EXPECT_EQ(p.format.firstIndent, 360);
        EXPECT_EQ(p.format.leftIndent, -360);
    }
    EXPECT_EQ(t.Paragraphs()[1].format.align, Align::Right);
}

// Inserted plain text takes the character format of the character before the insertion point. Each
// CRLF in it starts a new paragraph that copies the current paragraph format.
TEST(RichText, ReplaceWithPlainTextTakesTheFormatWhereItGoes) {
    CharFormat bold = With([](CharFormat& f) { f.bold = true; });
    RichText t({{{Align::Center}, {{Base(), U"ab"}, {bold, U"cd"}}, Base()}});
    t.ReplaceWithPlainText(3, 0, U"X"); // after the bold "c"
    EXPECT_EQ(Utf8Text(t), "abcXd");
    EXPECT_TRUE(t.CharFormatOf(3, 1).format.bold);
    t.ReplaceWithPlainText(2, 0, U"Y\r\nZ"); // after the plain "b": a new paragraph
    EXPECT_EQ(Utf8Text(t), "abY\r\nZcXd");
    EXPECT_FALSE(t.CharFormatOf(2, 1).format.bold);
    EXPECT_EQ(t.Paragraphs()[0].format.align, Align::Center);
    EXPECT_EQ(t.Paragraphs()[1].format.align, Align::Center);
    // In "abY\rZcXd", positions 1..4 are b, Y, the mark and Z. Removing them joins the two
    // paragraphs into one.
    t.ReplaceWithPlainText(1, 4, U""); // "bY", the mark and "Z"
    EXPECT_EQ(Utf8Text(t), "acXd");
    EXPECT_EQ(t.Paragraphs().size(), 1u);
}

// ReplaceWithRtf splices in the parsed paragraphs. Each inserted mark carries the paragraph format
// from the RTF, while the text after the last inserted mark stays in its old paragraph. "start "
// thus ends in a centred paragraph.
TEST(RichText, ReplaceWithRtfBringsItsParagraphs) {
    RichText t = RichText::FromPlainText(U"start end", Base());
    t.ReplaceWithRtf(6, 0, R"({\rtf1\qc\b mid\par\pard\i dle \par})");
    EXPECT_EQ(Utf8Text(t), "start mid\r\ndle \r\nend");
    ASSERT_EQ(t.Paragraphs().size(), 3u);
    // the inserted marks bring their paragraph formats; "end" keeps its own
    EXPECT_EQ(t.Paragraphs()[0].format.align, Align::Center);
    EXPECT_EQ(t.Paragraphs()[1].format.align, Align::Left);
    EXPECT_EQ(t.Paragraphs()[2].format.align, Align::Left);
    EXPECT_TRUE(t.CharFormatOf(6, 3).format.bold);
    EXPECT_FALSE(t.CharFormatOf(0, 6).format.bold);
    EXPECT_FALSE(t.CharFormatOf(t.Length() - 3, 3).format.bold);
}

// Positions: o0 n1 e2, mark 3, t4 w5 o6, mark 7. Deleting 1..5 removes the centred paragraph's
// mark, so the joined "oo" ends with the right-aligned mark and takes its alignment.
TEST(RichText, DeletingAcrossParagraphsKeepsTheLastMark) {
    RichText t = ReadRtf(R"({\rtf1\qc one\par\pard\qr two\par\pard three})");
    t.Replace(1, 5, RichText()); // "ne", the mark, "tw"
    EXPECT_EQ(Utf8Text(t), "oo\r\nthree");
    EXPECT_EQ(t.Paragraphs()[0].format.align, Align::Right);
}

// A fragment whose last paragraph has no closing mark brings that paragraph format only when it
// fills the whole paragraph it lands in. Next to old text of that paragraph, the old format wins.
TEST(RichText, AnOpenParagraphFillingItsParagraphBringsItsFormat) {
    const RichText centred = ReadRtfFragment(R"({\rtf1\qc centred})");
    RichText empty;
    empty.Replace(0, 0, centred);
    EXPECT_EQ(empty.Paragraphs()[0].format.align, Align::Center);
    RichText appended;
    // Appending to an empty text must equal replacing at 0.
    appended.Append(centred);
    EXPECT_EQ(appended, empty);
    // Beside text of the old paragraph, that paragraph keeps its format.
    RichText t = ReadRtf(R"({\rtf1 left})");
    t.Replace(4, 0, centred);
    EXPECT_EQ(t.Paragraphs()[0].format.align, Align::Left);
    // Replacing all of the text leaves nothing of the old paragraph, so the fragment's centred
    // format is taken.
    t.Replace(0, t.Length(), centred);
    EXPECT_EQ(t.Paragraphs()[0].format.align, Align::Center);
}

// Every range, empty ones included, is checked. Slice must give a piece of the same length and
// text, and putting that slice back over its own range must leave the text equal to the original,
// paragraph formats and marks included.
TEST(RichText, SliceAndReplaceAreInverse) {
    RichText t = ReadRtf(R"({\rtf1\qc a{\b bc}\par\pard\li100 d\par\par\pard\qr {\i ef}gh})");
    for (std::size_t start = 0; start <= t.Length(); ++start)
        for (std::size_t length = 0; start + length <= t.Length(); ++length) {
            RichText slice = t.Slice(start, length);
            EXPECT_EQ(slice.Length(), length);
            EXPECT_EQ(slice.Text(), t.Text(start, length));
            RichText copy = t;
            copy.Replace(start, length, slice);
            ASSERT_EQ(copy, t) << start << "+" << length;
        }
}

// Append must act exactly like Replace at the end. The fragments cover closing marks, no marks, a
// mark only, doubled marks and an empty fragment. The expected plain text shows each fragment's
// open first line joining the previous line.
TEST(RichText, AppendIsReplaceAtTheEnd) {
    const char* pieces[] = {R"({\rtf1\qc a{\b bc}\par\pard\li100 d})", R"({\rtf1 plain})",
                            R"({\rtf1\par})", R"({\rtf1\qr{\i x}\par\par\pard y\par})",
                            R"({\rtf1})"};
    RichText appended = ReadRtf(R"({\rtf1\fs40 start})"), replaced = appended;
    for (const char* rtf : pieces) {
        RichText fragment = ReadRtfFragment(rtf);
        appended.Append(fragment);
        replaced.Replace(replaced.Length(), 0, fragment);
        ASSERT_EQ(appended, replaced) << rtf;
    }
    EXPECT_EQ(appended.PlainTextUtf8(), "startabc\r\ndplain\r\nx\r\n\r\ny\r\n");
}

// Out-of-range positions are clipped, not rejected. A start past the end becomes the end, so the
// replace at 100 appends "d", and a slice past the end is empty.
TEST(RichText, RangesAreClipped) {
    RichText t = RichText::FromPlainText(U"abc", Base());
    EXPECT_EQ(t.Text(2, 100), U"c");
    EXPECT_EQ(t.Text(100, 100), U"");
    t.ReplaceWithPlainText(100, 5, U"d");
    EXPECT_EQ(t.Text(), U"abcd");
    EXPECT_EQ(t.Slice(5, 5).Length(), 0u);
}
