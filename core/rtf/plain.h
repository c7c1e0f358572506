// Plain text of rich text, without any window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessary::rtf {

// The plain text of an RTF document in Windows-1252: paragraphs joined by CR LF,
// characters the code page cannot hold as "?". maxChars > 0 cuts the result to that
// many characters.
std::string PlainText1252(std::string_view rtf, std::size_t maxChars = 0);

// The same text as UTF-8, keeping every character.
std::string PlainTextUtf8(std::string_view rtf);

} // namespace tessary::rtf
