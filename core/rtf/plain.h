// Plain text of rich text, without any window: one streaming pass over the RTF that builds no
// model (the same parser the model reader uses, so the two always agree).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessary::rtf {

// The plain text of an RTF document in Windows-1252: paragraphs joined by CR LF (a mark at
// the very end of the document closes the last paragraph and adds nothing), line breaks as
// CR LF, table cells separated by tabs, characters the code page cannot hold as "?", and
// characters without width (optional hyphens, zero-width spaces) left out. maxChars > 0 cuts
// the result to that many characters.
std::string PlainText1252(std::string_view rtf, std::size_t maxChars = 0);

// The same text as UTF-8, keeping every character. maxBytes > 0 cuts the result to at most
// that many bytes, never inside a character.
std::string PlainTextUtf8(std::string_view rtf, std::size_t maxBytes = 0);

// Whether the text holds a visible character that Windows-1252 cannot hold (Greek,
// Japanese, a check mark): PlainText1252 would turn it into "?".
bool HoldsCharactersBeyond1252(std::string_view rtf);

} // namespace tessary::rtf
