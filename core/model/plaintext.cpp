/*
 * Turns a note's stored text into plain text, Windows-1252 for counts and search or UTF-8 for
 * display, passing non-RTF text through and handing RTF to the rtf converters.
 */
#include "core/model/plaintext.h"

#include "core/model/document.h"
#include "core/rtf/plain.h"
#include "core/text/win1252.h"

#include <atomic>

namespace tessary {

namespace {

std::atomic<std::uint64_t> gMakePlainCalls{0};

} // namespace

std::string MakePlain(std::string_view text, std::size_t maxChars) {
    gMakePlainCalls.fetch_add(1, std::memory_order_relaxed);
    if (!IsRtf(text)) {
        // A maxChars of 0 leaves the text whole.
        if (maxChars > 0 && text.size() > maxChars) text = text.substr(0, maxChars);
        return std::string(text);
    }
    return rtf::PlainText1252(text, maxChars);
}

std::uint64_t MakePlainCallCount() {
    return gMakePlainCalls.load(std::memory_order_relaxed);
}

std::string MakeDisplayPlain(std::string_view text, std::size_t maxBytes) {
    if (IsRtf(text)) return rtf::PlainTextUtf8(text, maxBytes);
    std::string utf8 = text::Win1252ToUtf8(text.substr(0, maxBytes ? maxBytes : text.npos));
    if (maxBytes > 0 && utf8.size() > maxBytes) {
        // Back to the start of the character that crosses the limit.
        std::size_t end = maxBytes;
        // Steps back over continuation bytes (10xxxxxx): with maxBytes 10 and a character in bytes
        // 9 and 10, end stops at 9.
        while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        utf8.resize(end);
    }
    return utf8;
}

} // namespace tessary
