/*
 * Supplies the case folding, word-character tests and substring search behind Find and Replace,
 * for Windows-1252 bytes and for 32-bit code points. One Horspool search template serves both
 * character types, forward or backward, with 1-based window starts and 0 for none. Searcher builds
 * its folded pattern and tables once, so that Occurs can test many texts for one term without
 * setup on each call. Wide characters fold and classify through their code-page byte, so both
 * kinds agree wherever the code page reaches.
 */
#include "core/find/search.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/text/win1252.h"

#include <algorithm>
#include <cstring>

namespace tessary::find {

namespace {

// ASCII capitals and the upper half's accented capitals move up by 32, the listed pairs whose
// capitals lie elsewhere are mapped one by one, and every other byte maps to itself.
constexpr std::array<unsigned char, 256> MakeLowerTable() {
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i);
    for (int i = 'A'; i <= 'Z'; ++i)
        table[i] = static_cast<unsigned char>(i + 32);
    for (int i = 0xC0; i <= 0xDE; ++i)
        if (i != 0xD7) table[i] = static_cast<unsigned char>(i + 32); // not the multiplication sign
    table[0x8A] = 0x9A;                                               // S caron
    table[0x8C] = 0x9C;                                               // OE
    table[0x8E] = 0x9E;                                               // Z caron
    table[0x9F] = 0xFF;                                               // Y diaeresis
    return table;
}

// Word characters for whole-word matching: digits, ASCII letters, the listed letter-like bytes and
// the upper half's letters.
constexpr std::array<bool, 256> MakeAlnumTable() {
    std::array<bool, 256> table{};
    for (int i = '0'; i <= '9'; ++i)
        table[i] = true;
    for (int i = 'A'; i <= 'Z'; ++i)
        table[i] = table[i + 32] = true;
    for (int i : {0x83, 0x8A, 0x8C, 0x8E, 0x9A, 0x9C, 0x9E, 0x9F, 0xAA, 0xB5, 0xBA})
        table[i] = true;
    for (int i = 0xC0; i <= 0xFF; ++i)
        table[i] = i != 0xD7 && i != 0xF7; // not the multiplication and division signs
    return table;
}

constexpr std::array<unsigned char, 256> kLower = MakeLowerTable();
constexpr std::array<bool, 256> kAlnum = MakeAlnumTable();
// Identity table, so that a match-case search can index a fold table exactly as a folding one
// does.
constexpr std::array<unsigned char, 256> kSame = [] {
    std::array<unsigned char, 256> same{};
    for (std::size_t b = 0; b < 256; ++b)
        same[b] = static_cast<unsigned char>(b);
    return same;
}();

// How the engine sees one kind of character.
template <class Ch> struct Chars;

template <> struct Chars<char> {
    static char Lower(char c) { return static_cast<char>(kLower[static_cast<unsigned char>(c)]); }
    static bool Alnum(char c) { return kAlnum[static_cast<unsigned char>(c)]; }
    static std::size_t Slot(char c) { return static_cast<unsigned char>(c); }
};

template <> struct Chars<char32_t> {
    static char32_t Lower(char32_t c) { return LowerWide(c); }
    static bool Alnum(char32_t c) { return IsAlnumWide(c); }
    // Characters that share a slot share the smallest of their steps, which stays safe.
    static std::size_t Slot(char32_t c) { return c & 0xFF; }
};

// Returns the 1-based start of the first qualifying window at or after start (forward) or at or
// before it (backward), or 0; an empty pattern, or one longer than the text, never matches.
template <class Ch>
std::size_t FindIn(std::basic_string_view<Ch> pattern, std::basic_string_view<Ch> text,
                   std::size_t start, const SearchOptions& options) {
    using C = Chars<Ch>;
    const std::size_t m = pattern.size(), n = text.size();
    if (m == 0 || m > n) return 0;
    const bool fold = !options.matchCase;
    std::basic_string<Ch> p(pattern);
    if (fold)
        for (Ch& c : p)
            c = C::Lower(c);
    // The pattern is folded once up front, while the text is folded on each read through at.
    auto at = [&](std::size_t i) { return fold ? C::Lower(text[i]) : text[i]; };

    // Window start `pos` (1-based) qualifies and matches.
    auto matches = [&](std::size_t pos) {
        const std::size_t first = pos - 1, end = first + m;
        if (options.wholeWords) {
            if (first > 0 && C::Alnum(text[first - 1])) return false;
            if (end < n && C::Alnum(text[end])) return false;
        }
        // Both ends are compared before the middle, which rejects most windows after two reads.
        if (at(first) != p[0] || at(end - 1) != p[m - 1]) return false;
        for (std::size_t k = 1; k + 1 < m; ++k)
            if (at(first + k) != p[k]) return false;
        return true;
    };

    std::array<std::ptrdiff_t, 256> skip;
    std::array<bool, 256> changed{};
    const auto sm = static_cast<std::ptrdiff_t>(m);
    const std::size_t last = n - m + 1;
    if (!options.backward) {
        skip.fill(sm);
        // The loop runs right to left and keeps the first value per slot, so each character gets
        // the distance from its rightmost occurrence before the last position to the end; any
        // other character skips the whole length. For "abcab": a 1, c 2, b 3, anything else 5.
        for (std::size_t i = m - 1; i >= 1; --i) {
            const std::size_t slot = C::Slot(p[i - 1]);
            if (!changed[slot]) {
                skip[slot] = sm - static_cast<std::ptrdiff_t>(i);
                changed[slot] = true;
            }
        }
        for (std::size_t pos = std::max<std::size_t>(start, 1); pos <= last;) {
            if (matches(pos)) return pos;
            // The shift comes from the text character under the pattern's last position.
            pos += static_cast<std::size_t>(skip[C::Slot(at(pos - 1 + m - 1))]);
        }
        return 0;
    }
    // Backward skips are negative: each character gets minus the 0-based index of its leftmost
    // occurrence after position 0, and any other character minus the length. For "abcab": b −1, c
    // −2, a −3, anything else −5. The shift comes from the character under the first position.
    skip.fill(-sm);
    for (std::size_t i = 2; i <= m; ++i) {
        const std::size_t slot = C::Slot(p[i - 1]);
        if (!changed[slot]) {
            skip[slot] = 1 - static_cast<std::ptrdiff_t>(i);
            changed[slot] = true;
        }
    }
    // The start is clamped to the last window that fits; pos is signed, so a negative step ends
    // the loop instead of wrapping.
    for (auto pos = static_cast<std::ptrdiff_t>(std::min(start, last)); pos > 0;) {
        if (matches(static_cast<std::size_t>(pos))) return static_cast<std::size_t>(pos);
        pos += skip[C::Slot(at(static_cast<std::size_t>(pos) - 1))];
    }
    return 0;
}

} // namespace

