// Reading text files: their encoding and their line breaks.
#pragma once

#include <string>
#include <string_view>

namespace tessary::text {

// The characters of a text file's bytes. Windows-1252, unless the bytes start with a
// UTF-8 byte-order mark or are valid UTF-8 holding something beyond ASCII. Line breaks
// (CR LF, CR or LF) become CR LF.
std::u32string DecodeTextFileBytes(std::string_view bytes);

} // namespace tessary::text
