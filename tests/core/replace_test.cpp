/*
 * Tests editor find and replace against a fake editor, and the line finder that lists which lines
 * hold any of several terms. Find and replace reach the text only through the ReplaceTarget
 * interface: its text, its selection, replacing the selection, and a flag for uniform formatting.
 * A uniform target gets its new text in one SetText call, as the assignment count checks.
 * Otherwise matches are replaced one by one through the selection. The line finder is tested on
 * raw text and through a Session, where it also fills the found-lines list and switches the editor
 * chooser.
 */
#include "core/find/replace.h"

#include "core/find/findlines.h"
#include "core/model/navigation.h"
#include "support/scripted_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessary::find {
namespace {

// An editor holding one string; its formatting is uniform unless told otherwise.
class FakeTarget : public ReplaceTarget {
public:
    // Formatting is uniform unless the second argument says otherwise, which picks the replace
    // path the tests exercise.
    explicit FakeTarget(std::string text, bool uniform = true)
        : text_(std::move(text)), uniform_(uniform) {}
    const std::string& Text() const override { return text_; }
    void SetText(std::string_view text) override {
        text_.assign(text);
        ++assignments;
    }
    std::size_t SelStart() const override { return start_; }
    std::size_t SelLength() const override { return length_; }
    void Select(std::size_t start, std::size_t length) override {
        start_ = start;
        length_ = length;
    }
    // Refuses, leaving text and selection unchanged, when the result would pass kReplaceSizeLimit,
    // so the match-by-match path meets the same limit as the plain one. On success the selection
    // covers the inserted text.
    bool ReplaceSelection(std::string_view text) override {
        if (text_.size() - length_ + text.size() > kReplaceSizeLimit) return false;
        text_.replace(start_, length_, text);
        length_ = text.size();
        return true;
    }
    bool UniformFormatting() const override { return uniform_; }
    // Counts SetText calls: ReplaceAll on a uniform target must make exactly one when anything was
    // replaced, and none otherwise.
    int assignments = 0;

private:
    std::string text_;
    bool uniform_;
    std::size_t start_ = 0, length_ = 0;
};

// The fields are the starting point, match case and whole words, as the cases that set the second
// and third show.
constexpr EditorFindOptions kDown{FindFrom::CursorDown, false, false};
constexpr EditorFindOptions kUp{FindFrom::CursorUp, false, false};
constexpr EditorFindOptions kStart{FindFrom::Start, false, false};

TEST(EditorFind, SelectsSuccessiveMatchesDownAndUp) {
    struct Case {
        const char* name;
        std::string text, find;
        EditorFindOptions options;
        std::size_t cursor;
        std::vector<long> expected; // positions selected by successive Finds
    };
    // Each Find starts from the current selection, so successive calls walk on, while Start
    // restarts at 0 every time. In 'cat concatenate cat' the 'cat' inside the long word fails the
    // whole-word test, leaving 0 and 16. The line-break term matches across the CR LF, starting at
    // 4.
    const Case cases[] = {
        {"'abab' down", "abab", "ab", kDown, 0, {0, 2, -1}},
        {"'abab' up from the end", "abab", "ab", kUp, 4, {2, 0, -1}},
        {"from the start ignores the cursor", "abab", "ab", kStart, 3, {0, 0}},
        {"case folded", "x ABC abc", "abc", kDown, 0, {2, 6, -1}},
        {"match case", "x ABC abc", "abc", {FindFrom::CursorDown, true, false}, 0, {6, -1}},
        {"whole words at start and end",
         "cat concatenate cat",
         "cat",
         {FindFrom::CursorDown, false, true},
         0,
         {0, 16, -1}},
        {"an empty find text is never found", "abc", "", kDown, 0, {-1}},
        {"a line break through its substitute",
         "one a\r\nb",
         SubstituteLineBreaks("a!b", '!'),
         kDown,
         0,
         {4}},
    };
    for (const Case& c : cases) {
        FakeTarget target(c.text);
        target.Select(c.cursor, 0);
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const long at = FindNext(target, c.find, c.options);
            EXPECT_EQ(at, c.expected[i]) << c.name << " find " << i;
            // The selection is checked only on a hit; the next test checks that a miss leaves it
            // alone.
            if (at >= 0) {
                EXPECT_EQ(target.SelStart(), static_cast<std::size_t>(at)) << c.name;
                EXPECT_EQ(target.SelLength(), c.find.size()) << c.name;
            }
        }
    }
}

