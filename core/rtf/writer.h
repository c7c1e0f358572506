// Writing rich text as RTF, in the shape a rich-edit control writes it.
#pragma once

#include "core/rtf/richtext.h"

#include <cstddef>
#include <string>

namespace tessary::rtf {

// The whole text as a document. Every paragraph, the last included, ends with CR LF "\par ",
// so ReadRtf gives the same text back and writing that again gives the same bytes.
// Characters 128-255 of Windows-1252 are written as \'hh, every other character beyond
// ASCII as \uN? so that nothing is lost.
std::string WriteRtf(const RichText& text);

// A range as RTF, as a control writes its selection: paragraph marks only where the range
// holds them. ReadRtfFragment gives text.Slice(start, length) back.
std::string WriteRtf(const RichText& text, std::size_t start, std::size_t length);

} // namespace tessary::rtf
