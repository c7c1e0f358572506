/*
 * Checks the configuration store end to end: FormatConfiguration turns Settings, the recent-file
 * history and the last document into key=value lines ended by CR LF, and ParseConfiguration reads
 * such text back into the same three outputs. ReadConfiguration, WriteConfiguration and
 * SaveConfigurationAtClose do the same through a file and report to a ScriptedPort. The cases pin
 * the reader's rules: keys match in any case, the first line of a key wins, the leading integer is
 * read, and guards either keep or reset values. ConfigurationPath and LocateConfiguration are
 * checked for where the file lives, and Lines, Parse, UnguardedZero and AllChanged build the
 * inputs and expected Settings the cases share.
 */
#include "core/storage/config.h"

#include "support/read_only.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary {

// Failures show the settings as the lines of the file, TrayPad state included.
void PrintTo(const Settings& s, std::ostream* os) {
    // The formatter leaves the TrayPad state lines out unless TrayPadRememberStatus is set, so the
    // printed copy forces it on to show them, and the parenthesis carries the real flag.
    Settings all = s;
    all.TrayPadRememberStatus = true;
    *os << "\n"
        << FormatConfiguration(all, {}, "") << "(TrayPadRememberStatus=" << s.TrayPadRememberStatus
        << ")";
}

} // namespace tessary

using namespace tessary;
using tessary::test::ReadAll;
using tessary::test::ScriptedPort;
using tessary::test::TempDir;

namespace {

// Ends every line with CR LF, the last one included, as the writer does: Lines({"A=1", "B"}) gives
// "A=1\r\nB\r\n", and an empty list gives an empty string.
std::string Lines(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view l : lines)
        out.append(l).append("\r\n");
    return out;
}

// Holds the three outputs of ParseConfiguration and its result, starting from default Settings, no
// history and no last document, so a case compares only what parsing changed.
struct Parsed {
    Settings settings;
    std::vector<std::string> history;
    std::string lastDocument;
    bool parsed = false;
};

Parsed Parse(std::string_view bytes) {
    Parsed p;
    // ParseConfiguration writes into the outputs in place; it returns false for empty text and
    // true once a line, even an empty one, has been read.
    p.parsed = ParseConfiguration(bytes, p.settings, p.history, p.lastDocument);
    return p;
}

// What a file holding only lines of unknown keys leaves: every key read without a
// guard becomes 0; the guarded ones keep their defaults.
Settings UnguardedZero() {
    // A field left unassigned below keeps its default when its line is missing: RowHeightFactor,
    // for one, stays 1 because a missing line reads 0 and 0 is outside its accepted range, as
    // RowHeightFactorZeroIgnored shows.
    Settings s;
    s.AutoSave = 0;
    s.AutoReload = false;
    s.AutoSaveSeconds = 0;
    s.SaveOnExit = false;
    s.CatsFromZero = false;
    s.InsImpliesEdit = false;
    s.KeepOldCopy = false;
    s.FindSelection = false;
    s.GridChooser = 0;
    s.EditorChooser = 0;
    s.Top = s.Left = s.Height = s.Width = 0;
    // WCText == WCBackground (both 0): reset to black on white, the defaults.
    s.TessaryCountFmt = s.CatCountFmt = s.GridCountFmt = s.EditorCountFmt = 0;
    s.ShowCatsInGridBox = s.GridBoxSorted = false;
    s.GEView = 0; // the navigator block is skipped
    s.OutboxOnDupe = s.DupesOnDupe = s.OutboxOnMove = 0;
    s.PreviewTop = s.PreviewLeft = s.PreviewHeight = s.PreviewWidth = 0;
    s.NoteGridPrefColWidth = 0;
    return s;
}

