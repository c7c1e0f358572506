/*
 * Tests the tyx format, in which a document is a header block of key=value lines ended by ~end~,
 * followed by records. Each record is a line of two integers and an option string, then text ended
 * by ~end~; a record starting with 1 opens a category and records starting with 0 add notes to it.
 * Single records are checked through RecordReader and whole documents through ReadTyxBytes and
 * ReadTyxFile, whose last argument is the category number that receives the first category read.
 * Saving goes through WriteDocument into a temporary file. Each Fixture ties a ScriptedPort, which
 * collects shown messages and supplies scripted answers, to a Session whose doc the tests fill and
 * inspect; many tests write, read back and write again and require identical bytes.
 */
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/storage/tyx.h"
#include "core/storage/write_document.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>

using namespace tessary;
using test::ReadAll;
using test::ScriptedPort;
using test::TempDir;
using test::WriteAll;

namespace {

// Builds a header: the "0 0" first line, the given key lines, then the marker line. The default
// declares one category and version 201; for example Header("CatCount=0\r\n") gives "0
// 0\r\nCatCount=0\r\n~end~\r\n".
std::string Header(std::string_view extra = "CatCount=1\r\nTYVersion=201\r\n") {
    return "0 0\r\n" + std::string(extra) + "~end~\r\n";
}

// ---- records -----------------------------------------------------------------

struct RecordCase {
    // Becomes the suffix of the generated test name, so it must be unique and usable as an
    // identifier.
    const char* name;
    std::string bytes;
    // Expected return of Read: 0 on success or kReadFailed.
    int status;
    // The two leading integers of the first line; 1 in n1 marks a category record.
    std::int32_t n1, n2;
    // options is the rest of the first line after the integers, with leading spaces removed; text
    // is everything up to the marker.
    std::string options, text;
};

class Record : public ::testing::TestWithParam<RecordCase> {};

TEST_P(Record, Reads) {
    const auto& p = GetParam();
    RecordReader reader(p.bytes);
    NoteRecord rec;
    ASSERT_EQ(reader.Read(rec), p.status);
    // After a failed read the record is not compared, so the zeros and empty strings in failing
    // cases are never checked.
    if (p.status != 0) return;
    EXPECT_EQ(rec.n1, p.n1);
    EXPECT_EQ(rec.n2, p.n2);
    EXPECT_EQ(rec.options, p.options);
    EXPECT_EQ(rec.text, p.text);
}

// Inner lines lose trailing blanks and control bytes but the last line does not, and every line
// break comes back as CR LF. When text follows the marker on its line, the whole line is read and
// its last five bytes dropped: "abc~end~xyz" (11 bytes) becomes "abc~en" (6). High bytes such as
// \xe9 pass through untouched.
const RecordCase kRecords[] = {
    {"OneLine", "0 0 [B]\r\nhello~end~\r\n", 0, 0, 0, "[B]", "hello"},
    {"Empty", "0 0 \r\n~end~\r\n", 0, 0, 0, "", ""},
    {"EndsWithLineBreak", "0 0 \r\na\r\nb\r\n~end~\r\n", 0, 0, 0, "", "a\r\nb\r\n"},
    {"CategoryName", "1 0 [S]\r\nIdeas~end~\r\n", 0, 1, 0, "[S]", "Ideas"},
    {"StrayCrInOptionsDropped", "0 0 \r [B]\r\nx~end~\r\n", 0, 0, 0, "[B]", "x"},
    {"LeadingSpacesOfOptionsGo", "0 1    [Class]02\r\nx~end~\r\n", 0, 0, 1, "[Class]02", "x"},
    {"InnerLinesTrimmedLastLineNot", "0 0 \r\nab  \r\ncd  ~end~\r\n", 0, 0, 0, "", "ab\r\ncd  "},
    {"InnerTabsAndControlsTrimmed", "0 0 \r\nab\t\x01\r\ncd~end~\r\n", 0, 0, 0, "", "ab\r\ncd"},
    {"LoneCrBecomesCrLf", "0 0 \r\na\rb\r\nc~end~\r\n", 0, 0, 0, "", "a\r\nb\r\nc"},
    {"PieceBeforeLoneCrTrimmed", "0 0 \r\na  \rb\r\nc~end~\r\n", 0, 0, 0, "", "a\r\nb\r\nc"},
    {"BareLfLines", "0 0 \nx\ny~end~\n", 0, 0, 0, "", "x\r\ny"},
    {"MarkerNotAtLineEndDropsLastFive", "0 0 \r\nabc~end~xyz\r\n", 0, 0, 0, "", "abc~en"},
    {"TextEndingInTilde", "0 0 \r\na~~end~\r\n", 0, 0, 0, "", "a~"},
    {"HighBytesKept", "0 0 \r\n\xe9t\xe9 \x80~end~\r\n", 0, 0, 0, "", "\xe9t\xe9 \x80"},
    {"TruncatedBeforeMarker", "0 0 \r\nabc\r\n", kReadFailed, 0, 0, "", ""},
    {"TruncatedAfterFirstLine", "0 0 [B]\r\n", kReadFailed, 0, 0, "", ""},
    {"NoSecondInteger", "0\r\n", kReadFailed, 0, 0, "", ""},
    {"NotAnInteger", "x 0 \r\nabc~end~\r\n", kReadFailed, 0, 0, "", ""},
    {"IntegerRunsIntoOptions", "0 0[B]\r\nabc~end~\r\n", kReadFailed, 0, 0, "", ""},
    {"IntegerOverflow", "99999999999 0 \r\nabc~end~\r\n", kReadFailed, 0, 0, "", ""},
    {"Nothing", "", kReadFailed, 0, 0, "", ""},
};

// The lambda turns each case's name field into the test name.
INSTANTIATE_TEST_SUITE_P(Tyx, Record, ::testing::ValuesIn(kRecords),
                         [](const auto& info) { return info.param.name; });

// ---- documents -----------------------------------------------------------------

struct Fixture {
    // Holds messages the code shows and answers it is scripted to give.
    ScriptedPort port;
    Session session{port};
    // A reference into session, so changes through doc are changes to the session's document.
    TessaryDocument& doc = session.doc;
};

TEST(TyxRead, ReadsCategoriesNotesAndHeader) {
    Fixture f;
    // The lowercase key label1 still fills the second label, and the empty Class2= value falls
    // back to a default name.
    std::string bytes = Header("CatCount=2\r\nTYVersion=201\r\nThumbtackCol=2\r\nThumbtackRow=3\r\n"
                               "LabelCount=2\r\nLabel0=first\r\nlabel1=second\r\nClass1=Urgent\r\n"
                               "Class2=\r\nClass1Background=1\r\nClass1Text=2\r\n") +
                        "1 0 [SC]\r\nWork~end~\r\n0 0 [B]\r\nnote 1~end~\r\n0 1 \r\nnote 2~end~\r\n"
                        "1 0 \r\nHome~end~\r\n";
    ASSERT_EQ(ReadTyxBytes(f.session, bytes, 1), 0);
    EXPECT_EQ(f.doc.Name(1), "Work");
    EXPECT_EQ(f.doc.RowCount(1), 2);
    EXPECT_EQ(f.doc.NoteText(1, 2), "note 2");
    // Row 0 of OptionLines holds the options of the category record itself; notes start at row 1.
    EXPECT_EQ(f.doc.OptionLines[1][0], "[SC]");
    EXPECT_EQ(f.doc.OptionLines[1][2], "[B]");
    EXPECT_EQ(f.doc.Name(2), "Home");
    EXPECT_EQ(f.doc.RowCount(2), 0);
    EXPECT_EQ(f.doc.ThumbtackCol, 2);
    EXPECT_EQ(f.doc.ThumbtackRow, 3);
    EXPECT_EQ(f.doc.RowLabels, (StringList{"first", "second"}));
    EXPECT_EQ(f.doc.ClassNames[0], "Urgent");
    EXPECT_EQ(f.doc.ClassNames[1], "Class 2");
    EXPECT_EQ(f.doc.ClassBackground[0], 1);
    EXPECT_EQ(f.doc.ClassText[3], 0); // the colour block is all or nothing
    // A document this small still gets a 99 by 99 grid.
    EXPECT_EQ(f.session.view.GridColCount, 99);
    EXPECT_EQ(f.session.view.GridRowCount, 99);
    EXPECT_TRUE(f.port.messages.empty());
}

TEST(TyxRead, LinkedNoteKeepsOnlyItsPath) {
    Fixture f;
    ASSERT_EQ(ReadTyxBytes(f.session,
                           Header() +
                               "1 0 \r\nA~end~\r\n0 0 [Linked]00000000010000000002[LinkedUnsaved]"
                               "\r\n/tmp/x.txt\x01overwrite~end~\r\n0 0 \r\nplain\x01kept~end~\r\n",
                           1),
              0);
    // For a [Linked] note, only the text before \x01 is kept; the plain note on the next line
    // keeps its \x01 and everything after it.
    EXPECT_EQ(f.doc.NoteText(1, 1), "/tmp/x.txt");
    EXPECT_EQ(f.doc.NoteText(1, 2), "plain\x01kept");
}

TEST(TyxRead, ColoursKeptWhenBothClass1KeysAreAbsent) {
    Fixture f;
    // With no Class1 colour keys at all, the default colours stay; ClassText[3] belongs to Class4.
    ASSERT_EQ(ReadTyxBytes(f.session, Header() + "1 0 \r\nA~end~\r\n", 1), 0);
    EXPECT_EQ(f.doc.ClassText[0], 0x0000FF);
    EXPECT_EQ(f.doc.ClassText[3], 0x4080FF);
}

TEST(TyxRead, ColourBlockWithEqualClass1ColoursIsKept) {
    Fixture f;
    // Equal Class1 colours (both 0) still count as a colour block, so Class2Text=7 is taken as
    // well.
    ASSERT_EQ(ReadTyxBytes(f.session,
                           Header("CatCount=1\r\nClass1Background=0\r\nClass1Text=0\r\n"
                                  "Class2Text=7\r\n") +
                               "1 0 \r\nA~end~\r\n",
                           1),
              0);
    EXPECT_EQ(f.doc.ClassBackground[0], 0);
    EXPECT_EQ(f.doc.ClassText[1], 7);
}

TEST(TyxRead, GridGrowsWithTheData) {
    Fixture f;
    // 200 categories; the 150 notes below all land in the last one.
    std::string bytes = Header("CatCount=200\r\n");
    for (int c = 1; c <= 200; ++c)
        bytes += "1 0 \r\nC~end~\r\n";
    for (int r = 0; r < 150; ++r)
        bytes += "0 0 \r\nn~end~\r\n";
    ASSERT_EQ(ReadTyxBytes(f.session, bytes, 1), 0);
    // 206 columns for 200 categories, and 176 rows: 150 notes plus the name row, with 25 more on
    // top.
    EXPECT_EQ(f.session.view.GridColCount, 206);
    EXPECT_EQ(f.session.view.GridRowCount, 151 + 25);
}

struct RefusalCase {
    const char* name;
    std::string bytes;
    // Empty means the refusal must show nothing.
    std::string message; // empty: fails without a message
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, FailsWithTheMessageAndLeavesAnEmptyDocument) {
    const auto& p = GetParam();
    Fixture f;
    // Earlier content and a 300-column grid are set up first, so the test proves that a failed
    // read starting at category 1 empties the document and resets the grid rather than leaving old
    // data.
    f.doc.CategoryNotes[3] = {{"old", 0}, {"note", 0}};
    f.doc.RowLabels = {"old label"};
    f.session.view.GridColCount = 300;
    EXPECT_EQ(ReadTyxBytes(f.session, p.bytes, 1), kReadFailed);
    if (p.message.empty())
        EXPECT_TRUE(f.port.messages.empty());
    else
        EXPECT_EQ(f.port.messages, (std::vector<std::string>{p.message}));
    for (int c = 1; c <= kMaxCategories; ++c)
        EXPECT_FALSE(f.doc.InUse(c));
    EXPECT_TRUE(f.doc.RowLabels.empty());
    EXPECT_EQ(f.session.view.GridColCount, 99);
    EXPECT_EQ(f.session.view.GridRowCount, 99);
}

// The version is shown divided by 100: 202 reads as 2.02 and 123456 as 1,234.56. CatCount must lie
// in 1 to 1000. A note before any category, a cut-off record, a bad first line, a header that
// never reaches its marker, and plain garbage all fail without a message.
const RefusalCase kRefusals[] = {
    {"OldFormat", "1 0\r\nx~end~\r\n", "This is a Tessary Jumbleton 1.0 file!\r\nI can`t read it."},
    {"TooManyCategories", Header("CatCount=2147483647\r\n"),
     "This file seems to be damaged.  It claims to have\r\n2147483647 categories when only 1-1000 "
     "can be created."},
    {"NewerVersion", Header("CatCount=1\r\nTYVersion=202\r\n"),
     "This file is in Jumbleton format 2.02.  I can`t read it."},
    {"MuchNewerVersion", Header("CatCount=1\r\nTYVersion=123456\r\n"),
     "This file is in Jumbleton format 1,234.56.  I can`t read it."},
    {"NoteBeforeFirstCategory", Header() + "0 0 \r\nstray~end~\r\n", ""},
    {"TruncatedRecord", Header() + "1 0 \r\nA~end~\r\n0 0 \r\nhalf a no", ""},
    {"BadFirstLine", Header() + "1 0 \r\nA~end~\r\nzz top\r\nx~end~\r\n", ""},
    {"MoreCategoryRecordsThanThereIsRoom",
     [] {
         // CatCount claims only 1, but 1001 category records follow, one more than the limit of
         // 1000.
         std::string b = Header("CatCount=1\r\n");
         for (int c = 0; c < 1001; ++c)
             b += "1 0 \r\nC~end~\r\n";
         return b;
     }(),
     ""},
    {"HeaderOnlyNoRecords", "0 0\r\n", ""},
    {"Garbage", std::string("\x00\xff\x13garbage", 10), ""},
};

INSTANTIATE_TEST_SUITE_P(Tyx, Refusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return info.param.name; });

