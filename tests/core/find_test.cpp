/*
 * Tests the text search engine and the Find Notes command against plain reference versions written
 * out in this file. find::Find is checked on named cases, and on random narrow and wide texts,
 * against ReferenceFind, which tries every 1-based window in turn. The prepared find::Searcher is
 * checked the same way, but only for whether a match occurs. FindNotes runs on sessions filled by
 * Fill, its results read back as "category:row" strings, and it is compared both with
 * ReferenceFindNotes and between one and two threads. The last test writes a document to disk and
 * runs the command-line find on it, checking its output and exit code.
 */
#include "core/find/search.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace tessary;
using find::SearchOptions;

namespace {

// The search as written down: every window, one after another.
template <class S>
std::size_t ReferenceFind(const S& pattern, const S& text, std::size_t start,
                          const SearchOptions& options) {
    // Positions are 1-based and 0 means no match, so an empty pattern, or one longer than the
    // text, finds nothing.
    const std::size_t m = pattern.size(), n = text.size();
    if (m == 0 || m > n) return 0;
    // Folds case with the code-page tables for single-byte characters and with the wide functions
    // otherwise. if constexpr keeps only the branch that fits the character type, so the two
    // branches may return different types.
    auto lower = [&](auto c) {
        if constexpr (sizeof(c) == 1)
            return static_cast<decltype(c)>(find::Lower1252(static_cast<unsigned char>(c)));
        else
            return find::LowerWide(c);
    };
    auto alnum = [&](auto c) {
        if constexpr (sizeof(c) == 1)
            return find::IsAlnum1252(static_cast<unsigned char>(c));
        else
            return find::IsAlnumWide(c);
    };
    auto matchesAt = [&](std::size_t pos) {
        // pos is the 1-based window number, and first is the 0-based index of the window's first
        // character.
        const std::size_t first = pos - 1;
        // A whole word needs a non-alphanumeric character, or the edge of the text, on each side
        // of the window.
        if (options.wholeWords) {
            if (first > 0 && alnum(text[first - 1])) return false;
            if (first + m < n && alnum(text[first + m])) return false;
        }
        for (std::size_t k = 0; k < m; ++k) {
            auto a = text[first + k], b = pattern[k];
            if (options.matchCase ? a != b : lower(a) != lower(b)) return false;
        }
        return true;
    };
    // last is the 1-based start of the final window. For "ab" in "abab", n is 4 and m is 2, so
    // last is 3.
    const std::size_t last = n - m + 1;
    if (options.backward) {
        // Backward starts at start clamped to last and walks down to 1; a start of 0 finds
        // nothing. For "ab" in "abab" from 4 it tries window 3 first and returns 3, and from 2 it
        // returns 1.
        for (std::size_t pos = std::min(start, last); pos >= 1; --pos)
            if (matchesAt(pos)) return pos;
        return 0;
    }
    // Forward treats a start below 1 as 1. From 2 in "abab", window 2 holds "ba", so window 3 is
    // the first match and 3 is returned.
    for (std::size_t pos = std::max<std::size_t>(start, 1); pos <= last; ++pos)
        if (matchesAt(pos)) return pos;
    return 0;
}

// One named call of find::Find with the 1-based position it must return, 0 for none.
struct Case {
    const char* name;
    std::string pattern, text;
    std::size_t start;
    SearchOptions options;
    std::size_t expected;
};

// The fields are given in the order backward, match case, whole words, as the failure message
// below prints them; kDown leaves all three off.
const SearchOptions kDown{}, kUp{true, false, false}, kDownCase{false, true, false},
    kDownWords{false, false, true}, kUpWords{true, false, true};

TEST(FindEngine, NamedCases) {
    const std::vector<Case> cases = {
        {"empty pattern", "", "abc", 1, kDown, 0},
        {"pattern longer than text", "abcd", "abc", 1, kDown, 0},
        {"abab down from the start", "ab", "abab", 1, kDown, 1},
        {"abab down past the selected match", "ab", "abab", 2, kDown, 3},
        {"abab up from the end", "ab", "abab", 4, kUp, 3},
        {"abab up from the second match", "ab", "abab", 2, kUp, 1},
        {"up from the very start finds nothing", "ab", "abab", 0, kUp, 0},
        {"whole word inside a longer word", "cat", "concatenate", 1, kDownWords, 0},
        {"whole word at the very start", "cat", "cat and cat", 1, kDownWords, 1},
        {"whole word at the very end", "cat", "cat and cat", 11, kUpWords, 9},
        {"an accented letter is part of a word", "cat",
         "\xE9"
         "cat",
         1, kDownWords, 0},
        {"the multiplication sign is not", "cat",
         "\xD7"
         "cat",
         1, kDownWords, 2},
        {"a digit is part of a word", "cat", "cat9", 1, kDownWords, 0},
        {"case folds accented capitals",
         "\xE0"
         "b",
         "x\xC0"
         "B",
         1, kDown, 2},
        {"match case keeps them apart",
         "\xE0"
         "b",
         "x\xC0"
         "B",
         1, kDownCase, 0},
        {"S caron folds to its small form", "\x9A", "a\x8A", 1, kDown, 2},
        {"Y diaeresis folds to its small form", "\xFF", "\x9F", 1, kDown, 1},
        {"the multiplication sign is not the division sign", "\xF7", "\xD7", 1, kDown, 0},
        {"a line break in the pattern", "a\r\nb", "xa\r\nb", 1, kDown, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find::Find(c.pattern, c.text, c.start, c.options), c.expected) << c.name;
}

// The substitute character '!' becomes a CR LF pair. The match in "one a\r\nb" begins at the fifth
// character, so the expected result is 5.
TEST(FindEngine, TheLineBreakSubstituteStandsForCrLf) {
    const std::string pattern = find::SubstituteLineBreaks("a!b", '!');
    EXPECT_EQ(pattern, "a\r\nb");
    EXPECT_EQ(find::Find(pattern, "one a\r\nb", 1, kDown), 5u);
}

// Returns a string of uniform random length from 0 to maxLength, drawn from the sixteen characters
// below, so empty texts and empty patterns come up too.
std::string RandomText(std::mt19937& rng, std::size_t maxLength) {
    // Few letters, so that matches are common, with their other cases and word breaks.
    static const char kAlphabet[] = {'a',    'b',    'A',    'B',    ' ',    '1',    '?',    '\xC0',
                                     '\xE0', '\x8A', '\x9A', '\xD7', '\xF7', '\xFF', '\x9F', '\r'};
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 1);
    std::string s(length(rng), ' ');
    for (char& c : s)
        c = kAlphabet[pick(rng)];
    return s;
}

TEST(FindEngine, AgreesWithTheReferenceSearch) {
    // The seed is fixed, so a failing round repeats on the next run, and the message prints its
    // pattern, text, start and options.
    std::mt19937 rng(20261213);
    for (int round = 0; round < 20000; ++round) {
        const std::string text = RandomText(rng, 40);
        std::string pattern = RandomText(rng, 4);
        // Half of the patterns are taken from the text, so most of those are found.
        if (round % 2 == 0 && !text.empty()) {
            std::uniform_int_distribution<std::size_t> from(0, text.size() - 1);
            const std::size_t at = from(rng);
            // A pattern taken from the text is 1 to 5 characters long, cut short where the text
            // ends.
            pattern = text.substr(at, std::min<std::size_t>(1 + round % 5, text.size() - at));
        }
        // Bits 2 to 4 of the round choose the options, so each of the eight combinations comes up
        // within every 32 rounds, with both kinds of pattern.
        const SearchOptions options{(round & 4) != 0, (round & 8) != 0, (round & 16) != 0};
        // Starts run from 0 to two past the text's length, so that starts below 1 and starts past
        // the last window are tried in both directions.
        std::uniform_int_distribution<std::size_t> start(0, text.size() + 2);
        const std::size_t from = start(rng);
        ASSERT_EQ(find::Find(pattern, text, from, options),
                  ReferenceFind(pattern, text, from, options))
            << "pattern '" << pattern << "' text '" << text << "' from " << from << " back "
            << options.backward << " case " << options.matchCase << " words " << options.wholeWords;
    }
}

TEST(FindEngine, TheWideEngineAgreesWithTheReferenceSearch) {
    std::mt19937 rng(7);
    // Two characters beyond the code page that share a slot of the skip table with 'a'
    // and with each other, a letter and a symbol.
    const std::u32string alphabet = {U'a',      U'A',      U' ',      U'?',
                                     U'\u00C0', U'\u00E0', U'\u0161', U'\u0160',
                                     U'\u0361', U'\u2161', U'\u3061'};
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    auto random = [&](std::size_t maxLength) {
        std::u32string s(std::uniform_int_distribution<std::size_t>(0, maxLength)(rng), U' ');
        for (char32_t& c : s)
            c = alphabet[pick(rng)];
        return s;
    };
    for (int round = 0; round < 10000; ++round) {
        const std::u32string text = random(30), pattern = random(3);
        // Bits 0 to 2 of the round pick the options.
        const SearchOptions options{(round & 1) != 0, (round & 2) != 0, (round & 4) != 0};
        // Backward searches start at the text's length and forward ones at 1, so each search
        // covers the whole text in its direction.
        const std::size_t from = options.backward ? text.size() : 1;
        ASSERT_EQ(find::Find(pattern, text, from, options),
                  ReferenceFind(pattern, text, from, options))
            << "round " << round;
    }
}

TEST(FindEngine, ThePreparedSearcherAgreesWithTheEngine) {
    std::mt19937 rng(99);
    for (int round = 0; round < 20000; ++round) {
        const std::string text = RandomText(rng, 60), pattern = RandomText(rng, 3);
        const bool matchCase = (round & 1) != 0, wholeWords = (round & 2) != 0;
        // Searcher only reports whether the pattern occurs, so it is compared with whether a
        // forward reference search from 1 finds anything.
        const find::Searcher searcher(pattern, matchCase, wholeWords);
        ASSERT_EQ(searcher.Occurs(text),
                  ReferenceFind(pattern, text, 1, {false, matchCase, wholeWords}) != 0)
            << "pattern '" << pattern << "' text '" << text << "'";
    }
}

TEST(FindEngine, ThePreparedSearcherAgreesWithTheEngineOnLongTexts) {
    // Long enough for the searcher to look at many windows at once; the patterns are
    // mostly taken from the text, so that the windows it looks at closely often match.
    std::mt19937 rng(4242);
    for (int round = 0; round < 20000; ++round) {
        const std::string text = RandomText(rng, 300);
        std::string pattern = RandomText(rng, 6);
        // Three rounds in four take the pattern from the text. Among those, every round divisible
        // by 3 with a non-empty pattern ends it in 'b', which often turns a match into a near
        // miss.
        if (round % 4 != 0 && !text.empty()) {
            const std::size_t at =
                std::uniform_int_distribution<std::size_t>(0, text.size() - 1)(rng);
            pattern = text.substr(at, std::min<std::size_t>(1 + round % 7, text.size() - at));
            if (round % 3 == 0 && !pattern.empty()) pattern.back() = 'b'; // often just missed
        }
        const bool matchCase = (round & 1) != 0, wholeWords = (round & 2) != 0;
        const find::Searcher searcher(pattern, matchCase, wholeWords);
        ASSERT_EQ(searcher.Occurs(text),
                  ReferenceFind(pattern, text, 1, {false, matchCase, wholeWords}) != 0)
            << "pattern '" << pattern << "' text '" << text << "'";
    }
}

TEST(FindEngine, TheSearcherFindsAMatchAcrossItsWorkingBlocks) {
    // A match is found at every alignment in a long text, of the many windows the
    // searcher looks at together.
    for (std::size_t at = 16380; at <= 16386; ++at) {
        std::string text(40000, 'x');
        text.replace(at, 5, "NEEDL");
        EXPECT_TRUE(find::Searcher("needl", false, false).Occurs(text)) << at;
        // The text has 'x' where the sixth letter would be, so the longer pattern must not be
        // found at any offset.
        EXPECT_FALSE(find::Searcher("needle", false, false).Occurs(text)) << at;
    }
    // Patterns too short for the skip search go through the blocks.
    for (std::size_t at = 16381; at <= 16385; ++at) {
        std::string text(40000, 'x');
        text.replace(at, 3, "NeE");
        EXPECT_TRUE(find::Searcher("nee", false, false).Occurs(text)) << at;
        // The text has 'E' where this pattern has 'f', so it must not match at any offset.
        EXPECT_FALSE(find::Searcher("nef", false, false).Occurs(text)) << at;
    }
}

} // namespace