// A Settings in which every value differs from its default and passes every guard.
Settings AllChanged() {
    Settings s;
    // 16 is accepted, while 17, 0 and negatives are ignored by the reader.
    s.RowHeightFactor = 16;
    s.AutoSave = 2;
    s.AutoReload = true;
    s.AutoSaveSeconds = 45;
    // SaveOnExit and KeepOldCopy default to 1 in the written file, so false is their changed
    // value.
    s.SaveOnExit = false;
    s.CatsFromZero = true;
    s.InsImpliesEdit = true;
    s.KeepOldCopy = false;
    s.FindSelection = true;
    s.GridChooser = 5;
    s.EditorChooser = 7;
    // Top and Left are read without a lower bound, as NegativeTopMaximises shows, so negative
    // values round-trip.
    s.Top = -4;
    s.Left = -8;
    s.Height = 900;
    s.Width = 1400;
    s.NormalBackground = 0; // black
    s.SelectedBackground = 1;
    s.ActiveBackground = 2;
    s.BookmarkBackground = 3;
    // The word-count pair must differ: equal WCBackground and WCText are reset to the defaults on
    // reading.
    s.WCBackground = 4;
    // NormalText defaults to 0, so the changed value is 16777215.
    s.NormalText = 16777215;
    s.SelectedText = 6;
    s.ActiveText = 7;
    s.BookmarkText = 8;
    s.WCText = 9;
    // Each count format moves off its default, which is 3, 3, 0 and 1 in turn.
    s.TessaryCountFmt = 0;
    s.CatCountFmt = 1;
    s.GridCountFmt = 2;
    s.EditorCountFmt = 3;
    s.ShowCatsInGridBox = true;
    s.GridBoxSorted = true;
    s.GEView = 1;
    s.GridNavVisible = true;
    s.EditorNavVisible = true;
    // Navigator widths must be positive to be read; zero or negative keeps the default of 185.
    s.GridNavWidth = 240;
    s.EditorNavWidth = 99;
    // A positive GridHostHeight is kept; a negative one is read as 0.
    s.GridHostHeight = 333;
    s.OutboxOnDupe = 1;
    s.DupesOnDupe = 2;
    s.OutboxOnMove = 1;
    s.PreviewTop = 11;
    s.PreviewLeft = 12;
    s.PreviewHeight = 13;
    s.PreviewWidth = 14;
    s.PreviewShouldBeVisible = true;
    s.NotePreviewInNavBox = true;
    s.PreviewByArrows = true;
    s.ScrollLastPosn = true;
    s.SyncPlainBGColor = true;
    s.SyncRTFBGColor = true;
    s.TrayPadClearAfterSave = true;
    s.TrayPadSaveTessaryAfterSave = true;
    s.TrayPadStayOnTop = true;
    s.TrayPadRememberStatus = true;
    s.TrayPadOpen = true;
    s.TrayPadTop = 21;
    s.TrayPadLeft = 22;
    s.TrayPadHeight = 23;
    s.TrayPadWidth = 24;
    s.ForbidFormatting = true;
    s.VMPreferGoals = true;
    s.VMProgressBars = true;
    s.VMShowLinkedFileNames = true;
    // The reader keeps a method of 1 and ignores 2.
    s.WordCountMethod = 1;
    // 144 is the largest margin and indent the reader accepts; 145 is ignored.
    s.MarginPointsTop = 144;
    s.MarginPointsBottom = 1;
    s.MarginPointsLeft = 2;
    s.MarginPointsRight = 3;
    s.ParagraphIndentPoints = 144;
    s.NoteGridPrefColWidth = 120;
    // NotePrintPage 6 is accepted while a date position of 7 is not; the date and time are read
    // only when a NotePrintPage line is present.
    s.NotePrintPage = 6;
    s.NotePrintDate = 1;
    s.NotePrintTime = 3;
    s.EditorFontName = "DejaVu Sans Mono \xE9"; // Windows-1252 e-acute
    // All four flags set, so every style letter is written and read back.
    s.EditorFontStyle = {true, true, true, true};
    s.EditorFontSize = 13;
    return s;
}

// The file the writer makes from the defaults, by hand, in the order of the file.
const std::string kDefaultFile = Lines({
    "TYFileName=/home/u/notes.tyx",
    "RowHeightFactor=1",
    "AutoSave=0",
    "AutoReload=0",
    "AutoSaveSeconds=1",
    "SaveOnExit=1",
    "CatsFromZero=0",
    "InsImpliesEdit=0",
    "KeepOldCopy=1",
    "FindSelection=0",
    "GridChooser=0",
    "EditorChooser=0",
    "Top=100",
    "Left=100",
    "Height=427",
    "Width=727",
    "NormalBackground=16777215",
    "SelectedBackground=12632256",
    "ActiveBackground=8421504",
    "BookmarkBackground=16777215",
    "WCBackground=16777215",
    "NormalText=0",
    "SelectedText=0",
    "ActiveText=16777215",
    "BookmarkText=16711680",
    "WCText=0",
    "TessaryCountFmt=3",
    "CatCountFmt=3",
    "GridCountFmt=0",
    "EditorCountFmt=1",
    "ShowCatsInGridBox=0",
    "GridBoxSorted=0",
    "GEView=3",
    "GridNavVisible=1",
    "EditorNavVisible=1",
    "GridNavWidth=185",
    "EditorNavWidth=185",
    "GridHostHeight=0",
    "OutboxOnDupe=0",
    "DupesOnDupe=0",
    "OutboxOnMove=0",
    "PreviewTop=0",
    "PreviewLeft=0",
    "PreviewHeight=0",
    "PreviewWidth=0",
    "PreviewShouldBeVisible=0",
    "NotePreviewInNavBox=0",
    "PreviewByArrows=0",
    "ScrollLastPosn=0",
    "SyncPlainBGColor=0",
    "SyncRTFBGColor=0",
    "TrayPadClearAfterSave=0",
    "TrayPadSaveTessaryAfterSave=0",
    "TrayPadStayOnTop=0",
    "ForbidFormatting=0",
    "VMPreferGoals=0",
    "VMProgressBars=0",
    "VMShowLinkedFileNames=0",
    "WordCountMethod=0",
    "MarginPointsTop=0",
    "MarginPointsBottom=0",
    "MarginPointsLeft=0",
    "MarginPointsRight=0",
    "ParagraphIndentPoints=36",
    "NoteGridPrefColWidth=0",
    "NotePrintPage=0",
    "NotePrintDate=0",
    "NotePrintTime=0",
    "EditorFontName=Courier New",
    "EditorFontStyle=",
    "EditorFontSize=10",
    "RecentFilesCount=2",
    "RecentFile1=/home/u/notes.tyx",
    "RecentFile2=/home/u/old \xE9.tye",
});

// With default settings the whole file is fixed: every known key in one order, no TrayPad state
// lines, an empty EditorFontStyle for no style, TYFileName first, and the history last as
// RecentFilesCount and then numbered RecentFile lines.
TEST(ConfigWrite, DefaultsGiveEveryKeyInFileOrder) {
    EXPECT_EQ(FormatConfiguration(Settings{}, {"/home/u/notes.tyx", "/home/u/old \xE9.tye"},
                                  "/home/u/notes.tyx"),
              kDefaultFile);
}