TEST(TyxRead, AcceptsWhatTheFormatAllows) {
    struct Case {
        const char* name;
        std::string bytes;
        int categories;
    } cases[] = {
        {"CatCountZeroIsEmpty", Header("CatCount=0\r\n") + "1 0 \r\nignored~end~\r\n", 0},
        {"MissingVersionIsZero", Header("CatCount=1\r\n") + "1 0 \r\nA~end~\r\n", 1},
        {"TrailingBlankLines", Header() + "1 0 \r\nA~end~\r\n\r\n\r\n", 1},
        {"NegativeLabelCount", Header("CatCount=1\r\nLabelCount=-4\r\n") + "1 0 \r\nA~end~\r\n", 1},
        {"HugeLabelCountIsBounded",
         Header("CatCount=1\r\nLabelCount=1000000000\r\n") + "1 0 \r\nA~end~\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        EXPECT_EQ(ReadTyxBytes(f.session, c.bytes, 1), 0);
        int inUse = 0;
        for (int k = 1; k <= kMaxCategories; ++k)
            inUse += f.doc.InUse(k);
        EXPECT_EQ(inUse, c.categories);
        // However large LabelCount claims to be, no more than 65535 labels are kept.
        EXPECT_LE(f.doc.RowLabels.size(), 65535u);
        EXPECT_TRUE(f.port.messages.empty());
    }
}

TEST(TyxRead, BookmarkFlagOnTheFirstLineAddsTheTagOnce) {
    Fixture f;
    // A 1 as the second integer adds [B] to the options only when they do not already hold it:
    // "[Class]02" becomes "[Class]02[B]", while "[B]" stays "[B]".
    ASSERT_EQ(ReadTyxBytes(f.session,
                           Header() +
                               "1 0 \r\nA~end~\r\n0 1 [Class]02\r\nx~end~\r\n0 1 [B]\r\ny~end~\r\n",
                           1),
              0);
    EXPECT_EQ(f.doc.OptionLines[1][1], "[Class]02[B]");
    EXPECT_EQ(f.doc.OptionLines[1][2], "[B]");
}

// ---- appending -----------------------------------------------------------------

TEST(TyxAppend, AddsAfterTheDocument) {
    Fixture f;
    ASSERT_EQ(ReadTyxBytes(f.session, Header() + "1 0 \r\nA~end~\r\n0 0 \r\na1~end~\r\n", 1), 0);
    f.doc.RowLabels = {"mine"};
    // Category 1 is in use after the first read, so the first free number is 2.
    const int first = FindFreeCategory(f.doc);
    ASSERT_EQ(first, 2);
    // Starting at 2 appends: the file's category lands at 2, and its labels are added after the
    // existing ones instead of replacing them.
    ASSERT_EQ(ReadTyxBytes(f.session,
                           Header("CatCount=1\r\nLabelCount=1\r\nLabel0=theirs\r\n") +
                               "1 0 \r\nB~end~\r\n0 0 \r\nb1~end~\r\n",
                           first),
              0);
    EXPECT_EQ(f.doc.Name(1), "A");
    EXPECT_EQ(f.doc.Name(2), "B");
    EXPECT_EQ(f.doc.NoteText(2, 1), "b1");
    EXPECT_EQ(f.doc.RowLabels, (StringList{"mine", "theirs"}));
}

TEST(TyxAppend, RefusesToExceedTheCategoryLimit) {
    Fixture f;
    // Categories 1 to 999 in use; appending 3 more would need 1002, two over the limit of 1000,
    // hence "remove 2" in the message.
    for (int c = 1; c <= 999; ++c)
        f.doc.CategoryNotes[c] = {{"x", 0}};
    EXPECT_EQ(ReadTyxBytes(f.session, Header("CatCount=3\r\n") + "1 0 \r\nB~end~\r\n", 1000),
              kReadFailed);
    EXPECT_EQ(f.port.messages, (std::vector<std::string>{
                                   "You need to remove 2 categories from the current file\r\nto "
                                   "add this tessary to it."}));
    // A refused append keeps existing categories and adds nothing at 1000.
    EXPECT_TRUE(f.doc.InUse(999));
    EXPECT_FALSE(f.doc.InUse(1000));
}

TEST(TyxAppend, FailureLeavesTheDocumentAsItWas) {
    Fixture f;
    f.doc.CategoryNotes[1] = {{"A", 0}, {"a1", 0}};
    f.doc.OptionLines[1] = {"", "[B]"};
    f.doc.RowLabels = {"mine"};
    f.doc.ThumbtackCol = 1;
    f.session.view.GridColCount = 150;
    // The second category record is never finished, so the read fails after the file's header
    // values and first category have already been seen; none of them may remain.
    std::string bad = Header("CatCount=2\r\nThumbtackCol=9\r\nLabelCount=1\r\nLabel0=t\r\n"
                             "Class1=Theirs\r\n") +
                      "1 0 \r\nB~end~\r\n0 0 \r\nb1~end~\r\n1 0 \r\nC~end~\r\n0 0 \r\ncut";
    EXPECT_EQ(ReadTyxBytes(f.session, bad, 2), kReadFailed);
    EXPECT_EQ(f.doc.Name(1), "A");
    EXPECT_EQ(f.doc.NoteText(1, 1), "a1");
    EXPECT_EQ(f.doc.OptionLines[1][1], "[B]");
    EXPECT_FALSE(f.doc.InUse(2));
    EXPECT_FALSE(f.doc.InUse(3));
    EXPECT_EQ(f.doc.RowLabels, (StringList{"mine"}));
    EXPECT_EQ(f.doc.ThumbtackCol, 1);
    EXPECT_EQ(f.doc.ClassNames[0], "Class 1");
    EXPECT_EQ(f.session.view.GridColCount, 150);
}

// ---- writing -----------------------------------------------------------------

std::string WriteToString(Session& session, bool outbox = false, int classNumber = -1,
                          const char* name = "out.tyx") {
    // A fresh temporary directory for each call, so consecutive writes never share a file.
    TempDir dir;
    std::string path = dir.File(name);
    // A failed write is flagged here, but the file is still read, so callers compare whatever
    // bytes it holds.
    EXPECT_TRUE(WriteDocument(session, path, outbox, classNumber));
    return ReadAll(path);
}

TEST(TyxWrite, WritesHeaderAndRecordsExactly) {
    Fixture f;
    f.doc.CategoryNotes[2] = {{"Work", 0}, {"one", 0}, {"", 0}, {"two\r\nlines\r\n", 0}};
    f.doc.OptionLines[2] = {"[SC]", "[B]"};
    f.doc.RowLabels = {"L"};
    // Category 2 is written as the first record, because numbers are not stored. A note beyond the
    // end of OptionLines gets empty options, and the empty note becomes "0 0 \r\n~end~". The
    // header always lists four class names, their colours and EmptyBackground.
    const std::string expected =
        "0 0\r\nCatCount=1\r\nTYVersion=201\r\nThumbtackCol=0\r\nThumbtackRow=0\r\n"
        "LabelCount=1\r\nLabel0=L\r\nClass1=Class 1\r\nClass2=Class 2\r\nClass3=Class 3\r\n"
        "Class4=Class 4\r\nClass1Background=16777215\r\nClass1Text=255\r\n"
        "Class2Background=16777215\r\nClass2Text=24576\r\nClass3Background=16777215\r\n"
        "Class3Text=8388608\r\nClass4Background=16777215\r\nClass4Text=4227327\r\n"
        "EmptyBackground=16777215\r\n~end~\r\n"
        "1 0 [SC]\r\nWork~end~\r\n0 0 [B]\r\none~end~\r\n0 0 \r\n~end~\r\n"
        "0 0 \r\ntwo\r\nlines\r\n~end~\r\n";
    EXPECT_EQ(WriteToString(f.session), expected);
    // A successful save clears the changed flag.
    EXPECT_FALSE(f.doc.DocumentChanged);
}

TEST(TyxWrite, RoundTripGivesTheSameBytes) {
    Fixture f;
    // Notes ending in blanks, with blank lines, RTF-like text and high bytes, which a write then
    // read must carry unchanged.
    f.doc.CategoryNotes[1] = {{"A & B", 0}, {"{\\rtf1 x\\par\r\n}", 0}, {"\xe9\r\n\r\nend  ", 0}};
    f.doc.OptionLines[1] = {"[S]", "[Class]02[CursorPosn]0000000003", ""};
    f.doc.CategoryNotes[7] = {{"", 0}, {"untitled's note", 0}};
    f.doc.ThumbtackCol = 7;
    f.doc.ThumbtackRow = 1;
    f.doc.ClassNames[2] = "Later";
    f.doc.ClassText[2] = 123;
    std::string first = WriteToString(f.session);

    Fixture g;
    ASSERT_EQ(ReadTyxBytes(g.session, first, 1), 0);
    // Categories are stored in order without their numbers.
    EXPECT_EQ(g.doc.Name(2), "Untitled 7");
    EXPECT_EQ(g.doc.NoteText(1, 2), "\xe9\r\n\r\nend  ");
    EXPECT_EQ(g.doc.ClassText[2], 123);
    // Writing the read-back document gives the first bytes again, so write then read then write is
    // stable.
    EXPECT_EQ(WriteToString(g.session), first);
}

TEST(TyxWrite, RemovesWhatARecordCannotHold) {
    Fixture f;
    // In "~en~end~d~x\x1a", removing the marker joins another marker, "~end~x\x1a"; removing that
    // and Ctrl-Z leaves "x".
    f.doc.CategoryNotes[1] = {{"A", 0}, {"a~end~b", 0}, {"~en~end~d~x\x1a", 0}, {"ok", 0}};
    // The line break in these options would end the first line early; it is removed and the rest
    // joined, as the read-back check shows.
    f.doc.OptionLines[1] = {"", "", "", "[B]\r\n1 0 x"};
    std::string bytes = WriteToString(f.session);
    // The writer changes the document's own notes to what it wrote.
    EXPECT_EQ(f.doc.NoteText(1, 1), "ab");
    EXPECT_EQ(f.doc.NoteText(1, 2), "x");

    Fixture g;
    ASSERT_EQ(ReadTyxBytes(g.session, bytes, 1), 0);
    EXPECT_EQ(g.doc.RowCount(1), 3);
    EXPECT_EQ(g.doc.NoteText(1, 1), "ab");
    EXPECT_EQ(g.doc.NoteText(1, 3), "ok");
    EXPECT_EQ(g.doc.OptionLines[1][3], "[B]1 0 x");
}

TEST(TyxWrite, WritesTextInTheFormTheReaderGivesBack) {
    Fixture f;
    // "a  \r\nb\t\nc\rd  " is written as a, b, c and "d  " on CR LF lines: inner lines lose
    // trailing blanks and tabs, every break becomes CR LF, and the last line keeps its blanks.
    f.doc.CategoryNotes[1] = {{"A", 0}, {"a  \r\nb\t\nc\rd  ", 0}, {"Wo\x08~e\x1and~\r\nx", 0}};
    std::string bytes = WriteToString(f.session);
    EXPECT_NE(bytes.find("\r\na\r\nb\r\nc\r\nd  ~end~\r\n"), std::string::npos);
    // Removing Ctrl-Z joined a marker, which goes too; the line then ends in a control
    // character, which the reader would drop.
    EXPECT_EQ(f.doc.NoteText(1, 2), "Wo\x08\r\nx");
    EXPECT_NE(bytes.find("\r\nWo\r\nx~end~\r\n"), std::string::npos);

    Fixture g;
    ASSERT_EQ(ReadTyxBytes(g.session, bytes, 1), 0);
    // Reading the written bytes and writing again reproduces them exactly.
    EXPECT_EQ(WriteToString(g.session), bytes);
}

// What a record holds for a text, stated plainly: the marker (again and again) and
// Ctrl-Z go; every line break (CR LF, CR, LF) becomes CR LF, and every line before the
// last loses its trailing blanks and control characters.
std::string Cleaned(std::string text) {
    // Ctrl-Z goes first, so "~e\x1and~" becomes a marker that the loop below then removes.
    text.erase(std::remove(text.begin(), text.end(), '\x1a'), text.end());
    // The search restarts after each removal because closing a gap can form a new marker:
    // "~e~end~nd~" becomes "~end~" and then "".
    for (size_t at; (at = text.find("~end~")) != std::string::npos;)
        text.erase(at, 5);
    return text;
}

std::string RecordForm(const std::string& text) {
    std::string out, line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch != '\r' && ch != '\n') {
            line += ch;
            continue;
        }
        // Unsigned comparison, so high bytes such as \xe9 stay while blanks, tabs and other
        // controls below space go.
        while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ')
            line.pop_back();
        out += line + "\r\n";
        line.clear();
        // CR LF counts as one break; "\n\r" counts as two.
        if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    // The last line is added as it is, without trimming or a line break.
    return out + line;
}

