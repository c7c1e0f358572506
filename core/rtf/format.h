// Character and paragraph attributes of rich text.
#pragma once

#include <cstdint>
#include <string>

namespace tessary::rtf {

// A text colour: either automatic (the window-text colour of whoever shows the text) or an
// explicit colour, 0x00BBGGRR. Explicit black is not automatic.
struct Color {
    bool automatic = true;
    std::uint32_t rgb = 0;

    static Color Auto() { return {}; }
    static Color Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return {false, std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16};
    }
    static Color FromValue(std::uint32_t bgr) { return {false, bgr & 0xFFFFFFu}; }
    std::uint8_t Red() const { return rgb & 0xFF; }
    std::uint8_t Green() const { return (rgb >> 8) & 0xFF; }
    std::uint8_t Blue() const { return (rgb >> 16) & 0xFF; }

    bool operator==(const Color& o) const {
        return automatic == o.automatic && (automatic || rgb == o.rgb);
    }
};

// Font sizes are in half-points, as RTF writes them; every size is kept in this range.
constexpr int kMinSize = 1;
constexpr int kMaxSize = 3276;
constexpr int kDefaultSize = 24;

struct CharFormat {
    std::string face; // UTF-8; empty when the text never named a font
    int size = kDefaultSize;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool protect = false;
    Color color;

    bool operator==(const CharFormat&) const = default;
};

// The eight character attributes, as bits of a mask.
enum CharAttr : unsigned {
    kFace = 1u << 0,
    kSize = 1u << 1,
    kBold = 1u << 2,
    kItalic = 1u << 3,
    kUnderline = 1u << 4,
    kStrikeOut = 1u << 5,
    kProtect = 1u << 6,
    kColor = 1u << 7,
    kAllCharAttrs = 0xFF,
};

enum class Align : std::uint8_t { Left, Center, Right, Justify };

// Indents are in twips (1/20 point). The first-line indent is relative to the left indent.
struct ParaFormat {
    Align align = Align::Left;
    int firstIndent = 0;
    int leftIndent = 0;
    int rightIndent = 0;

    bool operator==(const ParaFormat&) const = default;
};

enum ParaAttr : unsigned {
    kAlign = 1u << 0,
    kFirstIndent = 1u << 1,
    kLeftIndent = 1u << 2,
    kRightIndent = 1u << 3,
    kAllParaAttrs = 0xF,
};

// Indents are kept within this many twips either way (22 inches, as rich-edit controls do).
constexpr int kMaxIndent = 31680;

} // namespace tessary::rtf