TEST(ConfigWrite, SkipsWhatIsNotKnownOrNotRemembered) {
    Settings s;
    // No history and an empty last document leave out TYFileName and every RecentFile line, the
    // count included.
    std::string bare = FormatConfiguration(s, {}, "");
    EXPECT_EQ(bare.find("TYFileName"), std::string::npos);
    EXPECT_EQ(bare.find("RecentFile"), std::string::npos);
    EXPECT_EQ(bare.find("TrayPad"
                        "Open"),
              std::string::npos);
    EXPECT_EQ(bare.find("TrayPadRememberStatus"), std::string::npos);

    s.TrayPadRememberStatus = true;
    s.TrayPadOpen = true;
    s.TrayPadWidth = 321;
    std::string remembered = FormatConfiguration(s, {}, "");
    // Once remembered, the six state lines sit between TrayPadStayOnTop and ForbidFormatting, with
    // the positions left at 0 still written.
    EXPECT_NE(remembered.find("TrayPadStayOnTop=0\r\nTrayPadRememberStatus=1\r\nTrayPadOpen=1\r\n"
                              "TrayPadTop=0\r\nTrayPadLeft=0\r\nTrayPadHeight=0\r\n"
                              "TrayPadWidth=321\r\nForbidFormatting=0\r\n"),
              std::string::npos)
        << remembered;
}

TEST(ConfigWrite, FontStyleLettersInFixedOrder) {
    // Read as S, U, B; written back as B, U, S.
    Parsed p = Parse(Lines({"EditorFontSize=12", "EditorFontStyle=SUB"}));
    EXPECT_EQ(p.settings.EditorFontStyle, (FontStyle{true, false, true, true}));
    EXPECT_NE(FormatConfiguration(p.settings, {}, "").find("\r\nEditorFontStyle=BUS\r\n"),
              std::string::npos);
}

TEST(ConfigWrite, ValuesThatWouldBreakALineAreLeftOut) {
    Settings s;
    s.EditorFontName = "Mono\r\nAutoSave=2";
    // Line breaks inside the font name are removed, but a last document or history entry holding
    // CR or LF is left out whole, as is an empty entry; the entries kept are numbered again from
    // 1.
    std::string text = FormatConfiguration(
        s, {"/a\nAutoSave=2", "/b.tyx", "", "/c\r.tyx", "/d.tyx"}, "/x\r\nAutoSave=2");
    EXPECT_EQ(text.find("TYFileName"), std::string::npos);
    EXPECT_NE(text.find("\r\nEditorFontName=MonoAutoSave=2\r\n"), std::string::npos);
    EXPECT_NE(text.find("RecentFilesCount=2\r\nRecentFile1=/b.tyx\r\nRecentFile2=/d.tyx\r\n"),
              std::string::npos)
        << text;
    // Reading the text back shows no value became a line of its own: AutoSave keeps its default 0.
    Parsed p = Parse(text);
    EXPECT_EQ(p.settings.AutoSave, 0);
    EXPECT_EQ(p.history, (std::vector<std::string>{"/b.tyx", "/d.tyx"}));
}

TEST(ConfigRoundTrip, EveryKeyComesBack) {
    const Settings changed = AllChanged();
    // Every line of the file must differ from the defaults' line, or the round trip
    // would not notice a key that is written or read wrongly.
    // (The defaults are written remembering the TrayPad state so that its lines show.)
    Settings remembering;
    remembering.TrayPadRememberStatus = true;
    // Different last documents, x and y, make the TYFileName lines differ too; no history is
    // passed, so neither file has RecentFile lines.
    std::istringstream defaults(FormatConfiguration(remembering, {}, "x")),
        mine(FormatConfiguration(changed, {}, "y"));
    std::string a, b;
    int lines = 0;
    // getline drops the LF and keeps the CR on both sides, so lines compare as written; each file
    // has 1 TYFileName line, 70 settings lines and 6 TrayPad state lines, hence 77.
    while (std::getline(defaults, a) && std::getline(mine, b)) {
        ++lines;
        // The visibility lines are equal to the defaults'; the read cases cover them.
        if (a.starts_with("TrayPadRememberStatus=") || a.starts_with("GridNavVisible=") ||
            a.starts_with("EditorNavVisible="))
            continue;
        EXPECT_NE(a, b);
    }
    EXPECT_EQ(lines, 77);

    const std::vector<std::string> history = {"/n/one.tyx", "/n/two \xE9.tyx", "/n/three.tye"};
    // The second half checks that the values come back, with a history entry holding a byte above
    // 127 and the last document also in the history.
    Parsed p = Parse(FormatConfiguration(changed, history, "/n/one.tyx"));
    ASSERT_TRUE(p.parsed);
    EXPECT_EQ(p.settings, changed);
    EXPECT_EQ(p.history, history);
    EXPECT_EQ(p.lastDocument, "/n/one.tyx");
}

TEST(ConfigRoundTrip, HiddenNavigatorsKeepTheWidthsTheUserSet) {
    // Hidden and written, read and written again: the widths survive both restarts.
    Settings s;
    s.GridNavVisible = false;
    s.EditorNavVisible = false;
    s.GridNavWidth = 312;
    s.EditorNavWidth = 207;
    // Parsing the first file into defaults and writing again means a width kept only in memory
    // would be lost; the second parse shows what a second start sees.
    Parsed once = Parse(FormatConfiguration(s, {}, ""));
    Parsed twice = Parse(FormatConfiguration(once.settings, {}, ""));
    EXPECT_EQ(twice.settings, s);
}

