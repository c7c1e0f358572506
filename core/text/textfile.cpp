/*
 * Turns a text file's bytes into characters. DecodeTextFileBytes strips a UTF-8 byte-order mark
 * and asks IsUtf8BeyondAscii whether the rest is UTF-8. It then decodes each character with
 * DecodeUtf8 or Win1252ToUnicode and rewrites every line break as CR LF. Pure ASCII is read as
 * Windows-1252, which gives the same characters.
 */
#include "core/text/textfile.h"

#include "core/text/win1252.h"

namespace tessary::text {

namespace {

// Whether bytes are well-formed UTF-8 holding at least one character beyond ASCII.
bool IsUtf8BeyondAscii(std::string_view s) {
    bool beyond = false;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        beyond = true;
        int len = 0;
        char32_t cp = 0;
        // Lead bytes C0, C1 and F5..FF, and stray continuation bytes, fall to the else branch and
        // reject the whole text. Starting two-byte forms at C2 already excludes their overlong
        // forms.
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(len) > s.size()) return false;
        for (int k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) return false;
            // Example: E2 82 AC starts cp at 2, then gives 0x82, then 0x20AC, which passes the
            // checks below.
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(len);
    }
    return beyond;
}

} // namespace

std::u32string DecodeTextFileBytes(std::string_view bytes) {
    const bool bom = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    if (bom) bytes.remove_prefix(3);
    const bool utf8 = bom || IsUtf8BeyondAscii(bytes);
    std::u32string out;
    out.reserve(bytes.size() + bytes.size() / 32);
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t ch;
        if (utf8) {
            ch = DecodeUtf8(bytes, i);
        } else {
            ch = Win1252ToUnicode(static_cast<unsigned char>(bytes[i]));
            ++i;
        }
        if (ch == U'\r') {
            // A CR followed by LF yields one CR LF, so "a\r\nb" keeps a single break. The check
            // reads the next raw byte, which is the same in both encodings.
            if (i < bytes.size() && bytes[i] == '\n') ++i;
            out += U"\r\n";
        } else if (ch == U'\n') {
            out += U"\r\n";
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace tessary::text
