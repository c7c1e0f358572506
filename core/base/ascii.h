// ASCII letter case: lower-casing and case-blind comparison of keys, extensions and
// prefixes. Bytes outside A-Z (Windows-1252 letters included) are left as they are.
#pragma once

#include <string>
#include <string_view>

namespace tessary {

constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
std::string AsciiLower(std::string_view s);

// Equal when A-Z and a-z are taken as the same.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix);

} // namespace tessary