TEST(ConfigRoundTrip, DefaultsComeBack) {
    // Every default value passes its guard, so the written defaults read back to Settings{}
    // exactly.
    Parsed p = Parse(kDefaultFile);
    EXPECT_EQ(p.settings, Settings{});
    EXPECT_EQ(p.history, (std::vector<std::string>{"/home/u/notes.tyx", "/home/u/old \xE9.tye"}));
    EXPECT_EQ(p.lastDocument, "/home/u/notes.tyx");
}

// Each case reads `lines` placed before the defaults' file (the first line of a key
// wins), or alone when `alone` is set, and expects the defaults changed by `expect`.
struct ReadCase {
    const char* name;
    std::string lines;
    // Edits the baseline into the expected Settings; an empty lambda means the lines must change
    // nothing.
    std::function<void(Settings&)> expect;
    // Without the defaults' file after them, every unguarded key missing from the lines reads 0,
    // hence the UnguardedZero baseline.
    bool alone = false;
};

class ConfigRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ConfigRead, AppliesRulesAndGuards) {
    const ReadCase& c = GetParam();
    // The case lines go first so they override the defaults' lines, since the first line of a key
    // wins, while every other key still finds its default line.
    Parsed p = Parse(c.alone ? c.lines : c.lines + kDefaultFile);
    ASSERT_TRUE(p.parsed);
    Settings expected = c.alone ? UnguardedZero() : Settings{};
    c.expect(expected);
    EXPECT_EQ(p.settings, expected);
}

