// Any bytes as a text file to import: the decoding (Windows-1252 or UTF-8, line breaks made
// CR LF) and the cutting into notes. Besides memory and undefined-behaviour errors it checks
// that every line break comes out as CR LF, that the pieces cover the text exactly, each at
// most the piece length and ending at a line break where the window holds one, and that a
// file that starts as RTF imports through the rich path without harm.
#include "core/organise/import.h"
#include "core/rtf/reader.h"
#include "core/text/textfile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessary;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    if (bytes.starts_with("{\\rtf")) {
        LoadedTextFile file;
        file.rich = true;
        file.text = rtf::ReadRtf(bytes);
        Check(!ImportPieces(file).empty());
        return 0;
    }
    if (LooksBinary(bytes)) return 0;

    LoadedTextFile file;
    file.chars = text::DecodeTextFileBytes(bytes);
    const std::u32string& chars = file.chars;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == U'\r') Check(i + 1 < chars.size() && chars[i + 1] == U'\n');
        if (chars[i] == U'\n') Check(i > 0 && chars[i - 1] == U'\r');
    }
    bool ascii = true;
    for (char b : bytes)
        ascii = ascii && static_cast<unsigned char>(b) < 0x80 && b != '\r' && b != '\n';
    if (ascii) Check(chars == std::u32string(bytes.begin(), bytes.end()));

    // A large file is cut into pieces; the first byte's low bit asks for one, made of the
    // input repeated.
    if (size > 0 && (data[0] & 1) && !chars.empty()) {
        std::u32string big;
        while (big.size() <= kImportWholeLimit)
            big += chars;
        file.chars = std::move(big);
    }
    const std::u32string_view all = file.chars;
    const std::vector<std::size_t> lengths = PieceLengths(all, U'\n');
    std::size_t at = 0;
    for (std::size_t length : lengths) {
        Check(length > 0 && length <= kImportPieceLength);
        const std::u32string_view piece = all.substr(at, length);
        if (at + length < all.size()) {
            const bool windowHasBreak =
                all.substr(at, kImportPieceLength).find(U'\n') != std::u32string_view::npos;
            Check(!windowHasBreak || piece.back() == U'\n');
        }
        at += length;
    }
    Check(at == all.size());
    const std::vector<std::string> notes = ImportPieces(file);
    Check(notes.size() == (all.size() <= kImportWholeLimit ? 1 : lengths.size()));
    return 0;
}
