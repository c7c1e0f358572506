#include "core/model/plaintext.h"

#include "core/model/document.h"
#include "core/rtf/plain.h"

#include <atomic>

namespace tessary {

namespace {

std::atomic<std::uint64_t> gMakePlainCalls{0};

} // namespace

std::string MakePlain(std::string_view text, std::size_t maxChars) {
    gMakePlainCalls.fetch_add(1, std::memory_order_relaxed);
    if (!IsRtf(text)) {
        if (maxChars > 0 && text.size() > maxChars) text = text.substr(0, maxChars);
        return std::string(text);
    }
    return rtf::PlainText1252(text, maxChars);
}

std::uint64_t MakePlainCallCount() {
    return gMakePlainCalls.load(std::memory_order_relaxed);
}

} // namespace tessary