const ReadCase kReadCases[] = {
    {"OnlyAutoSaveZeroesTheUnguarded", Lines({"AutoSave=2"}), [](Settings& s) { s.AutoSave = 2; },
     true},
    {"UnknownKeysOnly", Lines({"Nothing=1", "no equals sign"}), [](Settings&) {}, true},
    {"LowerCaseKeyIsFound", Lines({"autosave=2"}), [](Settings& s) { s.AutoSave = 2; }},
    {"FirstOfTwoLinesWins", Lines({"AutoSave=1", "AUTOSAVE=2"}),
     [](Settings& s) { s.AutoSave = 1; }},
    {"LeadingIntegerIsRead", Lines({"AutoSaveSeconds=12px", "GridChooser= +3", "Top=-7 "}),
     [](Settings& s) {
         // "12px" reads 12, " +3" reads 3 past the blank and the plus sign, and "-7 " reads -7:
         // the leading integer is taken and the rest ignored.
         s.AutoSaveSeconds = 12;
         s.GridChooser = 3;
         s.Top = -7;
     }},
    {"NoDigitsOrOutOfRangeReadsZero",
     Lines({"SaveOnExit=yes", "AutoSaveSeconds=99999999999", "KeepOldCopy=-",
            "Width=", "Height=2147483647", "Left=-2147483648"}),
     [](Settings& s) {
         // "yes", "-" and an empty value hold no digits and read 0; 99999999999 lies outside the
         // 32-bit range and also reads 0.
         s.SaveOnExit = false;
         s.AutoSaveSeconds = 0;
         s.KeepOldCopy = false;
         s.Width = 0;
         // The 32-bit bounds themselves are kept exactly.
         s.Height = 2147483647;
         s.Left = INT32_MIN;
     }},
    {"AnyNonZeroIsTrue", Lines({"CatsFromZero=-1", "ForbidFormatting=7"}),
     [](Settings& s) { s.CatsFromZero = s.ForbidFormatting = true; }},
    {"BoundsAreNotLimited", Lines({"Top=0", "Left=0", "Height=0", "Width=0"}),
     [](Settings& s) { s.Top = s.Left = s.Height = s.Width = 0; }},
    {"RowHeightFactorInRange", Lines({"RowHeightFactor=16"}),
     [](Settings& s) { s.RowHeightFactor = 16; }},
    {"RowHeightFactorZeroIgnored", Lines({"RowHeightFactor=0"}), [](Settings&) {}},
    {"RowHeightFactorOutOfRangeIgnored", Lines({"RowHeightFactor=17"}), [](Settings&) {}},
    {"RowHeightFactorNegativeIgnored", Lines({"RowHeightFactor=-3"}), [](Settings&) {}},
    {"CellColoursSkippedWithoutNormalBackground",
     Lines({"SelectedBackground=1", "ActiveBackground=2", "BookmarkBackground=3", "NormalText=4",
            "SelectedText=5", "ActiveText=6", "BookmarkText=7", "NormalBackground=abc"}),
     [](Settings&) {}},
    {"BlackNormalBackgroundIsAColour", Lines({"NormalBackground=0", "NormalText=16777215"}),
     [](Settings& s) {
         // A NormalBackground of 0 still opens the cell-colour block, so NormalText is taken; the
         // other cell colours come from the defaults' lines behind.
         s.NormalBackground = 0;
         s.NormalText = 16777215;
     }},
    {"WordCountColoursEqualResetToBlackOnWhite", Lines({"WCBackground=255", "WCText=255"}),
     [](Settings&) {}},
    {"WordCountColoursDifferentKept", Lines({"WCBackground=255", "WCText=65280"}),
     [](Settings& s) {
         // Different word-count colours are both kept, where equal ones, as in the case above,
         // fall back to the defaults.
         s.WCBackground = 255;
         s.WCText = 65280;
     }},
    {"NegativeTopMaximises", Lines({"Top=-4"}), [](Settings& s) { s.Top = -4; }},
    {"GEViewZeroSkipsTheNavigatorBlock",
     Lines({"GEView=0", "GridNavVisible=0", "EditorNavVisible=0", "GridNavWidth=50",
            "GridHostHeight=200"}),
     [](Settings& s) { s.GEView = 0; }},
    {"HiddenEditorNavigatorKeepsItsWidth",
     Lines({"GridNavVisible=1", "EditorNavVisible=0", "GridNavWidth=250", "EditorNavWidth=260"}),
     [](Settings& s) {
         // A hidden navigator's width is still read and kept, for the editor side here and the
         // grid side below.
         s.EditorNavVisible = false;
         s.GridNavWidth = 250;
         s.EditorNavWidth = 260;
     }},
    {"HiddenGridNavigatorKeepsItsWidth",
     Lines({"GridNavVisible=0", "EditorNavVisible=1", "GridNavWidth=250", "EditorNavWidth=260"}),
     [](Settings& s) {
         s.GridNavVisible = false;
         s.GridNavWidth = 250;
         s.EditorNavWidth = 260;
     }},
    {"NavigatorWidthZeroOrNegativeKeepsTheDefault", Lines({"GridNavWidth=0", "EditorNavWidth=-40"}),
     [](Settings&) {}},
    {"GridHostHeightPositive", Lines({"GridHostHeight=300"}),
     [](Settings& s) { s.GridHostHeight = 300; }},
    {"GridHostHeightNegativeMeansHalfTheClient", Lines({"GridHostHeight=-5"}), [](Settings&) {}},
    {"TrayPadStateIgnoredUnlessRemembered",
     Lines({"TrayPadRememberStatus=0", "TrayPadOpen=1", "TrayPadTop=5", "TrayPadWidth=6"}),
     [](Settings&) {}},
    {"TrayPadStateReadWhenRemembered",
     Lines({"TrayPadRememberStatus=1", "TrayPadOpen=1", "TrayPadTop=5", "TrayPadWidth=6"}),
     [](Settings& s) {
         // With RememberStatus 1 the state lines are read; TrayPadLeft and TrayPadHeight have no
         // line and keep their defaults.
         s.TrayPadRememberStatus = s.TrayPadOpen = true;
         s.TrayPadTop = 5;
         s.TrayPadWidth = 6;
     }},
    {"WordCountMethodOne", Lines({"WordCountMethod=1"}),
     [](Settings& s) { s.WordCountMethod = 1; }},
    {"WordCountMethodTwoIgnored", Lines({"WordCountMethod=2"}), [](Settings&) {}},
    {"MarginsAndIndentUpTo144",
     Lines({"MarginPointsTop=144", "MarginPointsLeft=145", "MarginPointsRight=-1",
            "ParagraphIndentPoints=144"}),
     [](Settings& s) {
         // MarginPointsLeft 145 and MarginPointsRight -1 fall below 0 or above 144 and are
         // ignored, so they keep their defaults.
         s.MarginPointsTop = 144;
         s.ParagraphIndentPoints = 144;
     }},
    {"PrintPositionsInRange", Lines({"NotePrintPage=6", "NotePrintDate=7", "NotePrintTime=-1"}),
     [](Settings& s) { s.NotePrintPage = 6; }},
    {"PrintPositionsNeedNotePrintPage", Lines({"NotePrintDate=3", "NotePrintTime=4"}),
     [](Settings&) {}, true},
    {"FontBlockNeedsEditorFontSize", Lines({"EditorFontName=Mono", "EditorFontStyle=B"}),
     [](Settings&) {}, true},
    {"FontNameTakenEvenEmpty",
     Lines({"EditorFontSize=0", "EditorFontName=", "EditorFontStyle=xIx"}),
     [](Settings& s) {
         s.EditorFontName = "";
         s.EditorFontStyle.Italic = true;
     }},
    {"FontStyleLettersAreUpperCase", Lines({"EditorFontStyle=bius"}), [](Settings&) {}},
    {"ValueKeepsLaterEqualsSigns", Lines({"EditorFontName=A=B"}),
     [](Settings& s) { s.EditorFontName = "A=B"; }},
};

// gtest builds each case's name from ReadCase::name, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Config, ConfigRead, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& info) {
                             return info.param.name;
                         });

// Starting from non-default values shows that a rejected line leaves the earlier value in place
// rather than restoring the default.
TEST(ConfigRead, GuardedValuesKeepWhatTheyHad) {
    Settings s;
    s.ParagraphIndentPoints = 50;
    s.MarginPointsTop = 20;
    s.RowHeightFactor = 4;
    s.GridHostHeight = 400;
    std::vector<std::string> history;
    std::string last;
    ASSERT_TRUE(ParseConfiguration(Lines({"ParagraphIndentPoints=145", "MarginPointsTop=145",
                                          "RowHeightFactor=0", "GridHostHeight=-1"}),
                                   s, history, last));
    EXPECT_EQ(s.ParagraphIndentPoints, 50);
    EXPECT_EQ(s.MarginPointsTop, 20);
    EXPECT_EQ(s.RowHeightFactor, 4);
    // The grid pane always starts from half the client height.
    EXPECT_EQ(s.GridHostHeight, 0);

    // Without the indent key the margins and the indent return to their start values.
    ASSERT_TRUE(ParseConfiguration(Lines({"MarginPointsTop=10", "MarginPointsBottom=11"}), s,
                                   history, last));
    // The given top and bottom margins are dropped too: margin lines are read only together with
    // the indent key.
    EXPECT_EQ(s.MarginPointsTop, 0);
    EXPECT_EQ(s.MarginPointsBottom, 0);
    EXPECT_EQ(s.ParagraphIndentPoints, 36);
}

