// Rich text: paragraphs of formatted runs, as a rich-edit control holds them.
#pragma once

#include "core/rtf/format.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::rtf {

namespace detail {
class ModelBuilder;
}

// Text in one character format. Tabs are U+0009, line breaks inside a paragraph U+000B.
struct Run {
    CharFormat format;
    std::u32string text;

    bool operator==(const Run&) const = default;
};

struct Paragraph {
    ParaFormat format;
    std::vector<Run> runs;
    CharFormat markFormat; // the format of the paragraph mark itself

    std::size_t Length() const; // characters, without the mark
    bool operator==(const Paragraph&) const = default;
};

// The format of a range and which of its attributes are the same all over it.
struct CharSelection {
    CharFormat format;                // of the first character
    unsigned uniform = kAllCharAttrs; // CharAttr bits of the attributes that do not vary
};

struct ParaSelection {
    ParaFormat format;                // of the first paragraph
    unsigned uniform = kAllParaAttrs; // ParaAttr bits
};

// A rich text. Positions are character offsets: each Unicode character counts once and the
// mark between two paragraphs counts as one character, as in a rich-edit control. The last
// paragraph has no mark, so Length() is the sum of the paragraph lengths plus one less than
// the number of paragraphs. Ranges are clipped to the text.
//
// Invariants: at least one paragraph; no empty runs; neighbouring runs differ in format;
// no control characters but tab and U+000B in run text; sizes and indents within their limits;
// faces trimmed.
class RichText {
public:
    RichText();
    // Takes paragraphs built elsewhere (an editor) and brings them into the invariants.
    explicit RichText(std::vector<Paragraph> paragraphs);

    // Plain text in one format: CR LF, CR and LF each end a paragraph.
    static RichText FromPlainText(std::u32string_view text, const CharFormat& format = {},
                                  const ParaFormat& para = {});

    const std::vector<Paragraph>& Paragraphs() const { return paras_; }
    // Hands the paragraphs over; the text is left as a new, empty one.
    std::vector<Paragraph> TakeParagraphs() {
        std::vector<Paragraph> out = std::move(paras_);
        paras_.assign(1, Paragraph{});
        return out;
    }
    std::size_t Length() const;
    bool Empty() const { return paras_.size() == 1 && paras_[0].runs.empty(); }

    // The characters with each paragraph mark as U+000D (one per mark, as positions count).
    std::u32string Text(std::size_t start = 0, std::size_t length = npos) const;
    // Plain text: paragraph marks and line breaks as CR LF, characters without width left
    // out; Windows-1252 with "?" for what it cannot hold, or UTF-8.
    std::string PlainText1252(std::size_t start = 0, std::size_t length = npos) const;
    std::string PlainTextUtf8(std::size_t start = 0, std::size_t length = npos) const;

    // The range as a rich text of its own. Its last paragraph is open: it has a mark only when
    // the range ends just after one (then the last paragraph is empty).
    RichText Slice(std::size_t start, std::size_t length) const;
    // Replaces the range with a fragment (a Slice, or RTF read as a fragment). The fragment's
    // paragraph marks bring their paragraph formats; the text after the range keeps the format
    // of the paragraph it was in. A fragment of one open paragraph that replaces all the text
    // of its paragraph (or goes into an empty one) brings its own paragraph format.
    void Replace(std::size_t start, std::size_t length, const RichText& fragment);
    // The same as Replace(Length(), 0, fragment), in time that does not grow with this text.
    void Append(const RichText& fragment);
    // Replaces the range with plain text in the format the range starts with.
    void ReplaceWithPlainText(std::size_t start, std::size_t length, std::u32string_view text);
    // Replaces the range with RTF read as a fragment (a final \par is kept as a mark).
    void ReplaceWithRtf(std::size_t start, std::size_t length, std::string_view rtf);

    // Character attributes of the range (of the caret position when it is empty).
    CharSelection CharFormatOf(std::size_t start, std::size_t length) const;
    // Paragraph attributes of the paragraphs the range touches.
    ParaSelection ParaFormatOf(std::size_t start, std::size_t length) const;
    // The format text typed at `pos` (or replacing the range) takes.
    CharFormat InsertFormat(std::size_t start, std::size_t length = 0) const;

    // Sets the attributes of `mask` (CharAttr bits) over the range, marks included.
    void SetCharFormat(std::size_t start, std::size_t length, const CharFormat& format,
                       unsigned mask);
    // Sets the attributes of `mask` (ParaAttr bits) on the paragraphs the range touches.
    void SetParaFormat(std::size_t start, std::size_t length, const ParaFormat& format,
                       unsigned mask);

    // True when the range looks like plain text: all eight character attributes the same
    // over it, no bold, italic, underline or strike-out, 10 points, automatic colour, and
    // every paragraph left-aligned. The face is not compared with anything.
    bool HasPlainAttributes(std::size_t start, std::size_t length) const;

    bool operator==(const RichText&) const = default;

    static constexpr std::size_t npos = std::size_t(-1);

private:
    friend class detail::ModelBuilder; // builds text that already meets the invariants

    struct Pos {
        std::size_t para;
        std::size_t offset; // within the paragraph; == Length() for the mark
    };
    Pos Locate(std::size_t pos) const;
    void Clip(std::size_t& start, std::size_t& length) const;
    template <class F> void ForEachPiece(std::size_t start, std::size_t length, F&& f) const;
    void Normalize();

    std::vector<Paragraph> paras_;
};

// Brings a face name into the form the model keeps: no control characters, no spaces at
// either end, at most 64 characters.
std::string NormalizeFace(std::string_view face);

} // namespace tessary::rtf