// Texts made of pieces that are harmless, or that the writer must change, put at every
// distance from each other so that they fall on and across every position of the
// blocks the writer scans. Each record must hold the plainly stated form of its text.
TEST(TyxWrite, EveryTextIsWrittenInTheRecordForm) {
    const char* const harmless[] = {"a", "bc", "word ", "0123456789abcdef", "\r\n", "\xe9", "~"};
    const char* const changing[] = {"\r",   "\n",    " \r\n",     "\t\r\n", "\x01\r\n",
                                    "\x1a", "~end~", "~e\x1and~", "\n\r"};
    // A fixed seed makes the same texts every run.
    std::mt19937 rng(7);
    Fixture f;
    f.doc.CategoryNotes[1] = {{"Texts", 0}};
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        // Between 0 and 11 pieces, so some texts are empty.
        const int pieces = static_cast<int>(rng() % 12);
        for (int k = 0; k < pieces; ++k)
            text += rng() % 8 ? harmless[rng() % std::size(harmless)]
                              : changing[rng() % std::size(changing)];
        texts.push_back(text);
        f.doc.CategoryNotes[1].push_back({text, 0});
    }
    // A non-empty last note keeps empty generated texts from being dropped as trailing empty
    // notes.
    f.doc.CategoryNotes[1].push_back({"last", 0});
    texts.push_back("last");

    const std::string bytes = WriteToString(f.session);
    size_t at = bytes.find("1 0 \r\nTexts~end~\r\n");
    ASSERT_NE(at, std::string::npos);
    // Skips past the category record; 7 is the length of "~end~\r\n".
    at = bytes.find("~end~\r\n", at) + 7;
    int unchanged = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(testing::PrintToString(texts[i]));
        // Every note record begins with the 6 bytes "0 0 \r\n", since these notes have no options.
        ASSERT_EQ(bytes.compare(at, 6, "0 0 \r\n"), 0);
        at += 6;
        const size_t end = bytes.find("~end~\r\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string expected = RecordForm(Cleaned(texts[i]));
        EXPECT_EQ(bytes.substr(at, end - at), expected);
        // In memory only the marker and Ctrl-Z are removed; line-break and trimming changes exist
        // only in the file.
        EXPECT_EQ(f.doc.NoteText(1, static_cast<int>(i) + 1), Cleaned(texts[i]));
        // Counts texts that reach the file unchanged, for the bounds checked below.
        unchanged += expected == texts[i];
        at = end + 7;
    }
    // Every byte after the category record has been accounted for.
    EXPECT_EQ(at, bytes.size());
    // Both kinds were there in numbers.
    EXPECT_GT(unchanged, 500);
    EXPECT_LT(unchanged, 2500);
}