unsigned char Lower1252(unsigned char c) {
    return kLower[c];
}

bool IsAlnum1252(unsigned char c) {
    return kAlnum[c];
}

std::string Lower1252(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(kLower[static_cast<unsigned char>(c)]);
    return out;
}

// Characters with no code-page byte come back unchanged.
char32_t LowerWide(char32_t c) {
    const int byte = text::UnicodeToWin1252(c);
    if (byte >= 0) return text::Win1252ToUnicode(kLower[static_cast<unsigned char>(byte)]);
    return c;
}

bool IsAlnumWide(char32_t c) {
    const int byte = text::UnicodeToWin1252(c);
    if (byte >= 0) return kAlnum[static_cast<unsigned char>(byte)];
    // Punctuation, arrows, mathematical and technical signs, boxes, shapes, dingbats,
    // the East Asian punctuation, the private use area and the specials do not.
    if (c >= 0x2000 && c <= 0x2BFF) return false;
    if (c >= 0x3000 && c <= 0x303F) return false;
    if (c >= 0xE000 && c <= 0xF8FF) return false;
    if (c >= 0xFE30 && c <= 0xFE6F) return false;
    if (c >= 0xFF00 && c <= 0xFF0F) return false;
    if (c >= 0xFFF0 && c <= 0xFFFF) return false;
    if (c >= 0x1F000 && c <= 0x1FBFF) return false;
    // Past the ranges above, every code point above 0xFF counts as a word character; one at or
    // below 0xFF without a code-page byte does not.
    return c > 0xFF;
}

