// What a file is taken to be, by its extension (letter case ignored).
#pragma once

#include <string_view>

namespace tessary {

// A document (.tyx), an exploded document's index (.tye), a rich-text export (.rtf), and
// anything else a plain-text export.
enum class OutputKind { Tyx = 1, Text = 2, Rtf = 3, Exploded = 4 };

OutputKind OutputKindOf(std::string_view path);

// Whether the kind is one of the two document formats (.tyx or .tye).
constexpr bool IsDocumentKind(OutputKind kind) {
    return kind == OutputKind::Tyx || kind == OutputKind::Exploded;
}

} // namespace tessary