TEST(TyxWrite, HeaderValuesCannotBreakTheHeader) {
    Fixture f;
    // Header values must stay on one line without a marker: "A~end~\r\nB  " is written as "A  B",
    // because the marker goes, CR and LF each become a space, and trailing blanks are trimmed.
    f.doc.ClassNames[0] = "A~end~\r\nB  ";
    // A lone CR becomes a space ("one two"), and repeated marker removal reduces "x~e~end~nd~" to
    // "x".
    f.doc.RowLabels = {"one\rtwo", "x~e~end~nd~"};
    f.doc.CategoryNotes[1] = {{"Cat", 0}};
    std::string bytes = WriteToString(f.session);
    EXPECT_NE(bytes.find("\r\nClass1=A  B\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\nLabel0=one two\r\nLabel1=x\r\n"), std::string::npos);
    Fixture g;
    ASSERT_EQ(ReadTyxBytes(g.session, bytes, 1), 0);
    EXPECT_EQ(g.doc.ClassNames[0], "A  B");
    EXPECT_EQ(g.doc.Name(1), "Cat");
    EXPECT_EQ(WriteToString(g.session), bytes);
}

TEST(TyxWrite, TrailingEmptyNotesAreTrimmed) {
    Fixture f;
    // Category 2 has an empty name and only empty notes, so the writer removes it entirely, and
    // trailing empty notes are trimmed from category 1.
    f.doc.CategoryNotes[1] = {{"A", 0}, {"x", 0}, {"", 0}, {"", 0}};
    f.doc.CategoryNotes[2] = {{"", 0}, {"", 0}};
    std::string bytes = WriteToString(f.session);
    EXPECT_EQ(f.doc.RowCount(1), 1);
    EXPECT_FALSE(f.doc.InUse(2));
    EXPECT_NE(bytes.find("CatCount=1\r\n"), std::string::npos);
}

