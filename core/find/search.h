// The search engine of the find window and of Find Notes: a skip search over
// Windows-1252 text (each byte one character), with the locale's case folding and
// alphanumeric test for that code page. The same engine runs over Unicode text
// (char32_t) for notes holding characters the code page cannot hold.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessary::find {

// The lower-case form of a Windows-1252 character (A-Z, the accented capitals, and the
// four capitals the code page keeps at 0x8A, 0x8C, 0x8E and 0x9F).
unsigned char Lower1252(unsigned char c);
// Whether a Windows-1252 character is a letter or a digit.
bool IsAlnum1252(unsigned char c);
std::string Lower1252(std::string_view text);

// The same rules for a code point: those the code page holds follow it; beyond it,
// letters of other scripts fold through nothing and count as alphanumeric, punctuation
// and symbol blocks do not.
char32_t LowerWide(char32_t c);
bool IsAlnumWide(char32_t c);

// Every `substitute` in `text` becomes CR LF (the line-break substitute).
std::string SubstituteLineBreaks(std::string_view text, char substitute);

// Where to search and how.
struct SearchOptions {
    bool backward = false;
    bool matchCase = false;
    bool wholeWords = false;
};

// The 1-based position of the first match of `pattern` met in `text` searching from the
// 1-based window start `start` (forward: the first match at or after it; backward: the
// last one at or before it, never later than the last window start), or 0. An empty
// pattern, or one longer than the text, is never found.
std::size_t Find(std::string_view pattern, std::string_view text, std::size_t start,
                 const SearchOptions& options);
std::size_t Find(std::u32string_view pattern, std::u32string_view text, std::size_t start,
                 const SearchOptions& options);

// A pattern prepared once for many forward searches (Find Notes): lower-cased without
// matchCase, with its skip table.
class Searcher {
public:
    Searcher(std::string_view pattern, bool matchCase, bool wholeWords);
    // Whether the pattern occurs in `text` (as a whole word with wholeWords).
    bool Occurs(std::string_view text) const;
    std::size_t Length() const { return pattern_.size(); }

private:
    std::string pattern_;
    bool matchCase_, wholeWords_;
    std::array<std::size_t, 256> skip_{};      // by the folded byte
    std::array<std::uint32_t, 256> rawSkip_{}; // by the text's own byte
    // The bytes of the first and of the last character in either case, when there are at
    // most two of each.
    bool ends_ = false;
    std::array<unsigned char, 2> firstBytes_{}, lastBytes_{};
};

} // namespace tessary::find
