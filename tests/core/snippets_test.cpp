/*
 * Checks the text helpers behind keyword and boilerplate snippets. They cover finding the word at
 * the caret, turning taken text into a keyword entry, adding to the two lists, and replacing a
 * list from a note or loading it into the editor. Questions and messages pass through the
 * Fixture's ScriptedPort, whose queued answers decide each confirmation.
 */
#include "core/editor/snippets.h"

#include "support/scripted_port.h"

#include <gtest/gtest.h>

using namespace tessary;
using test::ScriptedPort;

namespace {

struct Fixture {
    ScriptedPort port;
    Session session{port};
    TessaryDocument& doc = session.doc;
};

// Going back from the caret crosses hyphens and # until a space, while going forward stops at the
// hyphen: caret 1 in foo-bar gives foo, caret 5 gives foo-bar. A caret on a space gives an empty
// span.
TEST(WordAtCaret, BackToASpaceOnOverLettersAndDigits) {
    struct Case {
        const char* name;
        std::u32string line;
        std::size_t caret;
        std::u32string word;
    };
    const Case cases[] = {
        {"WithinFooStopsAtTheHyphen", U"foo-bar", 1, U"foo"},
        {"WithinBarGoesBackOverTheHyphen", U"foo-bar", 5, U"foo-bar"},
        {"SpaceEndsGoingBack", U"say draft2 now", 6, U"draft2"},
        {"AtTheStartOfAWord", U"say draft now", 4, U"draft"},
        {"JustAfterAWord", U"say draft now", 9, U"draft"},
        {"LettersBeyondAscii", U"\u00e9t\u00e9 ici", 1, U"\u00e9t\u00e9"},
        {"OnASpace", U"a  b", 2, U""},
        {"EndOfLine", U"tag #x", 6, U"#x"},
    };
    for (const Case& c : cases) {
        const TextSpan span = WordAtCaret(c.line, c.caret);
        EXPECT_EQ(c.line.substr(span.start, span.length), c.word) << c.name;
    }
}

TEST(KeywordEntry, TildeForWordsTrimmedBlanksAndSpaces) {
    struct Case {
        const char* name;
        std::string taken, entry;
    };
    // A word or number gets a ~ in front and a #tag is kept as taken. Surrounding spaces and line
    // breaks are trimmed, and text of only spaces gives an empty entry.
    const Case cases[] = {
        {"Word", "draft", "~draft"},
        {"Digit", "2024", "~2024"},
        {"Tag", "#draft", "#draft"},
        {"Trimmed", "  draft \r\n", "~draft"},
        {"LetterBeyondAscii", "\xE9t\xE9", "~\xE9t\xE9"},
        {"OnlySpaces", "   ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeywordEntry(c.taken), c.entry) << c.name;
}

TEST(SnippetLists, KeywordsStaySortedBoilerplateKeepsItsOrder) {
    Fixture f;
    for (const char* k : {"~pear", "~Apple", "#tag", "~banana"})
        AddKeyword(f.session, k);
    // Keywords end up sorted whatever order they were added in.
    EXPECT_EQ(f.doc.KeywordList, (StringList{"#tag", "~Apple", "~banana", "~pear"}));
    AddBoilerplate(f.session, "Second passage \r\n\r\n");
    AddBoilerplate(f.session, "  \r\n");
    AddBoilerplate(f.session, "Another");
    // Boilerplate keeps the order of adding, trailing blanks and line breaks are trimmed, and an
    // entry of only blanks is dropped.
    EXPECT_EQ(f.doc.BoilerplateList, (StringList{"Second passage", "Another"}));
}

TEST(SnippetLists, ReplacedByANoteOnlyAfterYes) {
    Fixture f;
    f.doc.KeywordList = {"~old"};
    // No answer is queued, so the confirmation is not Yes and the list stays as it was.
    EXPECT_FALSE(ReplaceListByNote(f.session, true, "~zeta\r\n~alpha"));
    EXPECT_EQ(f.doc.KeywordList, StringList{"~old"});
    // One Yes is for this keyword call and the other is left for the boilerplate call below, as
    // the three recorded questions show.
    f.port.answers = {Answer::Yes, Answer::Yes};
    EXPECT_TRUE(ReplaceListByNote(f.session, true, "~zeta\r\n~alpha"));
    EXPECT_EQ(f.doc.KeywordList, (StringList{"~alpha", "~zeta"}));
    // A rich note gives its plain lines.
    EXPECT_TRUE(
        ReplaceListByNote(f.session, false, "{\\rtf1\\ansi {\\b Dear Sir,}\\par Yours\\par }"));
    EXPECT_EQ(f.doc.BoilerplateList, (StringList{"Dear Sir,", "Yours"}));
    EXPECT_EQ(f.port.messages, (std::vector<std::string>{"Really replace entire .keywords file?",
                                                         "Really replace entire .keywords file?",
                                                         "Really replace entire .boilerplate?"}));
}

TEST(SnippetLists, LoadingIntoAnEmptyEditorAsksNothing) {
    Fixture f;
    f.doc.BoilerplateList = {"one", "two"};
    // With the third argument true the list loads without a question. With false the user is asked
    // first, and since no Yes is queued the result is nullopt.
    EXPECT_EQ(ListForEditor(f.session, false, true), "one\r\ntwo\r\n");
    EXPECT_TRUE(f.port.messages.empty());
    EXPECT_EQ(ListForEditor(f.session, false, false), std::nullopt);
    EXPECT_EQ(f.port.messages, std::vector<std::string>{"Really replace with .boilerplate?"});
}

} // namespace