TEST(EditorFind, NotFoundLeavesTheSelection) {
    FakeTarget target("hello");
    target.Select(1, 2);
    EXPECT_EQ(FindNext(target, "zz", kDown), -1);
    EXPECT_EQ(target.SelStart(), 1u);
    EXPECT_EQ(target.SelLength(), 2u);
}

// Each step replaces the first match after the previous replacement. The two-byte 'bb' shifts the
// later matches, so the positions run 0, 3, 6 rather than 0, 2, 4, then -1 once none remain.
TEST(EditorReplace, StepsReplaceOneMatchAtATime) {
    FakeTarget target("a-a-a");
    EXPECT_EQ(ReplaceStep(target, "a", "bb", kDown), 0);
    EXPECT_EQ(target.Text(), "bb-a-a");
    EXPECT_EQ(ReplaceStep(target, "a", "bb", kDown), 3);
    EXPECT_EQ(ReplaceStep(target, "a", "bb", kDown), 6);
    EXPECT_EQ(ReplaceStep(target, "a", "bb", kDown), -1);
    EXPECT_EQ(target.Text(), "bb-bb-bb");
}

TEST(EditorReplace, ReplaceAllNamedCases) {
    struct Case {
        const char* name;
        std::string text, find, replacement;
        EditorFindOptions options;
        std::size_t cursor;
        bool uniform;
        std::string expectedText;
        int count;
        bool stopped;
        std::string status;
    };
    // This gives 65535 bytes. Replacing one 'x' with 'yy' reaches 65536, the limit, which is
    // allowed. The second replacement would pass it, so the run stops after 1 with stoppedAtLimit
    // set.
    const std::string xs(65535, 'x');
    // Each case runs once with uniform formatting and once without, and both must end alike. 'a a
    // a' down from cursor 1 replaces the matches at 2 and 4, and up from cursor 3 those at 0 and
    // 2. A replacement holding the term is not searched again, so 'aXa' gives 2 replacements
    // rather than an endless run.
    const Case cases[] = {
        {"'aaa' to 'bbb'", "aaa", "a", "b", kStart, 2, true, "bbb", 3, false, "Replaced 3"},
        {"'aaa' to 'bbb' in rich text", "aaa", "a", "b", kStart, 2, false, "bbb", 3, false,
         "Replaced 3"},
        {"down from the cursor", "a a a", "a", "b", kDown, 1, true, "a b b", 2, false,
         "Replaced 2"},
        {"down from the cursor in rich text", "a a a", "a", "b", kDown, 1, false, "a b b", 2, false,
         "Replaced 2"},
        {"up from the cursor", "a a a", "a", "b", kUp, 3, true, "b b a", 2, false, "Replaced 2"},
        {"up from the cursor in rich text", "a a a", "a", "b", kUp, 3, false, "b b a", 2, false,
         "Replaced 2"},
        {"'aaa' up from the end", "aaa", "a", "b", kUp, 3, true, "bbb", 3, false, "Replaced 3"},
        {"'aaa' up from the end in rich text", "aaa", "a", "b", kUp, 3, false, "bbb", 3, false,
         "Replaced 3"},
        {"a replacement holding the term", "aXa", "a", "aa", kStart, 0, true, "aaXaa", 2, false,
         "Replaced 2"},
        {"a replacement holding the term in rich text", "aXa", "a", "aa", kStart, 0, false, "aaXaa",
         2, false, "Replaced 2"},
        {"shrinking", "abcabc", "abc", "", kStart, 0, true, "", 2, false, "Replaced 2"},
        {"whole words only",
         "cat concatenate cat",
         "cat",
         "dog",
         {FindFrom::Start, false, true},
         0,
         true,
         "dog concatenate dog",
         2,
         false,
         "Replaced 2"},
        {"the 64K stop", xs, "x", "yy", kStart, 0, true, "yy" + xs.substr(1), 1, true,
         "Replaced 1"},
        {"the 64K stop in rich text", xs, "x", "yy", kStart, 0, false, "yy" + xs.substr(1), 1, true,
         "Replaced 1"},
        {"nothing found", "abc", "z", "y", kStart, 0, true, "abc", 0, false,
         "Text not found in Editor"},
    };
    for (const Case& c : cases) {
        FakeTarget target(c.text, c.uniform);
        // The cursor is an empty selection at c.cursor.
        target.Select(c.cursor, 0);
        const ReplaceAllResult result =
            ReplaceAll(target, c.find, c.replacement, c.options, "Editor");
        EXPECT_EQ(target.Text(), c.expectedText) << c.name;
        EXPECT_EQ(result.count, c.count) << c.name;
        EXPECT_EQ(result.plain, c.uniform) << c.name;
        EXPECT_EQ(result.stoppedAtLimit, c.stopped) << c.name;
        EXPECT_EQ(result.status, c.status) << c.name;
        // The alert is raised exactly when nothing was replaced, alongside the not-found status
        // that names the target passed in.
        EXPECT_EQ(result.alert, c.count == 0) << c.name;
        // The cursor goes back where it was (the start, when searching from it).
        EXPECT_EQ(target.SelStart(), c.options.from == FindFrom::Start ? 0u : c.cursor) << c.name;
        // The single whole-text write is counted only for the uniform path; SetText calls on the
        // other path are not checked.
        if (c.uniform) {
            EXPECT_EQ(target.assignments, c.count > 0 ? 1 : 0) << c.name;
        }
    }
}