#include "core/find/findnotes.h"
#include "core/model/derived.h"
#include "core/model/options.h"
#include "core/model/plaintext.h"
#include "core/storage/write_document.h"
#include "core/text/win1252.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sys/wait.h>

namespace {

using test::ScriptedPort;

// A port whose Shift key is held down from the n-th poll on.
struct InterruptingPort : ScriptedPort {
    int pollsBeforeShift = 0;
    // Counts down on each poll. Set to 2, the first two polls return false and the third returns
    // true.
    bool InterruptRequested() override { return pollsBeforeShift-- <= 0; }
};

// Replaces category c's list. Its name goes at index 0 and each note follows it, so row r is
// list[r]; every tag starts at 0.
void Fill(Session& session, int c, const std::string& name, const std::vector<std::string>& notes) {
    auto& list = session.doc.CategoryNotes[c];
    list.assign(1, {name, 0});
    for (const auto& text : notes)
        list.push_back({text, 0});
}

// A cell holds the category above the low 16 bits and the row in them; each cell is printed as
// "category:row".
std::vector<std::string> Found(const FindNotesResult& result) {
    std::vector<std::string> cells;
    for (CellRef ref : result.found)
        cells.push_back(std::to_string(ref >> 16) + ":" + std::to_string(ref & 0xFFFF));
    return cells;
}

using Cells = std::vector<std::string>;

TEST(FindNotes, SplitsCommaSeparatedTerms) {
    const struct {
        const char* name;
        const char* text;
        std::vector<std::string> terms;
    } cases[] = {
        {"commas and blanks", "red, apple", {"red", "apple"}},
        {"blanks alone separate", "red apple", {"red", "apple"}},
        {"quotes hold both", "\"red, ripe\" apple", {"red, ripe", "apple"}},
        {"a doubled quote inside quotes", "\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"an empty place between commas", "a,,b", {"a", "", "b"}},
        {"a comma at the end", "a,", {"a", ""}},
        {"leading blanks", "  a", {"a"}},
    };
    // Each case gives a line of terms and the terms SplitTerms must return in order, empty ones
    // included.
    for (const auto& c : cases)
        EXPECT_EQ(SplitTerms(c.text), c.terms) << c.name;
}

TEST(FindNotes, BoundedFindNeedsEveryTerm) {
    ScriptedPort port;
    Session session(port);
    Fill(session, 1, "Fruit", {"a red apple", "red", "apple", "Apple, RED!"});
    Fill(session, 2, "More", {"green apple", "redapple pie"});
    FindRequest request;
    request.text = "red, apple";
    request.bounded = true;
    FindNotesResult result = FindNotes(session, request, false);
    EXPECT_EQ(result.outcome, FindNotesOutcome::Found);
    EXPECT_EQ(result.terms, (std::vector<std::string>{"apple", "red"})); // longest first
    // "redapple pie" holds both terms as substrings, so it is found along with the two notes that
    // hold them; "red" and "apple" alone each lack a term.
    EXPECT_EQ(Found(result), (Cells{"1:1", "1:4", "2:2"}));
    EXPECT_EQ(result.status.substr(0, 9), "3 found i");
    // A note's tag counts the terms it matched. The first note matched both; the second, holding
    // only "red", was left at 0.
    EXPECT_EQ(session.doc.CategoryNotes[1][1].tag, 2);
    EXPECT_EQ(session.doc.CategoryNotes[1][2].tag, 0);
    // A successful find switches the grid to the found-notes view.
    EXPECT_EQ(session.view.GridChooserIndex, kFoundNotesView);

    request.wholeWords = true;
    // Whole words drop "redapple pie". Match case then also drops "Apple, RED!", leaving only the
    // note with both terms in lower case.
    EXPECT_EQ(Found(FindNotes(session, request, false)), (Cells{"1:1", "1:4"}));
    request.matchCase = true;
    EXPECT_EQ(Found(FindNotes(session, request, false)), (Cells{"1:1"}));
}

TEST(FindNotes, OfTermsOfEqualLengthTheLaterIsSearchedFirst) {
    ScriptedPort port;
    Session session(port);
    Fill(session, 1, "A", {"cat dog"});
    FindRequest request;
    request.text = "cat,dog,mouse";
    request.bounded = true;
    const FindNotesResult result = FindNotes(session, request, false);
    // "mouse" is the longest term, so it is searched first. No note holds it, so the search stops
    // there and the status names that term.
    EXPECT_EQ(result.terms, (std::vector<std::string>{"mouse", "dog", "cat"}));
    EXPECT_EQ(result.outcome, FindNotesOutcome::TermNotFound);
    EXPECT_EQ(result.status, "? \"mouse\"");
}

TEST(FindNotes, AnAbsentTermClearsEveryMark) {
    ScriptedPort port;
    Session session(port);
    Fill(session, 1, "A", {"apple", "pear", "apple and pear"});
    FindRequest request;
    request.text = "apple";
    ASSERT_EQ(Found(FindNotes(session, request, false)), (Cells{"1:1", "1:3"}));

    request.text = "plum";
    const FindNotesResult result = FindNotes(session, request, false);
    EXPECT_EQ(result.outcome, FindNotesOutcome::TermNotFound);
    EXPECT_EQ(result.status, "? \"plum\"");
    // A missing term is reported with an alert and leaves no found list, even though the search
    // before it had marked notes.
    EXPECT_TRUE(result.alert);
    EXPECT_TRUE(result.found.empty());
    EXPECT_TRUE(FoundNotesList(session).empty());

    // In bounded mode a later term without hits undoes what the first ones marked.
    request.text = "apple, plum";
    request.bounded = true;
    EXPECT_EQ(FindNotes(session, request, false).status, "? \"plum\"");
    EXPECT_TRUE(FoundNotesList(session).empty());
}

TEST(FindNotes, ANoteShorterThanAllTermsTogetherIsNotExamined) {
    ScriptedPort port;
    Session session(port);
    // Both notes hold both terms, but the first is shorter than the two together.
    Fill(session, 1, "A", {"apple", "apple!"});
    FindRequest request;
    request.text = "apple, a";
    request.bounded = true;
    // The two terms together are 6 characters long, so "apple" (5) is passed over while "apple!"
    // (6) is searched and found.
    EXPECT_EQ(Found(FindNotes(session, request, false)), (Cells{"1:2"}));
}

TEST(FindNotes, HoldingShiftLeavesNoMark) {
    InterruptingPort port;
    Session session(port);
    for (int c = 1; c <= 3; ++c)
        Fill(session, c, "C", {"apple"});
    port.pollsBeforeShift = 2; // two categories searched, then Shift
    FindRequest request;
    request.text = "apple";
    const FindNotesResult result = FindNotes(session, request, false);
    // The interrupted search undoes every mark it made before the poll that reported Shift.
    EXPECT_EQ(result.outcome, FindNotesOutcome::Interrupted);
    EXPECT_EQ(result.status, "Interrupted on \"apple\"");
    EXPECT_TRUE(FoundNotesList(session).empty());
}

TEST(FindNotes, FindNotesInSearchesOnlyTheScope) {
    ScriptedPort port;
    Session session(port);
    Fill(session, 1, "A", {"apple"});
    Fill(session, 2, "B", {"apple"});
    Fill(session, 3, "C", {"apple"});
    session.doc.OptionLines[2] = {" [B][SC][Class]01"};
    // Scoping to categories 1 and 3 also edits the option lines; category 2, left out, loses a tag
    // from its line, as checked below.
    SetFindScope(session, {1, 3});
    EXPECT_TRUE(IsInFindScope(session.doc, 1, 0));
    EXPECT_TRUE(IsInFindScope(session.doc, 3, 0));
    // Taken out: what followed the tag comes first, then what preceded it.
    EXPECT_EQ(session.doc.OptionLines[2][0], "[Class]01 [B]");
    FindRequest request;
    request.text = "apple";
    // With the scope flag set, only categories 1 and 3 are searched; without it, all three are.
    EXPECT_EQ(Found(FindNotes(session, request, true)), (Cells{"1:1", "3:1"}));
    EXPECT_EQ(Found(FindNotes(session, request, false)), (Cells{"1:1", "2:1", "3:1"}));
}

TEST(FindNotes, CharactersBeyondTheCodePageAreFoundAndNeverMatchAQuestionMark) {
    ScriptedPort port;
    Session session(port);
    // "Tokyo 東京" in rich text, and a plain note with a real question mark.
    Fill(session, 1, "A",
         {"{\\rtf1\\ansi\\uc1 Tokyo \\u26481?\\u20140?}", "Tokyo ??", "{\\rtf1\\ansi why?}"});
    FindRequest request;
    request.text = "\xE6\x9D\xB1\xE4\xBA\xAC"; // 東京
    EXPECT_EQ(Found(FindNotes(session, request, false)), (Cells{"1:1"}));
    request.text = "Tokyo ??";
    EXPECT_EQ(Found(FindNotes(session, request, false)), (Cells{"1:2"}));
    request.text = "?";
    // A real question mark matches only the notes that hold one as text, never the fallback
    // characters of the rich note.
    EXPECT_EQ(Found(FindNotes(session, request, false)), (Cells{"1:2", "1:3"}));
    request.text = "tokyo \xE6\x9D\xB1";
    // Case folding works within one term that runs from code-page text into characters beyond the
    // code page.
    EXPECT_EQ(Found(FindNotes(session, request, false)), (Cells{"1:1"}));
}

TEST(FindNotes, TheLineBreakSubstituteSpansLines) {
    ScriptedPort port;
    Session session(port);
    Fill(session, 1, "A", {"end\r\nstart", "end start"});
    FindRequest request;
    request.text = "end!start";
    // With the switch on, '!' in the request stands for CR LF, so only the note with a real line
    // break matches.
    request.useLineBreakSubstitute = true;
    EXPECT_EQ(Found(FindNotes(session, request, false)), (Cells{"1:1"}));
}

TEST(FindNotes, ALinkedNoteIsReadFromItsFile) {
    test::TempDir dir;
    const std::string path = dir.File("linked.txt"), gone = dir.File("gone.txt");
    std::ofstream(path) << "walnut\n";
    ScriptedPort port;
    Session session(port);
    // Each note holds its path, then \x01, then text. The first holds only its path; the second
    // carries text that its missing file cannot replace.
    Fill(session, 1, "A", {path, gone + "\x01walnut\r\n"});
    SetLinked(session.doc, 1, 1, path);
    SetLinked(session.doc, 1, 2, gone);
    FindRequest request;
    request.text = "walnut";
    // The note that held only its path now holds the file's text; the one whose file is
    // gone is searched as empty and left as it was.
    EXPECT_EQ(Found(FindNotes(session, request, false)), (Cells{"1:1"}));
    // The file's LF ending is expected back as CR LF after the \x01 separator.
    EXPECT_EQ(session.doc.CategoryNotes[1][1].text, path + "\x01walnut\r\n");
    EXPECT_EQ(session.doc.CategoryNotes[1][2].text, gone + "\x01walnut\r\n");
}

// Find Notes as written down: term after term, categories from the last down, rows from
// the last up, in bounded mode only the notes that matched every earlier term; each note's
// plain text converted afresh. The found notes, or nothing when a term had no hit.
Cells ReferenceFindNotes(const Session& session, const std::vector<std::string>& terms,
                         const FindRequest& request) {
    const TessaryDocument& doc = session.doc;
    // marks counts how many terms each note matched, keyed by category and row; operator[] starts
    // an unseen cell at 0.
    std::map<std::pair<int, int>, int> marks;
    // A note shorter than the summed lengths of all terms never counts as a hit, in either mode.
    std::size_t minimum = 0;
    for (const std::string& term : terms)
        minimum += term.size();
    for (std::size_t i = 0; i < terms.size(); ++i) {
        bool hit = false;
        for (int c = session.LastColumn(); c >= 1; --c)
            for (int r = doc.RowCount(c); r >= 1; --r) {
                int& mark = marks[{c, r}];
                // In bounded mode, term i is checked only in notes whose mark equals i, that is,
                // notes that matched every earlier term.
                if (request.bounded && mark != static_cast<int>(i)) continue;
                const std::string plain = MakePlain(doc.NoteText(c, r));
                if (plain.size() >= minimum &&
                    find::Find(terms[i], plain, 1,
                               {false, request.matchCase, request.wholeWords}) != 0) {
                    ++mark;
                    hit = true;
                } else if (request.bounded) {
                    mark = 0;
                }
            }
        // A term with no hit anywhere empties the whole result, in both modes.
        if (!hit) return {};
    }
    Cells found;
    // The map orders cells by category, then row, which is the order the found list is compared
    // in.
    for (const auto& [cell, mark] : marks)
        if (mark >= 1)
            found.push_back(std::to_string(cell.first) + ":" + std::to_string(cell.second));
    return found;
}

// Gathers every entry's tag, name rows included, category by category, so that the marks two
// searches leave can be compared.
std::vector<std::int32_t> Marks(const Session& session) {
    std::vector<std::int32_t> marks;
    for (int c = 1; c <= kMaxCategories; ++c)
        for (const Entry& note : session.doc.CategoryNotes[c])
            marks.push_back(note.tag);
    return marks;
}

TEST(FindNotes, TwoThreadsFindWhatOneFindsAsTheSearchIsWrittenDown) {
    std::mt19937 rng(1213);
    const char* const words[] = {"red", "Red",     "apple",   "APPLE",    "pie", "re",
                                 "d",   "caf\xE9", "CAF\xC9", "redapple", "x"};
    auto word = [&] { return std::string(words[rng() % std::size(words)]); };
    ScriptedPort port;
    Session session(port);
    // Twelve categories of 50 notes each, drawn from a small word list with case and accent
    // variants. Every third note is wrapped in rich text, and about one in nine is left empty.
    for (int c = 1; c <= 12; ++c) {
        std::vector<std::string> notes;
        for (int r = 1; r <= 50; ++r) {
            std::string text = word();
            for (int k = static_cast<int>(rng() % 6); k > 0; --k)
                text += (rng() % 4 == 0 ? ", " : " ") + word();
            if (r % 3 == 0) text = "{\\rtf1\\ansi \\b " + text + "\\b0\\par " + word() + "}";
            if (rng() % 9 == 0) text = ""; // an empty note
            notes.push_back(text);
        }
        Fill(session, c, "C", notes);
    }
    for (int round = 0; round < 300; ++round) {
        FindRequest request;
        // Even rounds are bounded and get up to three terms; bits 1 and 2 of the round pick match
        // case and whole words.
        request.bounded = round % 2 == 0;
        request.matchCase = (round & 2) != 0;
        request.wholeWords = (round & 4) != 0;
        std::string text = word();
        if (request.bounded)
            for (int k = static_cast<int>(rng() % 3); k > 0; --k)
                text += ", " + word();
        // The words are code-page text, so the request is converted to UTF-8, and the result's
        // terms are converted back for the reference.
        request.text = text::Win1252ToUtf8(text);
        request.threads = 1;
        const FindNotesResult one = FindNotes(session, request, false);
        const std::vector<std::int32_t> oneMarks = Marks(session);
        request.threads = 2;
        const FindNotesResult two = FindNotes(session, request, false);
        const std::string what = "round " + std::to_string(round) + " '" + request.text + "'";
        ASSERT_EQ(Found(two), Found(one)) << what;
        ASSERT_EQ(two.status.substr(0, 2), one.status.substr(0, 2)) << what;
        // The tags left by the two-thread run must equal those of the one-thread run, entry by
        // entry.
        ASSERT_EQ(Marks(session), oneMarks) << what;
        std::vector<std::string> terms;
        for (const std::string& term : one.terms)
            terms.push_back(text::Utf8ToWin1252(term));
        ASSERT_EQ(Found(one), ReferenceFindNotes(session, terms, request)) << what;
    }
}

TEST(FindNotes, ALaterSearchSeesAnEditedNote) {
    ScriptedPort port;
    Session session(port);
    Fill(session, 1, "A", {"{\\rtf1 alpha}", "{\\rtf1 beta}"});
    FindRequest request;
    request.text = "alpha";
    ASSERT_EQ(Found(FindNotes(session, request, false)), (Cells{"1:1"}));
    // The same length, so only the report of the change can tell.
    session.doc.CategoryNotes[1][1].text = "{\\rtf1 gamma}";
    NoteChanged(session, 1, 1);
    // Once the edit is reported, the old word is no longer found and the new one is found in the
    // same note.
    EXPECT_EQ(FindNotes(session, request, false).outcome, FindNotesOutcome::TermNotFound);
    request.text = "gamma";
    EXPECT_EQ(Found(FindNotes(session, request, false)), (Cells{"1:1"}));
}

// ---- tessary-cli find --------------------------------------------------------------------

struct FindRun {
    // Stays -1 when popen fails or when the command does not exit normally.
    int exitCode = -1;
    std::string out;
};

// Runs `tessary-cli find` with arguments already quoted for the shell.
FindRun RunFind(const test::TempDir& dir, const std::string& args) {
    FindRun run;
    const std::string command =
        std::string(TESSARY_CLI) + " find " + args + " 2>" + dir.File("stderr");
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    // Reads until fread returns 0, at the end of the output or on an error.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int status = ::pclose(pipe);
    // WEXITSTATUS is read only after WIFEXITED confirms a normal exit.
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

TEST(CliFind, PrintsTheFoundNotesAndTellsByItsExitCode) {
    test::TempDir dir;
    ScriptedPort port;
    Session session(port);
    Fill(session, 1, "Fruit", {"a red apple", "red", "Caf\xE9 apple"});
    Fill(session, 2, "Food", {"apple pie", "{\\rtf1\\ansi\\uc1 Tokyo \\u26481?\\u20140?}"});
    session.view.GridColCount = 3;
    const std::string path = dir.File("notes.tyx");
    // The document is written to disk so that the separate command-line process can read it.
    ASSERT_TRUE(WriteDocument(session, path, false, -1));
    const std::string missing = dir.File("missing.tyx");

    // In these cases exit code 0 comes with one "category:row" line per found note, 1 with no
    // output when nothing is found, and 2 for a bad request or an unreadable document. The \? in
    // one argument keeps the two question marks from being read as a trigraph.
    const struct {
        const char* name;
        std::string args;
        int exitCode;
        std::string out;
    } cases[] = {
        {"one term", path + " apple", 0, "1:1\n1:3\n2:1\n"},
        {"bounded", path + " 'red, apple' --bounded", 0, "1:1\n"},
        {"match case", path + " Apple --case", 1, ""},
        {"whole words", path + " app --words", 1, ""},
        {"UTF-8 in", path + " 'Caf\xC3\xA9' --case", 0, "1:3\n"},
        {"a question mark never matches a character beyond the code page", path + " 'o ?\?'", 1,
         ""},
        {"scope by name", path + " apple --in Food", 0, "2:1\n"},
        {"two categories in scope", path + " apple --in Food --in Fruit", 0, "1:1\n1:3\n2:1\n"},
        {"an unknown category", path + " apple --in Nuts", 2, ""},
        {"a character the code page cannot hold", path + " '\xE6\x9D\xB1'", 2, ""},
        {"malformed UTF-8", path + " '\xE9'", 2, ""},
        {"an unknown option", path + " apple --fast", 2, ""},
        {"no text", path, 2, ""},
        {"a document that cannot be read", missing + " apple", 2, ""},
    };
    for (const auto& c : cases) {
        const FindRun run = RunFind(dir, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(run.out, c.out) << c.name;
    }
}

} // namespace