TEST(TyxWrite, OutboxExportWritesWholeCategoriesThenThePseudoCategory) {
    Fixture f;
    f.doc.CategoryNotes[1] = {{"A", 0}, {"a1", 0}, {"a2", 0}};
    // [S] marks a selection: category 2 is selected as a whole, while a2 and c1 are single
    // selected notes.
    f.doc.OptionLines[1] = {"", "", "[S]"};
    f.doc.CategoryNotes[2] = {{"B", 0}, {"b1", 0}};
    f.doc.OptionLines[2] = {"[S]", ""};
    f.doc.CategoryNotes[3] = {{"C", 0}, {"c1", 0}};
    f.doc.OptionLines[3] = {"", "[S][B]"};
    f.doc.DocumentChanged = true;
    std::string bytes = WriteToString(f.session, true);
    auto body = bytes.substr(bytes.find("~end~\r\n") + 7);
    EXPECT_NE(bytes.find("CatCount=2\r\n"), std::string::npos);
    // Category 2 is written whole. A "1 0 0" record named Outboxed Notes then gathers the single
    // selected notes with their options. Category 1 itself is not written, so CatCount=2 counts B
    // and the gathered category.
    EXPECT_EQ(body, "1 0 [S]\r\nB~end~\r\n0 0 \r\nb1~end~\r\n1 0 0\r\nOutboxed Notes~end~\r\n"
                    "0 0 [S]\r\na2~end~\r\n0 0 [S][B]\r\nc1~end~\r\n");
}

