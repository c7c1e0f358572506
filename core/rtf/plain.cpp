#include "core/rtf/plain.h"

#include "core/rtf/parser.h"
#include "core/text/win1252.h"

#include <algorithm>

namespace tessary::rtf {

std::size_t detail::PlainBytes(char32_t c, bool utf8, char buf[4]) {
    if (c < 0x80) {
        if (c == 0x0B) {
            buf[0] = '\r';
            buf[1] = '\n';
            return 2;
        }
        buf[0] = char(c);
        return 1;
    }
    if (IsInvisible(c)) return 0;
    if (!utf8) {
        int b = text::UnicodeToWin1252(c);
        buf[0] = b < 0 ? '?' : char(b);
        return 1;
    }
    std::string bytes;
    text::AppendUtf8(bytes, c);
    bytes.copy(buf, 4);
    return bytes.size();
}

namespace {

// Collects the text of a document straight from the parser: no model, no per-character
// allocation.
class PlainSink final : public detail::Sink {
public:
    PlainSink(bool utf8, std::size_t maxChars, std::size_t inputSize)
        : utf8_(utf8), max_(maxChars) {
        out_.reserve(maxChars ? std::min(maxChars, inputSize) : inputSize);
    }

    void Ascii(std::string_view text, const detail::CharState&) override {
        Append(text.data(), text.size());
    }

    void Char(char32_t c, const detail::CharState&) override {
        char buf[4];
        const std::size_t n = detail::PlainBytes(c, utf8_, buf);
        // A character's UTF-8 sequence is never cut: it goes whole or not at all.
        if (utf8_ && n > 1 && max_ && out_.size() + n > max_) {
            done = true;
            return;
        }
        Append(buf, n);
    }

    void Paragraph(const ParaFormat&, const detail::CharState&) override { Append("\r\n", 2); }

    std::string Take() { return std::move(out_); }

private:
    void Append(const char* s, std::size_t n) {
        if (max_ && out_.size() + n >= max_) {
            out_.append(s, max_ - out_.size());
            done = true;
            return;
        }
        out_.append(s, n);
    }

    std::string out_;
    bool utf8_;
    std::size_t max_;
};

std::string Extract(std::string_view rtf, bool utf8, std::size_t maxChars) {
    PlainSink sink(utf8, maxChars, rtf.size());
    detail::Tables tables;
    detail::Parse(rtf, sink, tables, false);
    return sink.Take();
}

} // namespace

std::string PlainText1252(std::string_view rtf, std::size_t maxChars) {
    // Most notes take the quick path; the text is built in a buffer kept by the thread, so
    // the result is allocated once at its size.
    thread_local std::string scratch;
    if (detail::QuickPlain1252(rtf, scratch)) {
        const std::size_t size = maxChars > 0 ? std::min(maxChars, scratch.size()) : scratch.size();
        std::string text(scratch.data(), size);
        if (scratch.capacity() > (std::size_t{1} << 20)) std::string().swap(scratch);
        return text;
    }
    return Extract(rtf, false, maxChars);
}

std::string PlainTextUtf8(std::string_view rtf, std::size_t maxBytes) {
    return Extract(rtf, true, maxBytes);
}

bool HoldsCharactersBeyond1252(std::string_view rtf) {
    const std::string utf8 = PlainTextUtf8(rtf);
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = text::DecodeUtf8(utf8, pos);
        if (c >= 0x80 && !detail::IsInvisible(c) && text::UnicodeToWin1252(c) < 0) return true;
    }
    return false;
}

} // namespace tessary::rtf
