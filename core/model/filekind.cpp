/*
 * Maps a path to an output kind by its extension, ignoring ASCII case; a path not ending in .tyx,
 * .rtf or .tye counts as plain text.
 */
#include "core/model/filekind.h"

#include "core/base/ascii.h"

namespace tessary {

OutputKind OutputKindOf(std::string_view path) {
    if (EndsWithIgnoringAsciiCase(path, ".tyx")) return OutputKind::Tyx;
    if (EndsWithIgnoringAsciiCase(path, ".rtf")) return OutputKind::Rtf;
    if (EndsWithIgnoringAsciiCase(path, ".tye")) return OutputKind::Exploded;
    return OutputKind::Text;
}

} // namespace tessary
