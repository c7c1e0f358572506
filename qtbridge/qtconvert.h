// Conversions at the border between the document's values and Qt: colours stored as
// 0x00BBGGRR numbers, Windows-1252 text, and the UTF-8 text the core gives for showing.
#pragma once

#include "core/text/win1252.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace tessary {

// A stored colour value (red in the low byte, then green, then blue).
inline QColor ToQColor(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    return QColor(static_cast<int>(v & 0xFFu), static_cast<int>((v >> 8) & 0xFFu),
                  static_cast<int>((v >> 16) & 0xFFu));
}

inline std::int32_t FromQColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(rgb.red()) |
                                     (static_cast<std::uint32_t>(rgb.green()) << 8) |
                                     (static_cast<std::uint32_t>(rgb.blue()) << 16));
}

// Windows-1252 bytes as a QString; every byte has its own character.
inline QString FromWin1252(std::string_view bytes) {
    QString out;
    out.resize(static_cast<qsizetype>(bytes.size()));
    QChar* dst = out.data();
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *dst++ = b < 0x80 ? QChar(b) : QChar(static_cast<char16_t>(text::Win1252ToUnicode(b)));
    }
    return out;
}

// UTF-8 text (what the core gives for showing a note: MakeDisplayPlain) as a QString.
inline QString FromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A QString as Windows-1252 bytes; characters the code page lacks become '?'.
inline std::string ToWin1252(const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    return text::Utf8ToWin1252(std::string_view(utf8.constData(), utf8.size()));
}

} // namespace tessary