TEST(ConfigRead, LineBreaksOfAnyKind) {
    for (const char* text :
         {"AutoSave=2\nGEView=1\n", "AutoSave=2\rGEView=1", "AutoSave=2\r\n\n\r\rGEView=1"}) {
        Parsed p = Parse(text);
        EXPECT_EQ(p.settings.AutoSave, 2) << testing::PrintToString(text);
        EXPECT_EQ(p.settings.GEView, 1) << testing::PrintToString(text);
    }
}

TEST(ConfigRead, NoLinesChangesNothing) {
    // Empty text yields no line: the result is false and the settings keep every default, with no
    // key zeroed.
    Parsed p = Parse("");
    EXPECT_FALSE(p.parsed);
    EXPECT_EQ(p.settings, Settings{});
    // One empty line is a line: the unguarded keys become 0.
    p = Parse("\r\n");
    EXPECT_TRUE(p.parsed);
    EXPECT_EQ(p.settings, UnguardedZero());
}

TEST(ConfigRead, LastDocumentPathKeepsItsBytes) {
    // The key matches in any case and the value's bytes, including ones above 127, are kept
    // without conversion.
    Parsed p = Parse(Lines({"tyfilename=/d/caf\xE9 \x81.tyx"}));
    EXPECT_EQ(p.lastDocument, "/d/caf\xE9 \x81.tyx");
    // Without a TYFileName line the last document stays empty.
    EXPECT_EQ(Parse(Lines({"AutoSave=1"})).lastDocument, "");
}

struct HistoryCase {
    const char* name;
    std::string lines;
    std::vector<std::string> expected;
};

class ConfigHistory : public testing::TestWithParam<HistoryCase> {};

// Each case parses into an empty history and compares it whole.
TEST_P(ConfigHistory, ReadsTheCountedList) {
    Parsed p = Parse(GetParam().lines);
    EXPECT_EQ(p.history, GetParam().expected);
}

// RecentFilesCount fixes how many indexes, 1 to the count, are looked up, wherever their lines
// sit; a missing or empty entry is skipped, and an index must be written in plain decimal as the
// writer writes it.
const HistoryCase kHistoryCases[] = {
    {"InIndexOrder",
     Lines({"RecentFile2=/b", "RecentFilesCount=2", "RecentFile1=/a"}),
     {"/a", "/b"}},
    {"MissingLineSkipped",
     Lines({"RecentFilesCount=3", "RecentFile1=/a", "RecentFile3=/c"}),
     {"/a", "/c"}},
    {"EmptyEntrySkipped", Lines({"RecentFilesCount=2", "RecentFile1=", "RecentFile2=/b"}), {"/b"}},
    {"OnlyUpToTheCount", Lines({"RecentFilesCount=1", "RecentFile1=/a", "RecentFile2=/b"}), {"/a"}},
    {"NoCountNoHistory", Lines({"RecentFile1=/a"}), {}},
    {"NegativeCount", Lines({"RecentFilesCount=-1", "RecentFile1=/a"}), {}},
    {"KeysAnyCaseFirstWins",
     Lines({"recentfilescount=2", "RECENTFILE1=/a", "RecentFile1=/x", "recentFile2=/b"}),
     {"/a", "/b"}},
    {"OnlyTheWritersSpellingOfAnIndex",
     Lines({"RecentFilesCount=3", "RecentFile01=/x", "RecentFile+2=/y", "RecentFile 3=/z",
            "RecentFile3=/c"}),
     {"/c"}},
};

INSTANTIATE_TEST_SUITE_P(Config, ConfigHistory, testing::ValuesIn(kHistoryCases),
                         [](const testing::TestParamInfo<HistoryCase>& info) {
                             return info.param.name;
                         });

TEST(ConfigHistory, MissingEntryRenumberedOnTheNextWrite) {
    // Parsing skips the missing RecentFile2, so the history holds two entries and the next write
    // numbers them 1 and 2.
    Parsed p = Parse(Lines({"RecentFilesCount=3", "RecentFile1=/a", "RecentFile3=/c"}));
    EXPECT_NE(FormatConfiguration(p.settings, p.history, "")
                  .find("\r\nRecentFilesCount=2\r\nRecentFile1=/a\r\nRecentFile2=/c\r\n"),
              std::string::npos);
}

TEST(ConfigHistory, KeepsAtMostThirtyAndAppends) {
    std::string text = Lines({"RecentFilesCount=40"});
    for (int i = 1; i <= 40; ++i)
        text += "RecentFile" + std::to_string(i) + "=/f" + std::to_string(i) + "\r\n";
    Parsed p;
    // An entry already in the history stays first and parsed ones are appended after it until the
    // limit: one existing plus /f1 to /f29 makes 30, and /f30 to /f40 are dropped.
    p.history = {"/already"};
    ASSERT_TRUE(ParseConfiguration(text, p.settings, p.history, p.lastDocument));
    ASSERT_EQ(p.history.size(), kHistoryLimit);
    EXPECT_EQ(p.history.front(), "/already");
    EXPECT_EQ(p.history.back(), "/f29");
}