TEST(EditorReplace, TheSizeLimitAllowsExactly64K) {
    // 65534 bytes of 'x' become 65536 after two replacements, exactly the limit. A third would
    // pass it, so stoppedAtLimit is set even though the text fits. With 'x' to 'y' the size never
    // grows, so all 70000 are replaced.
    const PlainReplaceResult full =
        PlainReplace(std::string(65534, 'x'), 0, "x", "yy", false, false, false);
    EXPECT_EQ(full.count, 2);
    EXPECT_EQ(full.text.size(), kReplaceSizeLimit);
    EXPECT_TRUE(full.stoppedAtLimit);
    // A shrinking or equal replacement never stops.
    const PlainReplaceResult same =
        PlainReplace(std::string(70000, 'x'), 0, "x", "y", false, false, false);
    EXPECT_EQ(same.count, 70000);
    EXPECT_FALSE(same.stoppedAtLimit);
}

TEST(FindLines, ListsTheLinesHoldingAnyTerm) {
    // Lines are numbered from 0 and end at CR LF, a lone LF or a lone CR: 'red apple' 0, 'green'
    // 1, 'no' 2, 'Red' 3, 'apple pie' 4. Folded case finds 0, 3 and 4, and matching case finds
    // only 0. 'app' is never a whole word, and an empty term matches nothing.
    const std::string text = "red apple\r\ngreen\r\nno\nRed\rapple pie";
    EXPECT_EQ(FindLines(text, {"red", "apple"}, false, false),
              (std::vector<std::string>{"     0", "     3", "     4"}));
    EXPECT_EQ(FindLines(text, {"red"}, true, false), (std::vector<std::string>{"     0"}));
    EXPECT_EQ(FindLines(text, {"app"}, false, true), std::vector<std::string>{});
    EXPECT_EQ(FindLines(text, {"zzz", ""}, false, false), std::vector<std::string>{});
}

TEST(FindLines, StringOrderIsLineOrder) {
    // Numbers are right-aligned in six columns, and a space sorts before a digit, so '     2'
    // comes before '    11' and string order equals line order.
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "x\n";
    const std::vector<std::string> lines = FindLines(text, {"x"}, false, false);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[2], "     2");
    EXPECT_EQ(lines[11], "    11");
}

TEST(FindLines, FillTheFoundLinesListAndTurnTheEditorNavigator) {
    test::ScriptedPort port;
    Session session(port);
    // A stale entry that the search must replace rather than append to.
    session.doc.FoundLines = {"    99"};
    FindRequest request;
    request.text = "pie!red";
    request.useLineBreakSubstitute = true;
    FindLinesResult result = tessary::FindLines(session, "red apple\r\napple pie\r\nred", request);
    EXPECT_EQ(session.doc.FoundLines, (std::vector<std::string>{"     1"}));
    EXPECT_EQ(session.view.EditorChooserIndex, Index(EditorPage::FoundLines));
    EXPECT_EQ(result.status.rfind("1 found in ", 0), 0u) << result.status;

    // The reset keeps the substitute flag from the first request from carrying over.
    request = {};
    request.text = "pie, \"red apple\"";
    // A bounded request splits the text at commas into terms and keeps a quoted phrase whole, as
    // result.terms shows.
    request.bounded = true;
    request.wholeWords = true;
    result = tessary::FindLines(session, "red apple\r\napple pie\r\nred", request);
    EXPECT_EQ(result.terms, (std::vector<std::string>{"pie", "red apple"}));
    EXPECT_TRUE(result.wholeWords);
    EXPECT_EQ(session.doc.FoundLines, (std::vector<std::string>{"     0", "     1"}));
}

} // namespace
} // namespace tessary::find
