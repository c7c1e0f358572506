#include "core/model/wordcount.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

namespace tessary {

namespace {

std::string& GroupSeparator() {
    static std::string separator = ",";
    return separator;
}

int ClampToInt(std::int64_t n) {
    return static_cast<int>(std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Ten words per printed line. Positions are 1-based as in the rule's description:
// `a` is the start of the current line, `i` the end of its paragraph.
std::int64_t PrintersRule(std::string_view text) {
    const std::int64_t length = static_cast<std::int64_t>(text.size());
    auto at = [&](std::int64_t p) { return text[static_cast<std::size_t>(p - 1)]; };
    std::int64_t lines = 0;
    std::int64_t a = 1;
    while (a < length) {
        // The paragraph runs to its carriage return, or to the last character (which
        // then does not count towards the paragraph's length).
        const void* cr =
            std::memchr(text.data() + (a - 1), '\r', static_cast<std::size_t>(length - a + 1));
        const std::int64_t i = cr ? static_cast<const char*>(cr) - text.data() + 1 : length;
        bool first = true;
        while (i - a > 65) {
            const std::int64_t k = first ? 60 : 65;
            std::int64_t j = k;
            while (at(a + j) != ' ' && j > 0)
                --j;
            ++lines;
            // Without a blank the line is cut hard; otherwise the blank is consumed.
            a = j == 0 ? a + k + 1 : a + j + 1;
            first = false;
        }
        if (i - a > 1) ++lines; // the paragraph's last line; shorter remainders don't count
        a = i + 1;
        // The line feed of a CR LF pair; a carriage return may be the text's last byte.
        if (a <= length && at(a) == '\n') ++a;
    }
    return 10 * lines;
}

// The line feed of a CR LF pair separates too: otherwise every empty line and every
// line break at the end of a note would count as a word.
constexpr bool IsWordSeparator(unsigned char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

// 0x80 in every byte of x that is zero, 0 in the others.
constexpr std::uint64_t ZeroBytes(std::uint64_t x) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// 0x80 in every byte of v that is a separator.
constexpr std::uint64_t SeparatorBytes(std::uint64_t v) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    return ZeroBytes(v ^ (kOnes * ' ')) | ZeroBytes(v ^ (kOnes * '\t')) |
           ZeroBytes(v ^ (kOnes * '\r')) | ZeroBytes(v ^ (kOnes * '\n'));
}

// A word starts wherever a character that is not a separator follows a separator or
// the start of the text. Eight characters are looked at together.
std::int64_t SpaceTabReturn(std::string_view text) {
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const char* p = text.data();
    std::size_t left = text.size();
    std::int64_t words = 0;
    std::uint64_t before = 0x80; // whether the character before the block separates
    for (; std::endian::native == std::endian::little && left >= 8; p += 8, left -= 8) {
        std::uint64_t block;
        std::memcpy(&block, p, 8); // the first character is the low byte
        const std::uint64_t separators = SeparatorBytes(block);
        const std::uint64_t starts = ~separators & ((separators << 8) | before) & kHigh;
        words += std::popcount(starts);
        before = separators >> 56;
    }
    bool separated = before != 0;
    for (; left > 0; ++p, --left) {
        const bool separates = IsWordSeparator(static_cast<unsigned char>(*p));
        if (separated && !separates) ++words;
        separated = separates;
    }
    return words;
}

} // namespace

int CountWords(std::string_view plainText, int method) {
    return ClampToInt(method == kSpaceTabReturn ? SpaceTabReturn(plainText)
                                                : PrintersRule(plainText));
}

int CountWords(const Session& session, std::string_view plainText) {
    return CountWords(plainText, session.settings.WordCountMethod);
}

std::string FormatCount(std::int64_t n) {
    // The magnitude as unsigned, so that the smallest int64 keeps its value.
    const std::uint64_t magnitude =
        n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    const std::string digits = std::to_string(magnitude);
    const std::string& separator = GroupSeparator();
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 * separator.size() + 1);
    if (n < 0) out += '-';
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) out += separator;
        out += digits[k];
    }
    return out;
}

void SetCountGroupSeparator(std::string separator) {
    GroupSeparator() = std::move(separator);
}

} // namespace tessary
