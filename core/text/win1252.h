// Windows-1252, the single-byte character set of every document and side file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessary::text {

// The Unicode code point of a Windows-1252 byte. The five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the
// same value, as the platform conversion does, so every byte survives a round trip.
char32_t Win1252ToUnicode(unsigned char byte);

// The Windows-1252 byte of a code point, or -1 when the code page cannot hold it.
int UnicodeToWin1252(char32_t cp);

// Windows-1252 bytes to UTF-8.
std::string Win1252ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1252. A character the code page cannot hold becomes `replacement`
// and sets *lossy. Malformed UTF-8 sequences decode as U+FFFD (so also become the
// replacement).
std::string Utf8ToWin1252(std::string_view utf8, bool* lossy = nullptr, char replacement = '?');

// Appends the UTF-8 form of a code point (invalid ones as U+FFFD).
void AppendUtf8(std::string& out, char32_t cp);

// Decodes one UTF-8 sequence at `pos`, advancing it; malformed input yields U+FFFD
// and advances by one byte.
char32_t DecodeUtf8(std::string_view s, size_t& pos);

} // namespace tessary::text