TEST(ConfigHistory, HugeCountCostsNothing) {
    // RecentFilesCount is the largest int32 value; the list must still come back in index order,
    // /five before /last, within a second, so the reader cannot try every index in turn.
    auto start = std::chrono::steady_clock::now();
    Parsed p = Parse(
        Lines({"RecentFilesCount=2147483647", "RecentFile2147483647=/last", "RecentFile5=/five"}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(p.history, (std::vector<std::string>{"/five", "/last"}));
}

// Each case gets a fresh folder, a port that records messages and hands out scripted answers, and
// its own outputs, which Read fills so the checks can inspect them afterwards.
class ConfigFile : public testing::Test {
protected:
    TempDir dir;
    ScriptedPort ui;
    Settings settings;
    std::vector<std::string> history;
    std::string lastDocument;

    ConfigurationRead Read(const std::string& path) {
        return ReadConfiguration(path, settings, history, lastDocument, ui);
    }
};

TEST_F(ConfigFile, MissingFileIsSilent) {
    // A missing file is not reported: Missing, no message, and the settings untouched.
    EXPECT_EQ(Read(dir.File("JB2e.cfg")), ConfigurationRead::Missing);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(settings, Settings{});
}

TEST_F(ConfigFile, EmptyOrUnreadableFileIsReported) {
    // An empty file and a folder in the file's place are both reported with the path, and neither
    // changes the settings.
    for (const char* what : {"empty", "folder"}) {
        std::string path = dir.File(std::string(what) + ".cfg");
        if (std::string(what) == "empty")
            tessary::test::WriteAll(path, "");
        else
            std::filesystem::create_directory(path);
        ui.messages.clear();
        EXPECT_EQ(Read(path), ConfigurationRead::Failed) << what;
        EXPECT_EQ(ui.messages, (std::vector<std::string>{"Couldn`t read " + path + "!"})) << what;
        EXPECT_EQ(settings, Settings{}) << what;
    }
}

TEST_F(ConfigFile, WriteThenReadGivesTheSame) {
    const std::string path = dir.File("JB2e.cfg");
    const Settings changed = AllChanged();
    const std::vector<std::string> written = {"/n/a.tyx", "/n/b.tyx"};
    ASSERT_TRUE(WriteConfiguration(path, changed, written, "/n/a.tyx", ui).ok());
    // The file's bytes are exactly what FormatConfiguration makes from the same arguments.
    EXPECT_EQ(ReadAll(path), FormatConfiguration(changed, written, "/n/a.tyx"));

    EXPECT_EQ(Read(path), ConfigurationRead::Read);
    EXPECT_EQ(settings, changed);
    EXPECT_EQ(history, written);
    EXPECT_EQ(lastDocument, "/n/a.tyx");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ConfigFile, WriteCreatesTheFolder) {
    const std::string path = dir.File("config/tessary/JB2e.cfg");
    // The parent folders do not exist yet; the write creates them.
    ASSERT_TRUE(WriteConfiguration(path, settings, {}, "", ui).ok());
    EXPECT_EQ(Read(path), ConfigurationRead::Read);
    struct stat st;
    ASSERT_EQ(stat(dir.File("config/tessary").c_str(), &st), 0);
    // Only the permission bits are compared: the created folder is open to its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(ConfigFile, WriteFailureIsReported) {
    // A path below a regular file fails for every user, root included.
    tessary::test::WriteAll(dir.File("plain"), "x");
    FileError e = WriteConfiguration(dir.File("plain/JB2e.cfg"), settings, {}, "", ui);
    // A path component that is a regular file gives ENOTDIR, returned in the FileError while the
    // port gets one message.
    EXPECT_EQ(e.code, ENOTDIR);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Couldn`t save configuration file!"}));
}

TEST_F(ConfigFile, WriteIntoAReadOnlyFolderKeepsTheOldFile) {
    // A folder the user may not write to (permission bits do not stop root).
    const std::string folder = dir.File("locked");
    std::filesystem::create_directory(folder);
    tessary::test::WriteAll(folder + "/JB2e.cfg", "AutoSave=1\r\n");
    chmod(folder.c_str(), 0555);
    ScopedFileFault readOnly(tessary::test::ReadOnlyFolder(folder));
    EXPECT_FALSE(WriteConfiguration(folder + "/JB2e.cfg", settings, {}, "", ui).ok());
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"Couldn`t save configuration file!"}));
    // The failed write leaves the old file's bytes as they were.
    EXPECT_EQ(ReadAll(folder + "/JB2e.cfg"), "AutoSave=1\r\n");
}

TEST_F(ConfigFile, AtCloseAsksOnlyBeforeTheFirstWrite) {
    const std::string path = dir.File("JB2e.cfg");
    const char* question = "Save configuration (colors, autosave status, etc)?";

    ui.answers = {Answer::No};
    EXPECT_EQ(SaveConfigurationAtClose(path, settings, {}, "", ui), ConfigurationSave::Declined);
    // The first save at close asks, and a No writes nothing.
    EXPECT_EQ(ui.messages, (std::vector<std::string>{question}));
    EXPECT_NE(access(path.c_str(), F_OK), 0);

    ui.messages.clear();
    ui.answers = {Answer::Yes};
    EXPECT_EQ(SaveConfigurationAtClose(path, settings, {}, "", ui), ConfigurationSave::Written);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{question}));
    EXPECT_EQ(ReadAll(path), FormatConfiguration(settings, {}, ""));

    // Once a write has happened, the next save at close writes without asking.
    ui.messages.clear();
    settings.AutoSave = 2;
    EXPECT_EQ(SaveConfigurationAtClose(path, settings, {}, "", ui), ConfigurationSave::Written);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ReadAll(path), FormatConfiguration(settings, {}, ""));
}