std::string SubstituteLineBreaks(std::string_view text, char substitute) {
    std::string out;
    out.reserve(text.size());
    // Each occurrence of the substitute byte becomes CR LF, so the result is never shorter than
    // the input, which the reserve above covers.
    for (char c : text) {
        if (c == substitute)
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

std::size_t Find(std::string_view pattern, std::string_view text, std::size_t start,
                 const SearchOptions& options) {
    return FindIn<char>(pattern, text, start, options);
}

std::size_t Find(std::u32string_view pattern, std::u32string_view text, std::size_t start,
                 const SearchOptions& options) {
    return FindIn<char32_t>(pattern, text, start, options);
}

Searcher::Searcher(std::string_view pattern, bool matchCase, bool wholeWords)
    : pattern_(matchCase ? std::string(pattern) : Lower1252(pattern)), matchCase_(matchCase),
      wholeWords_(wholeWords) {
    // skip_ is indexed by folded byte and built like FindIn's forward table; the m > 0 test keeps
    // i = m − 1 from wrapping for an empty pattern.
    const std::size_t m = pattern_.size();
    skip_.fill(m);
    std::array<bool, 256> changed{};
    for (std::size_t i = m - 1; m > 0 && i >= 1; --i) {
        const auto slot = static_cast<unsigned char>(pattern_[i - 1]);
        if (!changed[slot]) {
            skip_[slot] = m - i;
            changed[slot] = true;
        }
    }
    // rawSkip_ maps each raw text byte straight to its folded byte's skip, so Occurs looks up
    // shifts without folding first.
    for (std::size_t b = 0; b < 256; ++b)
        rawSkip_[b] = static_cast<std::uint32_t>(
            skip_[matchCase ? b : kLower[static_cast<unsigned char>(b)]]);
    // The bytes that read as the pattern's first and as its last character: the
    // character itself and, without matchCase, its other case (at most two each in the
    // code page; with more the skip search is used).
    if (m == 0) return;
    // Lists the bytes that fold to the given character and gives up at a third; a single variant
    // is duplicated so that both compare registers hold a real byte. Without matchCase, "Ab" gives
    // first bytes A and a and last bytes B and b.
    auto variants = [&](unsigned char folded, std::array<unsigned char, 2>& out) {
        std::size_t count = 0;
        for (std::size_t b = 0; b < 256; ++b) {
            const unsigned char as = matchCase ? static_cast<unsigned char>(b) : kLower[b];
            if (as != folded) continue;
            if (count == 2) return false;
            out[count++] = static_cast<unsigned char>(b);
        }
        if (count == 1) out[1] = out[0];
        return count > 0;
    };
    ends_ = variants(static_cast<unsigned char>(pattern_.front()), firstBytes_) &&
            variants(static_cast<unsigned char>(pattern_.back()), lastBytes_);
}

bool Searcher::Occurs(std::string_view text) const {
    const std::size_t m = pattern_.size(), n = text.size();
    if (m == 0 || m > n) return false;
    // memmem handles the case-sensitive search without word boundaries, where no folding or
    // boundary test is needed.
    if (!wholeWords_ && matchCase_) return memmem(text.data(), n, pattern_.data(), m) != nullptr;
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const auto* fold = matchCase_ ? kSame.data() : kLower.data();
    const auto* p = reinterpret_cast<const unsigned char*>(pattern_.data());
    const std::size_t last = n - m;
    // Whether the window at `at`, whose first and last characters match, matches whole.
    auto matchesAt = [&](std::size_t at) {
        // at < last means a byte follows the window; at == last means the window ends at the
        // text's end.
        if (wholeWords_ && ((at > 0 && kAlnum[t[at - 1]]) || (at < last && kAlnum[t[at + m]])))
            return false;
        for (std::size_t k = 1; k + 1 < m; ++k)
            if (fold[t[at + k]] != p[k]) return false;
        return true;
    };
#if defined(__SSE2__)
    if (ends_) {
        // Sixteen windows at a time: those whose first and last characters are one of the
        // pattern's first and last characters in either case are looked at closely.
        const __m128i first0 = _mm_set1_epi8(static_cast<char>(firstBytes_[0]));
        const __m128i first1 = _mm_set1_epi8(static_cast<char>(firstBytes_[1]));
        const __m128i last0 = _mm_set1_epi8(static_cast<char>(lastBytes_[0]));
        const __m128i last1 = _mm_set1_epi8(static_cast<char>(lastBytes_[1]));
        std::size_t at = 0;
        // Sixteen window starts fit when at + 15 ≤ last; the second load then reads no further
        // than byte n − 1.
        for (; at + 16 <= last + 1; at += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + at));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + at + m - 1));
            const __m128i hits =
                _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(a, first0), _mm_cmpeq_epi8(a, first1)),
                              _mm_or_si128(_mm_cmpeq_epi8(b, last0), _mm_cmpeq_epi8(b, last1)));
            // Bit k stands for the window at + k; the lowest set bit is tried and then cleared, so
            // windows are tested left to right.
            for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0;
                 mask &= mask - 1)
                if (matchesAt(at + static_cast<std::size_t>(__builtin_ctz(mask)))) return true;
        }
        // Windows left after the last full block of sixteen are checked one at a time.
        for (; at <= last; ++at)
            if (fold[t[at]] == p[0] && fold[t[at + m - 1]] == p[m - 1] && matchesAt(at))
                return true;
        return false;
    }
#endif
    // The skip search; the table is indexed by the text's own byte (folded in advance).
    for (std::size_t at = 0; at <= last;) {
        // The byte under the pattern's last position is tested and also gives the shift: for
        // "abcab" without matchCase, a c or C there moves the window by 2.
        const unsigned char end = t[at + m - 1];
        if (fold[end] == p[m - 1] && fold[t[at]] == p[0] && matchesAt(at)) return true;
        at += rawSkip_[end];
    }
    return false;
}

} // namespace tessary::find
