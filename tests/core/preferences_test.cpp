// The Preferences dialog's values without the dialog: colour texts, class names, the
// autosave delay and what "Update" applies.
#include "core/model/derived.h"
#include "core/storage/preferences.h"
#include "support/scripted_port.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace tessary;
using test::ScriptedPort;

namespace {

// value is what ParseColorText must return, nullopt meaning rejected; shown is checked only when a
// value is given.
struct ColorCase {
    const char* name;
    const char* typed;
    std::optional<std::int32_t> value;
    const char* shown; // ColorText of the value
};

// A "$" hex text is stored as written (blue, green, red), so "$00FF0000" is 0xFF0000, shown as
// clBlue; a "#" text is red first and reversed: "#102030" becomes 0x302010. Aliases with one value
// show the first name, and values above 0xFFFFFF, negatives, and "#" texts without six hex digits
// are rejected.
const ColorCase kColorCases[] = {
    {"NameKeepsItsName", "clRed", 0x0000FF, "clRed"},
    {"NameInAnyCase", "CLBLUE", 0xFF0000, "clBlue"},
    {"NameWithoutPrefix", "teal", 0x808000, "clTeal"},
    {"AliasShowsTheFirstName", "clDkGray", 0x808080, "clGray"},
    {"HexIsBlueGreenRed", "$00FF0000", 0xFF0000, "clBlue"},
    {"HexWithoutNameIsLowerCase", "$00A0A0FF", 0xA0A0FF, "$00a0a0ff"},
    {"ShortHex", "$ff", 0x0000FF, "clRed"},
    {"HtmlIsRedGreenBlue", "#FF0000", 0x0000FF, "clRed"},
    {"HtmlMixed", "#102030", 0x302010, "$00302010"},
    {"Decimal", "255", 0x0000FF, "clRed"},
    {"DecimalWithSpaces", "  65280 ", 0x00FF00, "clLime"},
    {"EmptyIsNoColour", "", std::nullopt, nullptr},
    {"WordIsNoColour", "reddish", std::nullopt, nullptr},
    {"TrailingLetter", "12a", std::nullopt, nullptr},
    {"HexBeyondColours", "$01000000", std::nullopt, nullptr},
    {"NegativeDecimal", "-1", std::nullopt, nullptr},
    {"HtmlTooShort", "#FFF", std::nullopt, nullptr},
    {"HtmlNotHex", "#GG0000", std::nullopt, nullptr},
    {"DollarAlone", "$", std::nullopt, nullptr},
    {"Beyond32Bits", "99999999999", std::nullopt, nullptr},
};

class ColorTexts : public testing::TestWithParam<ColorCase> {};

// shown is nullptr for rejected cases, so ColorText is compared only when parsing gave a value.
TEST_P(ColorTexts, ParseAndShow) {
    const ColorCase& c = GetParam();
    EXPECT_EQ(ParseColorText(c.typed), c.value);
    if (c.value) {
        EXPECT_EQ(ColorText(*c.value), c.shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Preferences, ColorTexts, testing::ValuesIn(kColorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColorTexts, EveryShownTextReadsBack) {
    // Each value must survive both the named or "$" form and the "#" form, from 0 up to 0xFFFFFF.
    for (std::int32_t v : {0, 1, 0x80, 0xA0A0FF, 0xC0DCC0, 0xFFFFFE, 0xFFFFFF}) {
        EXPECT_EQ(ParseColorText(ColorText(v)), v) << v;
        EXPECT_EQ(ParseColorText(HtmlColorText(v)), v) << v;
    }
    EXPECT_EQ(HtmlColorText(0x0000FF), "#FF0000");
}

TEST(ClassNames, TerminatorIsRemovedEverywhere) {
    EXPECT_EQ(CleanClassName("a~end~b"), "ab");
    EXPECT_EQ(CleanClassName("~end~x~end~"), "x");
    // Removing one occurrence must not leave another behind.
    EXPECT_EQ(CleanClassName("~en~end~d~y"), "y");
    // A name that is empty once cleaned gives nullopt rather than an empty name.
    EXPECT_EQ(CleanClassName("~end~"), std::nullopt);
    EXPECT_EQ(CleanClassName("~en~end~d~"), std::nullopt);
    EXPECT_EQ(CleanClassName(""), std::nullopt);
}

TEST(AutosaveDelay, Table) {
    // mode 2 needs a positive whole number in text; mode 0 keeps a positive current delay or takes
    // one typed; any other case gives nullopt.
    struct Row {
        const char* name;
        int mode;
        const char* text;
        int current;
        std::optional<int> expected;
    } rows[] = {
        {"timed positive", 2, "30", 1, 30},
        {"timed zero", 2, "0", 5, std::nullopt},
        {"timed negative", 2, "-3", 5, std::nullopt},
        {"timed empty", 2, "", 5, std::nullopt},
        {"timed letters", 2, "ab", 5, std::nullopt},
        {"timed trailing letter", 2, "3x", 5, std::nullopt},
        {"manual keeps a positive delay", 0, "", 7, 7},
        {"manual with an old zero delay", 0, "", 0, std::nullopt},
        {"manual takes a delay typed", 0, "12", 0, 12},
        {"after each change with a bad text", 1, "zz", 7, std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(AutosaveDelay(r.mode, r.text, r.current), r.expected) << r.name;
}

// Members are built in declaration order, so the port exists before the session built from it, and
// the session and counter before the observation that takes both.
struct Fixture {
    ScriptedPort port;
    Session session{port};
    struct Counter : DocumentObserver {
        int replaced = 0, grid = 0, categories = 0;
        void DocumentReplaced() override { ++replaced; }
        void GridChanged() override { ++grid; }
        void CategoryChanged(int) override { ++categories; }
    } counter;
    ScopedObservation observation{session.observers, counter};
};

TEST(ApplyPreferences, BadSecondsAppliesNothing) {
    Fixture f;
    // With mode 0, an empty text and a current 0, AutosaveDelay gives nullopt (the "manual with an
    // old zero delay" row), so nothing else in p may be applied.
    f.session.settings.AutoSaveSeconds = 0; // from an old configuration file
    Preferences p = CurrentPreferences(f.session);
    p.settings.NormalBackground = 0x0000FF;
    p.classNames[0] = "Urgent";
    p.settings.AutoSave = 0;
    const Settings before = f.session.settings;
    EXPECT_EQ(ApplyPreferences(f.session, p, ""), PreferencesOutcome::BadSeconds);
    EXPECT_EQ(f.port.messages, std::vector<std::string>{"Seconds not set properly."});
    EXPECT_EQ(f.session.settings, before);
    EXPECT_NE(f.session.doc.ClassNames[0], "Urgent");
    EXPECT_FALSE(f.session.doc.DocumentChanged);

    // Timed mode with a positive delay goes through.
    p.settings.AutoSave = 2;
    EXPECT_EQ(ApplyPreferences(f.session, p, "45"), PreferencesOutcome::Applied);
    EXPECT_EQ(f.session.settings.AutoSaveSeconds, 45);
    EXPECT_EQ(f.session.settings.AutoSave, 2);
    EXPECT_EQ(f.session.settings.NormalBackground, 0x0000FF);
    EXPECT_EQ(f.session.doc.ClassNames[0], "Urgent");
    EXPECT_TRUE(f.session.doc.DocumentChanged);
    EXPECT_TRUE(f.session.view.AutosaveTimerEnabled);
}

TEST(ApplyPreferences, EveryEditedValueArrives) {
    Fixture f;
    Preferences p = CurrentPreferences(f.session);
    Settings& e = p.settings;
    // Every flag is flipped and every number made distinct, so any field ApplyPreferences fails to
    // copy shows up in the comparison of whole Settings.
    e.AutoSave = 1;
    e.SaveOnExit = !e.SaveOnExit;
    e.FindSelection = !e.FindSelection;
    e.CatsFromZero = !e.CatsFromZero;
    e.InsImpliesEdit = !e.InsImpliesEdit;
    e.KeepOldCopy = !e.KeepOldCopy;
    e.AutoReload = !e.AutoReload;
    e.NormalBackground = 1;
    e.NormalText = 2;
    e.SelectedBackground = 3;
    e.SelectedText = 4;
    e.ActiveBackground = 5;
    e.ActiveText = 6;
    e.BookmarkBackground = 7;
    e.BookmarkText = 8;
    e.WCBackground = 9;
    e.WCText = 10;
    e.OutboxOnDupe = 2;
    e.DupesOnDupe = 1;
    e.OutboxOnMove = 2;
    e.PreviewByArrows = !e.PreviewByArrows;
    e.MarginPointsTop = 11;
    e.MarginPointsBottom = 12;
    e.MarginPointsLeft = 13;
    e.MarginPointsRight = 14;
    e.ParagraphIndentPoints = 144;
    e.NotePrintPage = 3;
    e.NotePrintDate = 4;
    e.NotePrintTime = 5;
    e.EditorFontName = "DejaVu Sans";
    e.EditorFontStyle.Italic = true;
    e.EditorFontSize = 13;
    e.TrayPadRememberStatus = !e.TrayPadRememberStatus;
    e.ForbidFormatting = !e.ForbidFormatting;
    p.classNames = {"one", "two", "three", "four"};
    p.classBackground = {21, 22, 23, 24};
    p.classText = {31, 32, 33, 34};
    p.emptyBackground = 40;
    // What the dialog does not edit stays as it is.
    e.RowHeightFactor = 9;
    e.GridNavWidth = 3;

    ASSERT_EQ(ApplyPreferences(f.session, p, ""), PreferencesOutcome::Applied);
    Settings expected = p.settings;
    // The two fields the dialog does not edit are expected to come back as Settings{} values, not
    // the 9 and 3 set in p.
    expected.RowHeightFactor = Settings{}.RowHeightFactor;
    expected.GridNavWidth = Settings{}.GridNavWidth;
    EXPECT_EQ(f.session.settings, expected);
    EXPECT_EQ(f.session.doc.ClassNames, p.classNames);
    EXPECT_EQ(f.session.doc.ClassBackground, p.classBackground);
    EXPECT_EQ(f.session.doc.ClassText, p.classText);
    EXPECT_EQ(f.session.doc.EmptyBackground, 40);
    // The method did not change: the cached counts stay, the grid is drawn again.
    EXPECT_EQ(f.counter.categories, 0);
    EXPECT_GE(f.counter.grid, 1);
    // Not timed: the timer does not run.
    EXPECT_FALSE(f.session.view.AutosaveTimerEnabled);
}

TEST(ApplyPreferences, ChangedWordCountMethodForgetsTheCachedCounts) {
    Fixture f;
    f.session.doc.CategoryNotes[1].assign(1, {"Cat", 0});
    // Tag 42 on the category's row 0 is the cached total that a new word count method must
    // discard.
    f.session.doc.CategoryNotes[1][0].tag = 42; // a cached word total
    Preferences p = CurrentPreferences(f.session);
    p.settings.WordCountMethod = 1;
    ASSERT_EQ(ApplyPreferences(f.session, p, ""), PreferencesOutcome::Applied);
    EXPECT_EQ(f.session.settings.WordCountMethod, 1);
    EXPECT_NE(f.session.doc.CategoryNotes[1][0].tag, 42);
    // One category has notes and exactly one CategoryChanged arrives, the notice that drops cached
    // counts.
    EXPECT_EQ(f.counter.categories, 1);
    // Not a document replaced: that would reset what the editors hold.
    EXPECT_EQ(f.counter.replaced, 0);
}

} // namespace