TEST_F(ConfigFile, AtCloseReportsAFailedWrite) {
    tessary::test::WriteAll(dir.File("plain"), "x");
    ui.answers = {Answer::Yes};
    EXPECT_EQ(SaveConfigurationAtClose(dir.File("plain/JB2e.cfg"), settings, {}, "", ui),
              ConfigurationSave::Failed);
    // The error message follows the question, so it is the last one recorded.
    EXPECT_EQ(ui.messages.back(), "Couldn`t save configuration file!");
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The pointer getenv returns may be invalidated by the setenv or unsetenv that follows, so
        // the old value is copied first.
        if (const char* old = std::getenv(name)) old_ = old;
        // A null value unsets the variable for the guard's life.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // A variable that did not exist before is removed again rather than left empty.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals are passed
    // here.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ConfigPath, BesideTheExecutableWhenItsFolderIsWritable) {
    TempDir dir;
    // XDG_CONFIG_HOME points elsewhere to show it is not consulted when the program's folder is
    // writable.
    ScopedEnv xdg("XDG_CONFIG_HOME", "/elsewhere");
    EXPECT_EQ(ConfigurationPath(dir.path().string()), dir.File("JB2e.cfg"));
    // A trailing slash on the folder gives the same path, without a doubled separator.
    EXPECT_EQ(ConfigurationPath(dir.path().string() + "/"), dir.File("JB2e.cfg"));
}

TEST(ConfigPath, BesideTheExecutableWhenTheFileIsThere) {
    TempDir dir;
    tessary::test::WriteAll(dir.File("JB2e.cfg"), "AutoSave=1\r\n");
    chmod(dir.path().c_str(), 0555);
    ScopedFileFault readOnly(tessary::test::ReadOnlyFolder(dir.path().string()));
    ScopedEnv xdg("XDG_CONFIG_HOME", "/elsewhere");
    // A read-only folder still gives the path beside the program when the file already exists
    // there.
    EXPECT_EQ(ConfigurationPath(dir.path().string()), dir.File("JB2e.cfg"));
    chmod(dir.path().c_str(), 0755);
}

// A shared install: the file beside the program, in a folder the user cannot write, gives
// the starting settings; the user's own copy is written, and read from then on.
TEST(ConfigPath, SharedInstallStartsFromItsFileAndKeepsTheUsersOwn) {
    TempDir install, home;
    const std::string shared = install.File("JB2e.cfg");
    tessary::test::WriteAll(shared, "AutoSave=1\r\nSaveOnExit=1\r\n");
    chmod(install.path().c_str(), 0555);
    ScopedFileFault readOnly(tessary::test::ReadOnlyFolder(install.path().string()));
    ScopedEnv xdg("XDG_CONFIG_HOME", home.path().c_str());
    const std::string own = home.File("tessary/JB2e.cfg");

    const ConfigurationLocation location = LocateConfiguration(install.path().string());
    // The location names the user's copy for writing, while before that copy exists ReadPath gives
    // the shared file.
    EXPECT_EQ(location.path, own);
    EXPECT_EQ(location.ReadPath(), shared);
    Settings settings;
    std::vector<std::string> history;
    std::string last;
    ScriptedPort ui;
    EXPECT_EQ(ReadConfiguration(location.ReadPath(), settings, history, last, ui),
              ConfigurationRead::Read);
    EXPECT_EQ(settings.AutoSave, 1);

    // Closing writes the user's copy without asking, and leaves the shared file alone.
    settings.AutoSave = 2;
    EXPECT_EQ(SaveConfigurationAtClose(location, settings, history, "", ui),
              ConfigurationSave::Written);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ReadAll(shared), "AutoSave=1\r\nSaveOnExit=1\r\n");
    // location is const, yet ReadPath now gives the user's copy: the choice is made at each call.
    EXPECT_EQ(location.ReadPath(), own);
    Settings again;
    EXPECT_EQ(ReadConfiguration(location.ReadPath(), again, history, last, ui),
              ConfigurationRead::Read);
    EXPECT_EQ(again.AutoSave, 2);
    chmod(install.path().c_str(), 0755);
}

TEST(ConfigPath, UserConfigFolderOtherwise) {
    // A folder that does not exist cannot be written, so the lookup falls through to the user
    // folders.
    const std::string readOnly = "/nonexistent-tessary-dir/bin";
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(ConfigurationPath(readOnly), "/cfg/tessary/JB2e.cfg");
    }
    // An empty or relative XDG_CONFIG_HOME is not used; HOME/.config takes its place, as it does
    // when the variable is unset.
    for (const char* unusable : {"", "relative/cfg"}) {
        ScopedEnv xdg("XDG_CONFIG_HOME", unusable);
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(ConfigurationPath(readOnly), "/home/someone/.config/tessary/JB2e.cfg")
            << unusable;
    }
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", "/home/other");
    EXPECT_EQ(ConfigurationPath(readOnly), "/home/other/.config/tessary/JB2e.cfg");
}

} // namespace