TEST(TyxWrite, ClassExportWritesOnlyThePseudoCategory) {
    Fixture f;
    f.doc.ClassNames[1] = "Second";
    f.doc.CategoryNotes[1] = {{"A", 0}, {"a1", 0}, {"a2", 0}};
    f.doc.OptionLines[1] = {"", "[Class]02", "[Class]01"};
    // Class number 2 matches "[Class]02"; the gathered category takes the second class name, and
    // the note marked "[Class]01" is left out.
    std::string bytes = WriteToString(f.session, false, 2);
    EXPECT_NE(bytes.find("CatCount=1\r\n"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.find("~end~\r\n") + 7),
              "1 0 0\r\nSecond~end~\r\n0 0 [Class]02\r\na1~end~\r\n");
}

TEST(TyxWrite, LinkedNotesSaveTheirPathAndWriteUnsavedTextToTheFile) {
    TempDir dir;
    Fixture f;
    const std::string linked = dir.File("linked.txt");
    const std::string missing = dir.File("no/such/folder.txt");
    // A linked note's text is its path, \x01, then its unsaved text; the second path lies in a
    // folder that does not exist.
    f.doc.CategoryNotes[1] = {
        {"A", 0}, {linked + "\x01new text\r\nline 2", 0}, {missing + "\x01lost?", 0}};
    f.doc.OptionLines[1] = {"", "[Linked]00000000010000000002[LinkedUnsaved]",
                            "[LinkedUnsaved][Linked]00000000010000000002"};
    // Cancel is the scripted answer to the one question the save asks about failed linked files.
    f.port.answers = {Answer::Cancel};
    const std::string path = dir.File("doc.tyx");
    EXPECT_TRUE(WriteDocument(f.session, path, false, -1));
    // The unsaved text goes to the linked file with CR LF added at its end.
    EXPECT_EQ(ReadAll(linked), "new text\r\nline 2\r\n");
    std::string bytes = ReadAll(path);
    // The record keeps only the path, and [LinkedUnsaved] is gone from the written options.
    EXPECT_NE(bytes.find("0 0 [Linked]00000000010000000002\r\n" + linked + "~end~\r\n"),
              std::string::npos);
    EXPECT_FALSE(IsLinkedUnsaved(f.doc, 1, 1));
    // The edits that could not reach their file stay marked for the next save.
    EXPECT_TRUE(IsLinkedUnsaved(f.doc, 1, 2));
    ASSERT_EQ(f.port.messages.size(), 1u);
    EXPECT_EQ(f.port.messages[0],
              "At least one linked file could not be written.\r\nShow the list of problems?");
}

