/*
 * Checks the counting behind the grid, header, document and editor counters: CountWords under two
 * methods, a Printer's Rule giving 10 per laid-out line and a count of words split by blank, tab,
 * CR and LF; FormatCount's digit grouping; the badge and caption builders; goal parsing and
 * setting; and the word totals cached per category. Fixture wraps a Session over a GoalPort, with
 * references into its document and settings and an observer counting grid repaints. Category()
 * writes a column as a header entry, whose tag holds the cached word total, followed by its notes.
 * Two reference counts, PrintersRuleAsWritten and a lambda, are compared with CountWords over
 * seeded random texts.
 */
#include "core/editor/notebinding.h"
#include "core/model/counts.h"
#include "core/model/options.h"
#include "core/organise/gridedit.h"
#include "support/scripted_hosts.h"
#include "support/scripted_port.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>

using namespace tessary;
using test::ScriptedPort;

namespace {

// A text in a heap block of exactly its length, so that a sanitizer build catches any
// read past its last character.
class ExactText {
public:
    explicit ExactText(const std::string& text)
        : size_(text.size()), bytes_(std::make_unique<char[]>(text.size())) {
        std::memcpy(bytes_.get(), text.data(), text.size());
    }
    // The view spans exactly size_ bytes with no terminating NUL, so a count that reads one byte
    // more leaves the block.
    std::string_view view() const { return {bytes_.get(), size_}; }

private:
    std::size_t size_;
    std::unique_ptr<char[]> bytes_;
};

std::string Repeat(std::string_view piece, std::size_t times) {
    std::string s;
    for (std::size_t i = 0; i < times; ++i)
        s += piece;
    return s;
}

// Words of `length` letters separated by single blanks.
std::string WordsOf(int length, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        if (i) s += ' ';
        s += std::string(static_cast<std::size_t>(length), 'x');
    }
    return s;
}

// Restores the default group separator after a test that changes it.
struct SeparatorGuard {
    // Runs on scope exit, so later cases see the comma even when an expectation in between fails.
    ~SeparatorGuard() { SetCountGroupSeparator(","); }
};

// A port that also remembers the caption of the last input box.
class GoalPort : public ScriptedPort {
public:
    std::string caption;
    std::optional<std::string> InputBox(std::string_view c, std::string_view prompt,
                                        std::string_view initial) override {
        // The caption is saved before the scripted answer is handed out, so cases can check which
        // command asked.
        caption = c;
        return ScriptedPort::InputBox(c, prompt, initial);
    }
};

struct Fixture {
    GoalPort port;
    Session session{port};
    // These references and the observer bind to session, so they rely on it being declared above
    // them: members are initialised in declaration order.
    TessaryDocument& doc = session.doc;
    Settings& settings = session.settings;
    test::RecordingObserver seen{session};
    int& repaints = seen.gridRepaints;
    // The word counts in these cases expect the blank-separated method unless a case switches it.
    Fixture() { settings.WordCountMethod = kSpaceTabReturn; }
    void Category(int c, std::string name, std::initializer_list<std::string> notes) {
        // Replaces the whole column: entry 0 is the header with the name, and every entry starts
        // with tag 0, so no word total is cached yet.
        doc.CategoryNotes[c] = {{std::move(name), 0}};
        for (const auto& n : notes)
            doc.CategoryNotes[c].push_back({n, 0});
    }
};

const std::string kRtfHelloWorld = "{\\rtf1\\ansi hello world\\par }"; // plain: "hello world"
const std::string kRtfEmpty = "{\\rtf1\\ansi\\pard\\par }";            // plain: ""

