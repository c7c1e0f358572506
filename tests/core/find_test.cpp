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
    const std::size_t m = pattern.size(), n = text.size();
    if (m == 0 || m > n) return 0;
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
        const std::size_t first = pos - 1;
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
    const std::size_t last = n - m + 1;
    if (options.backward) {
        for (std::size_t pos = std::min(start, last); pos >= 1; --pos)
            if (matchesAt(pos)) return pos;
        return 0;
    }
    for (std::size_t pos = std::max<std::size_t>(start, 1); pos <= last; ++pos)
        if (matchesAt(pos)) return pos;
    return 0;
}

struct Case {
    const char* name;
    std::string pattern, text;
    std::size_t start;
    SearchOptions options;
    std::size_t expected;
};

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

TEST(FindEngine, TheLineBreakSubstituteStandsForCrLf) {
    const std::string pattern = find::SubstituteLineBreaks("a!b", '!');
    EXPECT_EQ(pattern, "a\r\nb");
    EXPECT_EQ(find::Find(pattern, "one a\r\nb", 1, kDown), 5u);
}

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
    std::mt19937 rng(20261213);
    for (int round = 0; round < 20000; ++round) {
        const std::string text = RandomText(rng, 40);
        std::string pattern = RandomText(rng, 4);
        // Half of the patterns are taken from the text, so most of those are found.
        if (round % 2 == 0 && !text.empty()) {
            std::uniform_int_distribution<std::size_t> from(0, text.size() - 1);
            const std::size_t at = from(rng);
            pattern = text.substr(at, std::min<std::size_t>(1 + round % 5, text.size() - at));
        }
        const SearchOptions options{(round & 4) != 0, (round & 8) != 0, (round & 16) != 0};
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
        const SearchOptions options{(round & 1) != 0, (round & 2) != 0, (round & 4) != 0};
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
        const find::Searcher searcher(pattern, matchCase, wholeWords);
        ASSERT_EQ(searcher.Occurs(text),
                  ReferenceFind(pattern, text, 1, {false, matchCase, wholeWords}) != 0)
            << "pattern '" << pattern << "' text '" << text << "'";
    }
}

TEST(FindEngine, TheSearcherFindsAMatchAcrossItsWorkingBlocks) {
    // Case folding works through the text in blocks of 16K; a match that crosses from one
    // to the next is found all the same.
    for (std::size_t at = 16380; at <= 16386; ++at) {
        std::string text(40000, 'x');
        text.replace(at, 5, "NEEDL");
        EXPECT_TRUE(find::Searcher("needl", false, false).Occurs(text)) << at;
        EXPECT_FALSE(find::Searcher("needle", false, false).Occurs(text)) << at;
    }
}

} // namespace