TEST(TyxWrite, EveryUnsavedMarkGoesOnceTheLinkedFileIsWritten) {
    TempDir dir;
    Fixture f;
    const std::string linked = dir.File("linked.txt");
    f.doc.CategoryNotes[1] = {{"A", 0}, {linked + "\x01text", 0}, {linked, 0}};
    // Each [LinkedUnsaved] tag in an option string is removed once its file is written, whether it
    // comes before or after [Linked] and however often it appears.
    f.doc.OptionLines[1] = {"", "[Linked]00000000010000000002[LinkedUnsaved]x[LinkedUnsaved]",
                            "[LinkedUnsaved][Linked]00000000010000000002[LinkedUnsaved]"};
    const std::string first = WriteToString(f.session, false, -1);
    EXPECT_EQ(first.find("[LinkedUnsaved]"), std::string::npos);
    // Written again, the document is the same.
    EXPECT_EQ(WriteToString(f.session, false, -1), first);
}

TEST(TyxWrite, FailingWriteReportsAndReturnsFalse) {
    Fixture f;
    f.doc.CategoryNotes[1] = {{"A", 0}, {"a", 0}};
    f.doc.DocumentChanged = true;
    EXPECT_FALSE(WriteDocument(f.session, "/nonexistent-folder/x.tyx", false, -1));
    // A failed save records Failed in the session, shows the system error text, and leaves the
    // document marked as changed.
    EXPECT_EQ(f.session.SaveFailed, SaveOutcome::Failed);
    ASSERT_EQ(f.port.messages.size(), 1u);
    EXPECT_EQ(f.port.messages[0], "Save failed. The system says:\r\n\"No such file or directory\"");
    EXPECT_TRUE(f.doc.DocumentChanged);
}

