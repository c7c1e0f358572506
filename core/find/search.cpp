#include "core/find/search.h"

#include "core/text/win1252.h"

#include <algorithm>
#include <cstring>

namespace tessary::find {

namespace {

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
    auto at = [&](std::size_t i) { return fold ? C::Lower(text[i]) : text[i]; };

    // Window start `pos` (1-based) qualifies and matches.
    auto matches = [&](std::size_t pos) {
        const std::size_t first = pos - 1, end = first + m;
        if (options.wholeWords) {
            if (first > 0 && C::Alnum(text[first - 1])) return false;
            if (end < n && C::Alnum(text[end])) return false;
        }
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
        for (std::size_t i = m - 1; i >= 1; --i) {
            const std::size_t slot = C::Slot(p[i - 1]);
            if (!changed[slot]) {
                skip[slot] = sm - static_cast<std::ptrdiff_t>(i);
                changed[slot] = true;
            }
        }
        for (std::size_t pos = std::max<std::size_t>(start, 1); pos <= last;) {
            if (matches(pos)) return pos;
            pos += static_cast<std::size_t>(skip[C::Slot(at(pos - 1 + m - 1))]);
        }
        return 0;
    }
    skip.fill(-sm);
    for (std::size_t i = 2; i <= m; ++i) {
        const std::size_t slot = C::Slot(p[i - 1]);
        if (!changed[slot]) {
            skip[slot] = 1 - static_cast<std::ptrdiff_t>(i);
            changed[slot] = true;
        }
    }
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
    return c > 0xFF;
}

std::string SubstituteLineBreaks(std::string_view text, char substitute) {
    std::string out;
    out.reserve(text.size());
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
}

bool Searcher::Occurs(std::string_view text) const {
    const std::size_t m = pattern_.size(), n = text.size();
    if (m == 0 || m > n) return false;
    if (!wholeWords_) {
        if (matchCase_) return memmem(text.data(), n, pattern_.data(), m) != nullptr;
        // Lower-case in blocks, overlapping by the pattern's length less one.
        constexpr std::size_t kBlock = 16384;
        char buffer[kBlock];
        for (std::size_t from = 0;; from += kBlock - (m - 1)) {
            const std::size_t len = std::min(kBlock, n - from);
            if (len < m) return false;
            for (std::size_t k = 0; k < len; ++k)
                buffer[k] = static_cast<char>(kLower[static_cast<unsigned char>(text[from + k])]);
            if (memmem(buffer, len, pattern_.data(), m) != nullptr) return true;
            if (from + len == n) return false;
        }
    }
    auto at = [&](std::size_t i) {
        return matchCase_ ? static_cast<unsigned char>(text[i])
                          : kLower[static_cast<unsigned char>(text[i])];
    };
    const std::size_t last = n - m;
    const auto* p = reinterpret_cast<const unsigned char*>(pattern_.data());
    for (std::size_t first = 0; first <= last;) {
        const std::size_t end = first + m;
        if (at(end - 1) == p[m - 1] && at(first) == p[0] &&
            (first == 0 || !kAlnum[static_cast<unsigned char>(text[first - 1])]) &&
            (end == n || !kAlnum[static_cast<unsigned char>(text[end])])) {
            std::size_t k = 1;
            while (k + 1 < m && at(first + k) == p[k])
                ++k;
            if (k + 1 >= m) return true;
        }
        first += skip_[at(end - 1)];
    }
    return false;
}

} // namespace tessary::find
