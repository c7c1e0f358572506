// The RTF tokenizer and destination logic shared by every reader of RTF (the rich-text
// model, plain-text extraction): one pass over the bytes that reports text, paragraph
// marks and the formatting in effect to a sink.
#pragma once

#include "core/rtf/format.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessary::rtf::detail {

enum CharFlag : std::uint8_t {
    kFlagBold = 1,
    kFlagItalic = 2,
    kFlagUnderline = 4,
    kFlagStrikeOut = 8,
    kFlagProtect = 16,
    kFlagHidden = 32,
};

// Character formatting as the RTF states it: font number and colour-table index rather than
// face and colour (Tables resolves them).
struct CharState {
    std::int32_t font = -1; // -1: the default font (\deff)
    std::int32_t size = kDefaultSize;
    std::int32_t color = 0; // index into the colour table; 0 is automatic
    std::uint8_t flags = 0;

    bool operator==(const CharState&) const = default;
};

struct FontEntry {
    std::string face; // UTF-8
    int codePage = 0; // 0: the document's code page
};

// The font and colour tables of a document, as far as they have been read.
struct Tables {
    std::unordered_map<std::int32_t, FontEntry> fonts;
    std::vector<Color> colors; // entry 0 is usually the automatic colour
    std::int32_t defaultFont = 0;
    int codePage = 1252;     // \ansicpg
    unsigned generation = 0; // changes whenever a font or colour is added

    const FontEntry* Font(std::int32_t number) const;
    // The face of a font number (the default font's for -1 or an unknown number).
    const std::string& Face(std::int32_t number) const;
    Color ColorAt(std::int32_t index) const;
    CharFormat Resolve(const CharState& state) const;
};

class Sink {
public:
    virtual ~Sink() = default;
    // Text made only of bytes 0x20-0x7E and tab.
    virtual void Ascii(std::string_view text, const CharState& format) = 0;
    // One character (never a control character but tab and U+000B).
    virtual void Char(char32_t c, const CharState& format) = 0;
    // A paragraph mark: the paragraph it ends had `para`; `mark` is the mark's own format.
    virtual void Paragraph(const ParaFormat& para, const CharState& mark) = 0;
    // The end of the text, with the format of the last paragraph (which has no mark).
    virtual void End(const ParaFormat& para, const CharState& mark) {}

    // A sink sets this when it wants no more input.
    bool done = false;
};

// Reads `rtf` into `sink`. A whole document drops a paragraph mark at its very end (the mark
// that closes the last paragraph); a fragment, as inserted into other text, keeps it.
// Never fails: unbalanced, truncated or nonsensical input is read as far as it makes sense.
void Parse(std::string_view rtf, Sink& sink, Tables& tables, bool fragment);

// The plain text of a whole document in Windows-1252, exactly as Parse with a plain-text
// sink gives it, in one pass that keeps no tables: for the common note in the document code
// page 1252 whose fonts are all in that code page, without hidden text or tables. Returns
// false, leaving `out` unspecified, for anything else; the caller then parses.
bool QuickPlain1252(std::string_view rtf, std::string& out);

} // namespace tessary::rtf::detail

namespace tessary::rtf::detail {

// Characters that plain text leaves out: they have no width and would only split words
// (the optional hyphen, zero-width spaces and joiners, direction marks).
inline bool IsInvisible(char32_t c) {
    return c == 0x00AD || (c >= 0x200B && c <= 0x200F) || c == 0xFEFF;
}

// The bytes of one character of text in plain text (a line break as CR LF), in Windows-1252
// ("?" for what it cannot hold) or UTF-8. Returns how many bytes went into buf.
std::size_t PlainBytes(char32_t c, bool utf8, char buf[4]);

} // namespace tessary::rtf::detail