TEST(CountWords, PrintersRule) {
    // 180 characters cut to 130: 21 copies of "abcde " and then "abcd". The first line breaks back
    // to the blank at position 60, the second takes 66 characters to the blank at 126, and the
    // last four letters make a third line: 30.
    const std::string fiveLetterWords = Repeat("abcde ", 30).substr(0, 130);
    struct Case {
        const char* name;
        std::string text;
        int expected;
    } cases[] = {
        {"Empty", "", 0},
        {"OneCharacter", "a", 0},
        {"TwoLetters", "ab", 0},
        {"ThreeLetters", "abc", 10},
        {"OneFiveLetterWord", "hello", 10},
        {"EmptyLines", "\r\n\r\n\r\n", 0},
        {"TwoThreeLetterParagraphs", "abc\r\ndef", 20},
        {"CarriageReturnWithoutLineFeed", "abc\rdef", 20},
        // The last paragraph's last character does not count towards its length, so a
        // two-letter paragraph counts before a carriage return and not at the end.
        {"TwoLettersBeforeCrCountTwoAtEndDoNot", "ab\r\ncd", 10},
        {"SixtySixLettersAtEndOneLine", std::string(66, 'x'), 10},
        {"SixtySevenLettersAtEndTwoLines", std::string(67, 'x'), 20},
        {"SixtySixLettersBeforeCrTwoLines", std::string(66, 'x') + "\r\n", 20},
        // Hard breaks after 61 characters on the first line and 66 on later ones.
        {"HardBreaks128Letters", std::string(128, 'x'), 20},
        {"HardBreaks200Letters", std::string(200, 'x'), 40},
        {"FiveLetterWords130Characters", fiveLetterWords, 30},
        // Each line breaks back to the blank before the word that does not fit.
        {"BreaksBackToTheLastBlank", WordsOf(35, 5), 50},
        // 4 lines, then a last paragraph whose first line breaks at 60 again: 2 lines.
        {"EachParagraphStartsAFirstLine", std::string(200, 'x') + "\r\n" + std::string(67, 'x'),
         60},
        {"CarriageReturnIsTheLastCharacter", "abc\r", 10},
        {"CrLfAtTheEnd", "abc\r\n", 10},
        {"LoneCarriageReturn", "\r", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each text gets its own exact block, so a read past its end is caught for that case.
        ExactText text(c.text);
        EXPECT_EQ(CountWords(text.view(), kPrintersRule), c.expected);
    }
}

TEST(CountWords, SpaceTabReturn) {
    struct Case {
        const char* name;
        std::string text;
        int expected;
    } cases[] = {
        {"Empty", "", 0},
        {"OnlySeparators", " \t\r\n \r\n", 0},
        {"BlankTabCrLf", "one two\tthree\r\nfour", 4},
        {"LeadingAndTrailingBlanks", "   one  two   ", 2},
        {"RunsOfSeparators", "a \t \r\n\r\n b", 2},
        // A line break at the end or an empty line between paragraphs adds no word.
        {"TrailingLineBreak", "one\r\n", 1},
        {"EmptyLineBetweenParagraphs", "one\r\n\r\ntwo", 2},
        {"PunctuationIsPartOfAWord", "well - done!", 3},
        {"HighCharacters", "caf\xe9 na\xefve", 2},
        {"CarriageReturnAlone", "a\rb", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExactText text(c.text);
        EXPECT_EQ(CountWords(text.view(), kSpaceTabReturn), c.expected);
    }
}

// The rule as written, one character at a time (with the end of the text guarded).
int PrintersRuleAsWritten(std::string_view text) {
    // Positions are 1-based as in the rule: at(p) is the p-th character.
    const std::int64_t length = static_cast<std::int64_t>(text.size());
    auto at = [&](std::int64_t p) { return text[static_cast<std::size_t>(p - 1)]; };
    int lines = 0;
    std::int64_t a = 1;
    while (a < length) {
        std::int64_t i = a;
        // i stops on the paragraph's CR or on the last character and never passes length, so at
        // stays in range.
        while (at(i) != '\r' && i < length)
            ++i;
        bool first = true;
        // While more than 65 characters of the paragraph remain, one line is cut: back to the last
        // blank within k characters, or after k + 1 characters when there is none; since j is at
        // most 65 and i - a exceeds 65, a + j stays inside the text.
        while (i - a > 65) {
            const std::int64_t k = first ? 60 : 65;
            std::int64_t j = k;
            while (at(a + j) != ' ' && j > 0)
                --j;
            ++lines;
            a = j == 0 ? a + k + 1 : a + j + 1;
            first = false;
        }
        // The rest counts as a line only when i - a exceeds 1, so a last paragraph of two letters
        // counts nothing while one ended by CR does.
        if (i - a > 1) ++lines;
        a = i + 1;
        // A LF right after the CR belongs to the same break and is skipped.
        if (a <= length && at(a) == '\n') ++a;
    }
    return 10 * lines;
}

std::uint64_t NextRandom(std::uint64_t& state) {
    // One shift-and-xor step on the state in place; a zero state would stay zero, so both seeds
    // are nonzero.
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

TEST(CountWords, PrintersRuleAgreesWithTheRuleAsWritten) {
    // Long paragraphs of mostly letters with blanks and line breaks here and there.
    const char alphabet[] = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx      \r\n";
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        // Lengths 0 to 399, so paragraphs often exceed 65 characters and need breaking.
        const int length = static_cast<int>(NextRandom(state) % 400);
        for (int i = 0; i < length; ++i)
            text += alphabet[NextRandom(state) % (sizeof alphabet - 1)];
        ExactText exact(text);
        // The round number in the message lets a failing text be rebuilt from the fixed seed.
        ASSERT_EQ(CountWords(exact.view(), kPrintersRule), PrintersRuleAsWritten(text)) << round;
    }
}

TEST(CountWords, SpaceTabReturnAgreesWithACharacterByCharacterCount) {
    // Texts of every length up to 40 from a small alphabet, so that words and separators
    // fall on every position of the 8-character blocks the count looks at together.
    auto reference = [](std::string_view text) {
        int words = 0;
        // Counts each start of a run of non-separators; separated starts true so a text beginning
        // with a letter counts its first word.
        bool separated = true;
        for (char ch : text) {
            const bool separates = ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
            if (separated && !separates) ++words;
            separated = separates;
        }
        return words;
    };
    // A brace list has no terminating NUL, so sizeof alphabet is the count of ten characters; NUL,
    // 0x1f and the high bytes are word characters to the reference.
    const char alphabet[] = {' ', '\t', '\r', '\n', 'a', '\xe9', '\x80', '\xff', '\0', '\x1f'};
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int length = static_cast<int>(NextRandom(state) % 41);
        for (int i = 0; i < length; ++i)
            text += alphabet[NextRandom(state) % sizeof alphabet];
        ExactText exact(text);
        ASSERT_EQ(CountWords(exact.view(), kSpaceTabReturn), reference(text)) << round;
    }
}

TEST(CountWords, SessionUsesItsMethod) {
    Fixture f;
    f.settings.WordCountMethod = kPrintersRule;
    // "a b c" is five characters in one paragraph, so the Printer's Rule gives one line, 10, while
    // blanks split it into 3 words.
    EXPECT_EQ(CountWords(f.session, "a b c"), 10);
    f.settings.WordCountMethod = kSpaceTabReturn;
    EXPECT_EQ(CountWords(f.session, "a b c"), 3);
}

TEST(FormatCount, GroupsThousands) {
    // The cases run up to both int64 limits; the smallest has no positive int64 of the same
    // magnitude, yet its digits come out whole.
    struct Case {
        const char* name;
        std::int64_t n;
        std::string expected;
    } cases[] = {
        {"Zero", 0, "0"},
        {"ThreeDigits", 999, "999"},
        {"FourDigits", 1000, "1,000"},
        {"FiveDigits", 12345, "12,345"},
        {"SevenDigits", 1234567, "1,234,567"},
        {"NegativeSmall", -20, "-20"},
        {"NegativeThreeDigitsNoSeparatorAfterSign", -999, "-999"},
        {"NegativeGrouped", -1234, "-1,234"},
        {"Largest", std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
        {"Smallest", std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatCount(c.n), c.expected);
    }
}

TEST(FormatCount, UsesTheSetSeparator) {
    SeparatorGuard guard;
    SetCountGroupSeparator(".");
    EXPECT_EQ(FormatCount(1234567), "1.234.567");
    SetCountGroupSeparator("\xa0"); // no-break space
    // The literal is split because a hex escape runs on through following hex digits: "\xa0345"
    // would be one escape.
    EXPECT_EQ(FormatCount(-12345), "-12\xa0"
                                   "345");
    SetCountGroupSeparator("");
    // An empty separator turns grouping off.
    EXPECT_EQ(FormatCount(1234567), "1234567");
}

TEST(GoalBadge, ShowsTheDistanceToTheGoal) {
    // Badge literals are split after the escape for the same hex-digit reason. A badge shows the
    // distance to the goal, G- below it and G+ at or above, or the count alone when the goal is 0;
    // BadgeInverted reads the text and holds only for the G- form in these cases.
    struct Case {
        const char* name;
        std::int64_t count, goal;
        std::string expected;
        bool inverted;
    } cases[] = {
        {"NotReached", 480, 500,
         " G-\xb1"
         "20 words ",
         true},
        {"Exceeded", 520, 500,
         " G+\xb1"
         "20 words ",
         false},
        {"ExactlyReached", 100, 100,
         " G+\xb1"
         "0 words ",
         false},
        {"NoGoalNoWords", 0, 0,
         " \xb1"
         "0 words ",
         false},
        {"NoGoal", 1234, 0,
         " \xb1"
         "1,234 words ",
         false},
        {"NothingWrittenYet", 0, 1500,
         " G-\xb1"
         "1,500 words ",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string badge = GoalBadge(c.count, c.goal);
        EXPECT_EQ(badge, c.expected);
        EXPECT_EQ(BadgeInverted(badge), c.inverted);
    }
}

TEST(NoteCountBadge, FollowsTheGridCountMode) {
    // GridCountFmt 1 counts words, 2 characters, and 0 or 3 nothing; with goals preferred the word
    // badge measures the note's goal and shows even for no words, while without goals an empty
    // count gives no badge.
    struct Case {
        const char* name;
        int mode;
        bool preferGoals;
        std::string plain;
        std::int32_t goal;
        std::string expected;
    } cases[] = {
        {"Off", 0, false, "one two", 0, ""},
        {"Words", 1, false, "one two", 0,
         " \xb1"
         "2 words "},
        {"WordsIgnoreTheGoalWhenNotPreferred", 1, false, "one two", 5,
         " \xb1"
         "2 words "},
        {"NoWordsNoBadge", 1, false, "  ", 0, ""},
        {"GoalNotReached", 1, true, "one two", 5,
         " G-\xb1"
         "3 words "},
        {"GoalMet", 1, true, "one two", 2,
         " G+\xb1"
         "0 words "},
        {"GoalsPreferredShowZero", 1, true, "", 0,
         " \xb1"
         "0 words "},
        {"Characters", 2, false, "one two", 0, " 7 chars "},
        {"CharactersGrouped", 2, false, std::string(1234, 'x'), 0, " 1,234 chars "},
        {"NoCharactersNoBadge", 2, false, "", 0, ""},
        {"NotesIsNoGridMode", 3, false, "one two", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.settings.GridCountFmt = c.mode;
        f.settings.VMPreferGoals = c.preferGoals;
        EXPECT_EQ(NoteCountBadge(f.session, c.plain, c.goal), c.expected);
    }
}

TEST(CellCountBadge, GoalsMeasureTheGivenCount) {
    // A header cell that receives a broadcaster's text holds the category's total
    // against the goal, but without goals counts the text it shows.
    Fixture f;
    f.settings.GridCountFmt = 1;
    f.settings.VMPreferGoals = true;
    // With goals the given count of 40 is measured against 50, ten short; without, the shown
    // text's own 2 words are counted.
    EXPECT_EQ(CellCountBadge(f.session, "one two", 40, 50), " G-\xb1"
                                                            "10 words ");
    f.settings.VMPreferGoals = false;
    EXPECT_EQ(CellCountBadge(f.session, "one two", 40, 50), " \xb1"
                                                            "2 words ");
}

TEST(CategoryWordTotal, SumsThePlainTextsOfTheNotes) {
    Fixture f;
    // Rich notes count only the words of their plain text: 3 + 2 + 0 + 0 = 5.
    f.Category(1, "Plain and rich", {"one two three", kRtfHelloWorld, "", kRtfEmpty});
    // A linked note holds its path, code 1, then the file's text.
    f.Category(2, "Linked",
               {"/tmp/a.txt\x01"
                "four five",
                "six"});
    f.doc.OptionLines[2] = {"", "[Linked]"};
    f.Category(3, "Only a name", {});
    EXPECT_EQ(CategoryWordTotal(f.session, 1), 5);
    EXPECT_EQ(CategoryWordTotal(f.session, 2), 3);
    EXPECT_EQ(CategoryWordTotal(f.session, 3), 0);
    EXPECT_EQ(CategoryWordTotal(f.session, 4), 0); // not in use
    // Category 0 and 1001 give 0, like an unused category.
    EXPECT_EQ(CategoryWordTotal(f.session, 0), 0);
    EXPECT_EQ(CategoryWordTotal(f.session, 1001), 0);
    f.settings.WordCountMethod = kPrintersRule;
    // Under the Printer's Rule each of the two non-empty notes is one short line, 10 each.
    EXPECT_EQ(CategoryWordTotal(f.session, 1), 20);
}

TEST(CategoryWordTotal, CacheIsFilledWhenZeroAndRefreshedOnRequest) {
    Fixture f;
    f.Category(1, "Cat", {"one two", "three"});
    f.Category(2, "Empty", {""});
    EXPECT_EQ(CachedCategoryWordTotal(f.session, 1), 3);
    // The total is cached in the header entry's tag.
    EXPECT_EQ(f.doc.CategoryNotes[1][0].tag, 3);

    // The cached value stands until it is refreshed.
    f.doc.CategoryNotes[1][1].text = "one two three four";
    EXPECT_EQ(CachedCategoryWordTotal(f.session, 1), 3);
    EXPECT_EQ(RefreshCategoryWordTotal(f.session, 1), 5);
    EXPECT_EQ(f.doc.CategoryNotes[1][0].tag, 5);
    EXPECT_EQ(CachedCategoryWordTotal(f.session, 1), 5);

    // A total of 0 reads as "not computed" and is counted again each time.
    EXPECT_EQ(CachedCategoryWordTotal(f.session, 2), 0);
    f.doc.CategoryNotes[2][1].text = "now words";
    EXPECT_EQ(CachedCategoryWordTotal(f.session, 2), 2);

    // Clearing zeroes the tag of each used header and adds no header to unused categories.
    ClearCategoryWordTotals(f.doc);
    EXPECT_EQ(f.doc.CategoryNotes[1][0].tag, 0);
    EXPECT_EQ(f.doc.CategoryNotes[2][0].tag, 0);
    EXPECT_TRUE(f.doc.CategoryNotes[3].empty()); // categories not in use stay unused

    // Reading or refreshing an unused category gives 0 and still adds no entry.
    EXPECT_EQ(CachedCategoryWordTotal(f.session, 3), 0);
    EXPECT_EQ(RefreshCategoryWordTotal(f.session, 3), 0);
    EXPECT_TRUE(f.doc.CategoryNotes[3].empty());
}

TEST(HeaderCountBadge, FollowsTheCategoryCountMode) {
    Fixture f;
    f.Category(1, "One note", {"one two three"});
    f.Category(2, "Mixed", {"one two", kRtfHelloWorld, kRtfEmpty, ""});
    f.Category(3, "No notes", {});
    f.Category(4, "Many", {});
    // 1235 entries are a header and 1234 notes.
    f.doc.CategoryNotes[4].resize(1235);

    f.settings.CatCountFmt = 3;
    // Note counts include empty notes and rich text without text: Mixed shows 4.
    EXPECT_EQ(HeaderCountBadge(f.session, 1), " 1 note ");
    EXPECT_EQ(HeaderCountBadge(f.session, 2), " 4 notes ");
    EXPECT_EQ(HeaderCountBadge(f.session, 3), " 0 notes ");
    EXPECT_EQ(HeaderCountBadge(f.session, 4), " 1,234 notes ");
    EXPECT_EQ(HeaderCountBadge(f.session, 5), ""); // not in use

    f.settings.CatCountFmt = 2; // plain lengths: 7 + 11 + 0 + 0
    EXPECT_EQ(HeaderCountBadge(f.session, 2), " 18 chars ");
    EXPECT_EQ(HeaderCountBadge(f.session, 3), " 0 chars ");

    f.settings.CatCountFmt = 1;
    EXPECT_EQ(HeaderCountBadge(f.session, 2), " \xb1"
                                              "4 words ");
    EXPECT_EQ(f.doc.CategoryNotes[2][0].tag, 4); // filled the cache
    // Without goals a category of no words shows no badge.
    EXPECT_EQ(HeaderCountBadge(f.session, 3), "");

    f.settings.VMPreferGoals = true;
    // Row 0 holds the category's goal: 10 against 4 words leaves 6.
    SetWordGoal(f.doc, 2, 0, 10);
    EXPECT_EQ(HeaderCountBadge(f.session, 2), " G-\xb1"
                                              "6 words ");
    EXPECT_EQ(HeaderCountBadge(f.session, 3), " \xb1"
                                              "0 words ");

    f.settings.CatCountFmt = 0;
    EXPECT_EQ(HeaderCountBadge(f.session, 2), "");
}

TEST(HeaderCountBadge, WordsComeFromTheCache) {
    Fixture f;
    f.Category(1, "Cat", {"one two"});
    f.settings.CatCountFmt = 1;
    f.doc.CategoryNotes[1][0].tag = 7; // stale until a note is stored
    // The badge shows the cached 7, not the 2 words the note holds.
    EXPECT_EQ(HeaderCountBadge(f.session, 1), " \xb1"
                                              "7 words ");
}

// fill is count × width / goal rounded half to even: 1/8 of 100 is 12.5 → 12, 3/8 is 37.5 → 38,
// 1/3 is 33.3 → 33; at or past the goal the bar is full, and no count or no goal shows nothing.
TEST(GoalProgressBar, FillsInProportion) {
    struct Case {
        const char* name;
        std::int64_t count, goal;
        int width;
        GoalProgress expected;
    } cases[] = {
        {"NoCount", 0, 100, 100, {false, false, 0}},
        {"NoGoal", 50, 0, 100, {false, false, 0}},
        {"Half", 50, 100, 100, {true, false, 50}},
        {"HalfPixelRoundsDownToEven", 1, 8, 100, {true, false, 12}},
        {"HalfPixelRoundsUpToEven", 3, 8, 100, {true, false, 38}},
        {"Third", 1, 3, 100, {true, false, 33}},
        {"Reached", 100, 100, 100, {true, true, 100}},
        {"Exceeded", 150, 100, 100, {true, true, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GoalProgress bar = GoalProgressBar(c.count, c.goal, c.width);
        EXPECT_EQ(bar.shown, c.expected.shown);
        EXPECT_EQ(bar.reached, c.expected.reached);
        EXPECT_EQ(bar.fill, c.expected.fill);
    }
}

TEST(TessaryCountCaption, CountsEveryNoteOfTheGrid) {
    // Only columns below GridColCount are counted, so 8 takes in category 7. Words: 3 + 2 + 2 + 2
    // = 9; characters: 13 + 11 + 9 + 3 = 36; header entries are never counted.
    struct Case {
        const char* name;
        int mode;
        std::string expected;
    } cases[] = {
        {"Off", 0, " "},
        // "one two three" + "hello world" + "four five" (linked file text) + "x y"
        {"Words", 1,
         "\xb1"
         "9 words"},
        {"Characters", 2, "36 chars"},
        // Empty notes and rich text without any text are not counted.
        {"Notes", 3, "4 notes"},
        {"UnknownModeIsOff", 4, " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.Category(1, "Cat one", {"one two three", kRtfHelloWorld, "", kRtfEmpty});
        f.Category(2, "Linked",
                   {"/tmp/a.txt\x01"
                    "four five"});
        f.doc.OptionLines[2] = {"", "[Linked]"};
        f.Category(7, "Far", {"x y"});
        f.session.view.GridColCount = 8;
        f.settings.TessaryCountFmt = c.mode;
        EXPECT_EQ(TessaryCountCaption(f.session), c.expected);
    }
}

TEST(TessaryCountCaption, RecountsOnlyTheCategoriesThatChanged) {
    Fixture f;
    f.Category(1, "A", {"one two"});
    f.Category(2, "B", {"three"});
    f.session.view.GridColCount = 4;
    f.settings.TessaryCountFmt = 1;
    // substr(1) drops the byte before the number so the checks read plain digits.
    auto words = [&] { return TessaryCountCaption(f.session).substr(1); };
    EXPECT_EQ(words(), "3 words");
    // A text changed without telling is not counted again: the categories' counts are kept.
    f.doc.CategoryNotes[2][1].text = "three four";
    EXPECT_EQ(words(), "3 words");
    CategoryTextChanged(f.doc, 2);
    EXPECT_EQ(words(), "4 words");
    // The commands that change notes tell.
    NoteBinding binding(f.session);
    // Store, BlankNote and SwapWithNeighbourCategory report the change: 4 + 2 = 6, then 4 + 0 = 4;
    // the swap moves the four words into category 2, so the total holds while that category's sum
    // becomes 4.
    binding.Store({1, 1}, "one two five six");
    EXPECT_EQ(words(), "6 words");
    BlankNote(f.session, {2, 1}, false);
    EXPECT_EQ(words(), "4 words");
    SwapWithNeighbourCategory(f.session, {1, 1}, +1);
    EXPECT_EQ(words(), "4 words");
    EXPECT_EQ(f.doc.CountSums[2].words, 4);
    // New notes are noticed by the changed number of entries.
    f.doc.CategoryNotes[3] = {{"C", 0}, {"seven", 0}};
    // Category 3 grows from no entries to two, which triggers its recount: 4 + 1 = 5.
    EXPECT_EQ(words(), "5 words");
    // Another count mode counts everything again.
    f.doc.CategoryNotes[3][1].text = "seven eight";
    // Switching mode counts everything afresh, so the unreported "seven eight" now counts: 2
    // notes, and 0 + 4 + 2 = 6 words.
    f.settings.TessaryCountFmt = 3;
    EXPECT_EQ(TessaryCountCaption(f.session), "2 notes");
    f.settings.TessaryCountFmt = 1;
    EXPECT_EQ(words(), "6 words");
}

TEST(TessaryCountCaption, SingularAndGrouping) {
    Fixture f;
    f.settings.TessaryCountFmt = 1;
    // An empty document still shows a count; the document caption has no padding blanks, unlike
    // the badges.
    EXPECT_EQ(TessaryCountCaption(f.session), "\xb1"
                                              "0 words");
    f.settings.TessaryCountFmt = 3;
    EXPECT_EQ(TessaryCountCaption(f.session), "0 notes");

    f.Category(1, "Cat", {"word"});
    f.settings.TessaryCountFmt = 1;
    // One word gives the singular, as do one character and one note.
    EXPECT_EQ(TessaryCountCaption(f.session), "\xb1"
                                              "1 word");
    f.settings.TessaryCountFmt = 2;
    f.doc.CategoryNotes[1][1].text = "a";
    EXPECT_EQ(TessaryCountCaption(f.session), "1 char");
    f.settings.TessaryCountFmt = 3;
    EXPECT_EQ(TessaryCountCaption(f.session), "1 note");

    // Resize keeps the header and "a" and adds 1233 copies of "n": 1234 notes.
    f.doc.CategoryNotes[1].resize(1235, Entry{"n", 0});
    EXPECT_EQ(TessaryCountCaption(f.session), "1,234 notes");
    // Printer's Rule: 1234 one-letter notes count nothing.
    f.settings.WordCountMethod = kPrintersRule;
    f.settings.TessaryCountFmt = 1;
    EXPECT_EQ(TessaryCountCaption(f.session), "\xb1"
                                              "0 words");
}

TEST(TessaryCountCaption, EditedRichNotesAreCountedAgain) {
    Fixture f;
    f.Category(1, "Cat", {kRtfHelloWorld});
    f.settings.TessaryCountFmt = 1;
    EXPECT_EQ(TessaryCountCaption(f.session), "\xb1"
                                              "2 words");
    // The same length, one character different.
    f.doc.CategoryNotes[1][1].text = "{\\rtf1\\ansi helloXworld\\par }";
    CategoryTextChanged(f.doc, 1);
    // A change of text with no change of length is still recounted.
    EXPECT_EQ(TessaryCountCaption(f.session), "\xb1"
                                              "1 word");
    EXPECT_EQ(RefreshCategoryWordTotal(f.session, 1), 1);
    f.doc.CategoryNotes[1][1].text = kRtfEmpty;
    CategoryTextChanged(f.doc, 1);
    f.settings.TessaryCountFmt = 3;
    // A rich note with no text drops out of the note count.
    EXPECT_EQ(TessaryCountCaption(f.session), "0 notes");
}

TEST(TessaryCountCaption, StaysRightWhileManyRichNotesChange) {
    // Thousands of rich texts replaced by others, pass after pass, in every mode.
    Fixture f;
    f.session.view.GridColCount = 4;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        std::int64_t words = 0, chars = 0, notes = 0;
        for (int c = 1; c <= 3; ++c) {
            f.doc.CategoryNotes[c] = {{"Cat", 0}};
            for (int r = 1; r <= 1500; ++r) {
                // Texts of the same length with one word or two.
                std::string text =
                    "word" + std::to_string(round) + (r % 3 ? " " : "x") + std::to_string(r * c);
                if (r % 7 == 0) text.clear();
                // The varying text comes early, a long ignored group after it.
                f.doc.CategoryNotes[c].push_back(
                    {"{\\rtf1\\ansi " + text + "\\par {\\*\\generator a long tail to ignore}}", 0});
                words += CountWords(text, kSpaceTabReturn);
                chars += static_cast<std::int64_t>(text.size());
                notes += text.empty() ? 0 : 1;
            }
            // Each category is reported once after its 1500 notes are replaced.
            CategoryTextChanged(f.doc, c);
        }
        f.settings.TessaryCountFmt = 1;
        EXPECT_EQ(TessaryCountCaption(f.session), "\xb1" + FormatCount(words) + " words");
        f.settings.TessaryCountFmt = 2;
        EXPECT_EQ(TessaryCountCaption(f.session), FormatCount(chars) + " chars");
        f.settings.TessaryCountFmt = 3;
        EXPECT_EQ(TessaryCountCaption(f.session), FormatCount(notes) + " notes");
    }
}

TEST(EditorCountCaption, FollowsTheEditorCountMode) {
    // Words come from the text, characters from the given length and lines from the given count;
    // the word form stays plural at 1, and captions end with a blank.
    struct Case {
        const char* name;
        int mode;
        std::string text;
        std::int64_t length;
        int lines;
        std::string expected;
    } cases[] = {
        {"Off", 0, "one two", 7, 1, " "},
        {"Words", 1, "one two", 7, 1,
         "\xb1"
         "2 words "},
        {"OneWordStillWords", 1, "one", 3, 1,
         "\xb1"
         "1 words "},
        {"Characters", 2, "", 12345, 1, "12,345 chars "},
        {"OneLine", 3, "one", 3, 1, "1 line "},
        {"TwoLines", 3, "one\rtwo", 7, 2, "2 lines "},
        {"NoLines", 3, "", 0, 0, "0 lines "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.settings.EditorCountFmt = c.mode;
        EXPECT_EQ(EditorCountCaption(f.session, c.text, c.length, c.lines), c.expected);
    }
}

TEST(EditorStatus, SelectionCount) {
    Fixture f;
    // The count reads the smaller of the first two arguments, 7 here, and the words of the text.
    EXPECT_EQ(SelectionCountText(f.session, 7, 100, "one two"), " 7 characters/2 words (\xb1"
                                                                "10) in selection");
    // The length is capped at the text's length, and not grouped.
    EXPECT_EQ(SelectionCountText(f.session, 5000, 1234, "a"), " 1234 characters/1 words (\xb1"
                                                              "10) in selection");
    f.settings.WordCountMethod = kPrintersRule;
    // Under the Printer's Rule "abc" is one line, 10.
    EXPECT_EQ(SelectionCountText(f.session, 3, 3, "abc"), " 3 characters/10 words (\xb1"
                                                          "10) in selection");
}

TEST(EditorStatus, CaretOfASelection) {
    // The caret is at start + length when the anchor is at the start, and at the start otherwise.
    EXPECT_EQ(SelectionCaret(10, 5, 10), 15); // made forwards from the anchor
    EXPECT_EQ(SelectionCaret(10, 5, 15), 10); // made backwards
    EXPECT_EQ(SelectionCaret(10, 0, 10), 10);
}

TEST(EditorStatus, IndentColumns) {
    // Half values round to even, 7.5 → 8 and 2.5 → 2; no indent or a non-positive font size gives
    // 0.
    struct Case {
        const char* name;
        double fontSize;
        int indentPoints;
        int expected;
    } cases[] = {
        {"TwelvePoint", 12, 36, 5},
        {"TenPoint", 10, 36, 6},
        {"HalfRoundsUpToEven", 8, 36, 8},    // 7.5
        {"HalfRoundsDownToEven", 24, 36, 2}, // 2.5
        {"RoundsToNearest", 16, 36, 4},      // 3.75
        {"NoIndent", 12, 0, 0},
        {"NoFontSize", 0, 36, 0},
        {"NegativeFontSize", -12, 36, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IndentCols(c.fontSize, c.indentPoints), c.expected);
    }
}

TEST(EditorStatus, LineAndColumn) {
    struct Case {
        const char* name;
        int position, line, lineStart;
        bool afterCr;
        bool leftAligned;
        std::string expected;
    } cases[] = {
        {"FirstLineIsIndented", 3, 0, 0, false, true, "1:9"},
        {"ParagraphStartIsIndented", 12, 1, 10, true, true, "2:8"},
        {"WrappedLineIsNot", 70, 2, 65, false, true, "3:6"},
        {"NotLeftAligned", 70, 2, 65, false, false, "3:?"},
        {"LineNumberGrouped", 0, 1233, 0, false, true, "1,234:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int column = CaretColumn(c.position, c.line, c.lineStart, c.afterCr, 5);
        EXPECT_EQ(LineColumnCaption(c.line, column, c.leftAligned), c.expected);
    }
}

TEST(ParseGoalAnswer, NumberAndSuffix) {
    using G = GoalAnswer;
    // Blanks are skipped before the number only; right after it may come a or A, meaning all, or
    // nothing; negatives other than -0, other letters and values past the int32 maximum give no
    // answer, and A alone means all with goal 0.
    struct Case {
        const char* name;
        std::string answer;
        std::optional<GoalAnswer> expected;
    } cases[] = {
        {"Number", "250", G{false, 250}},
        {"NumberThenA", "250a", G{true, 250}},
        {"NumberThenCapitalA", "250A", G{true, 250}},
        {"OnlyTheFirstCharacterAfterTheNumberMatters", "250ab", G{true, 250}},
        {"BlankBeforeTheA", "250 a", std::nullopt},
        {"TrailingBlank", "250 ", std::nullopt},
        {"LeadingBlanks", "  250", G{false, 250}},
        {"ALoneClearsAll", "A", G{true, 0}},
        {"OtherLetter", "x", std::nullopt},
        {"OtherSuffix", "250x", std::nullopt},
        {"Zero", "0", G{false, 0}},
        {"Negative", "-5", std::nullopt},
        {"NegativeForAll", "-5a", std::nullopt},
        {"NegativeZero", "-0", G{false, 0}},
        {"SignWithoutDigits", "-A", std::nullopt},
        {"PlusSign", "+7", G{false, 7}},
        {"Largest", "2147483647", G{false, 2147483647}},
        {"TooLarge", "2147483648", std::nullopt},
        {"TooLargeForAll", "99999999999a", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseGoalAnswer(c.answer), c.expected);
    }
}

TEST(SetCategoryWordGoal, SetsTheCurrentCategory) {
    Fixture f;
    f.Category(2, "Two", {"a"});
    f.Category(3, "Three", {"b"});
    f.session.view.CurrentCol = 2;
    f.port.inputs.push_back("300");
    EXPECT_TRUE(SetCategoryWordGoal(f.session));
    EXPECT_EQ(f.port.caption, "Set Category Word Goal");
    ASSERT_EQ(f.port.messages.size(), 1u);
    EXPECT_EQ(f.port.messages[0], "End # with A to set for all categories.");
    EXPECT_EQ(f.doc.OptionLines[2][0], "[WordGoal]0000000300");
    EXPECT_EQ(GetWordGoal(f.doc, 2, 1), 0);
    EXPECT_EQ(GetWordGoal(f.doc, 3, 0), 0);
    EXPECT_TRUE(f.doc.DocumentChanged);
    // Setting a goal marks the document changed and repaints the grid once.
    EXPECT_EQ(f.repaints, 1);
}

TEST(SetCategoryWordGoal, SuffixASetsEveryColumn) {
    Fixture f;
    f.Category(1, "One", {"a"});
    f.Category(3, "Three", {});
    SetWordGoal(f.doc, 3, 0, 500);
    f.session.view.GridColCount = 6;
    f.port.inputs.push_back("A"); // goal 0: no goals anywhere
    EXPECT_TRUE(SetCategoryWordGoal(f.session));
    // Every column from 1 to GridColCount - 1 gets a tag with goal 0, used or not, and the earlier
    // 500 is replaced; column 6 is not touched.
    for (int c = 1; c <= 5; ++c) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(HasTag(f.doc, c, 0, tags::WordGoal));
        EXPECT_EQ(GetWordGoal(f.doc, c, 0), 0);
    }
    EXPECT_TRUE(f.doc.OptionLines[6].empty());
    EXPECT_TRUE(f.doc.DocumentChanged);
}

TEST(SetNoteWordGoal, SetsTheCurrentNoteOrAllNotesOfTheCategory) {
    // A suffix a sets rows 1 to 3, every note but not the header; a rejected or cancelled answer,
    // or a current row past the last note, sets nothing, repaints nothing and leaves the document
    // unchanged.
    struct Case {
        const char* name;
        std::optional<std::string> answer;
        int row;
        bool set;
        std::int32_t goals[4]; // rows 0..3 of the current category
    } cases[] = {
        {"CurrentNote", "120", 2, true, {0, 0, 120, 0}},
        {"AllNotes", "250a", 2, true, {0, 250, 250, 250}},
        {"BlankBeforeA", "250 a", 2, false, {0, 0, 0, 0}},
        {"Negative", "-3", 2, false, {0, 0, 0, 0}},
        {"Letter", "x", 2, false, {0, 0, 0, 0}},
        {"Empty", "", 2, false, {0, 0, 0, 0}},
        {"Cancelled", std::nullopt, 2, false, {0, 0, 0, 0}},
        {"PastTheLastNote", "120", 4, false, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.Category(2, "Cat", {"a", "b", "c"});
        f.Category(3, "Other", {"d"});
        f.session.view.CurrentCol = 2;
        f.session.view.CurrentRow = c.row;
        // A nullopt answer stands for the cancelled input box.
        f.port.inputs.push_back(c.answer);
        EXPECT_EQ(SetNoteWordGoal(f.session), c.set);
        EXPECT_EQ(f.port.caption, "Set Note Word Goal");
        EXPECT_EQ(f.port.messages.at(0), "End # with A to set for all notes in cat.");
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(GetWordGoal(f.doc, 2, r), c.goals[r]) << "row " << r;
        EXPECT_EQ(GetWordGoal(f.doc, 3, 1), 0);
        EXPECT_EQ(f.doc.DocumentChanged, c.set);
        EXPECT_EQ(f.repaints, c.set ? 1 : 0);
        // Nothing set leaves no option line grown past the notes.
        if (!c.set) {
            EXPECT_LE(f.doc.OptionLines[2].size(), 4u);
        }
    }
}

TEST(NextCountMode, CyclesThroughFourModes) {
    // Modes run 0 to 3 and wrap; anything outside that range restarts at 0.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {7, 0}, {-1, 0}};
    for (auto [mode, next] : cases)
        EXPECT_EQ(NextCountMode(mode), next) << mode;
}

} // namespace