TEST(TyxWrite, FullDiskFailsTheSave) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    Fixture f;
    // 3 << 20 is 3,145,728 bytes of note text to write.
    f.doc.CategoryNotes[1] = {{"A", 0}, {std::string(3 << 20, 'x'), 0}};
    // The extension decides the kind; /dev/full has none, so this is a text export.
    EXPECT_FALSE(WriteDocument(f.session, "/dev/full", false, -1));
    EXPECT_EQ(f.session.SaveFailed, SaveOutcome::Failed);
    ASSERT_EQ(f.port.messages.size(), 1u);
    EXPECT_NE(f.port.messages[0].find("No space left on device"), std::string::npos);
}

TEST(TyxRead, ReadsAFileFromDisk) {
    TempDir dir;
    Fixture f;
    WriteAll(dir.File("x.tyx"), Header() + "1 0 \r\nA~end~\r\n0 0 \r\nx~end~\r\n");
    EXPECT_EQ(ReadTyxFile(f.session, dir.File("x.tyx"), 1), 0);
    EXPECT_EQ(f.doc.NoteText(1, 1), "x");
    // A missing file fails and, with start 1, leaves category 1 empty even though the earlier read
    // had filled it.
    EXPECT_EQ(ReadTyxFile(f.session, dir.File("missing.tyx"), 1), kReadFailed);
    EXPECT_FALSE(f.doc.InUse(1));
    // A directory path fails as well.
    EXPECT_EQ(ReadTyxFile(f.session, dir.path().string(), 1), kReadFailed);
}

} // namespace

namespace {

// Reading in two halves must give exactly what reading front to back gives, also when
// the place chosen for the second half only looks like a record boundary.
TEST(TyxRead, HalvesReadInParallelMatchAFrontToBackRead) {
    struct Case {
        const char* name;
        std::string body;
    } cases[] = {
        {"Plain",
         [] {
             std::string b;
             for (int c = 0; c < 40; ++c) {
                 b += "1 0 [SC]\r\nCat " + std::to_string(c) + "~end~\r\n";
                 for (int r = 0; r < 50; ++r)
                     b += "0 1 \r\nline a  \r\nline b~end~\r\n";
             }
             return b;
         }()},
        // An option line holding the marker, followed by a text line that looks like the
        // start of a category record.
        {"MarkerInOptionLine",
         [] {
             std::string b = "1 0 \r\nFirst~end~\r\n";
             for (int r = 0; r < 200; ++r)
                 b += "0 0 x~end~\r\n1 0 not a category~end~\r\n";
             b += "1 0 \r\nSecond~end~\r\n0 0 \r\nlast~end~\r\n";
             return b;
         }()},
        {"FailureInTheSecondHalf",
         [] {
             std::string b;
             for (int c = 0; c < 10; ++c) {
                 b += "1 0 \r\nCat~end~\r\n";
                 for (int r = 0; r < 20; ++r)
                     b += "0 0 \r\nnote~end~\r\n";
             }
             // The last category record has no marker, so both ways of reading must fail.
             return b + "1 0 \r\nbroken\r\n";
         }()},
        {"TooManyCategoriesAcrossHalves",
         [] {
             // 1001 categories exceed the limit of 1000, and the categories are spread across both
             // halves.
             std::string b;
             for (int c = 0; c < 1001; ++c)
                 b += "1 0 \r\nC~end~\r\n0 0 \r\nn~end~\r\n";
             return b;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the same header; CatCount=500 is below the category count of some
        // bodies.
        std::string bytes = Header("CatCount=500\r\n") + c.body;
        Fixture seq, par;
        int s1 = ReadTyxBytes(seq.session, bytes, 1, ReadOptions{kNoParallel});
        // The parallel read takes ReadOptions{1}; the sequential one takes kNoParallel.
        int s2 = ReadTyxBytes(par.session, bytes, 1, ReadOptions{1});
        // The statuses must match first; after a failure, both documents must still match category
        // by category.
        ASSERT_EQ(s1, s2);
        for (int k = 1; k <= kMaxCategories; ++k) {
            ASSERT_EQ(seq.doc.CategoryNotes[k].size(), par.doc.CategoryNotes[k].size()) << k;
            for (size_t r = 0; r < seq.doc.CategoryNotes[k].size(); ++r)
                ASSERT_EQ(seq.doc.CategoryNotes[k][r].text, par.doc.CategoryNotes[k][r].text);
            ASSERT_EQ(seq.doc.OptionLines[k], par.doc.OptionLines[k]);
        }
        EXPECT_EQ(seq.session.view.GridColCount, par.session.view.GridColCount);
    }
}

} // namespace
