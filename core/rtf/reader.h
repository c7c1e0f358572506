// Reading RTF into rich text.
#pragma once

#include "core/rtf/richtext.h"

#include <string_view>

namespace tessary::rtf {

// Reads a whole document, as a rich-edit control loads it: a paragraph mark at the very end
// closes the last paragraph rather than starting an empty one. Never fails; what cannot be
// understood is skipped.
RichText ReadRtf(std::string_view rtf);

// Reads RTF that is to be inserted into other text: every paragraph mark is kept, and the
// last paragraph is open (it joins the text after the insertion point).
RichText ReadRtfFragment(std::string_view rtf);

} // namespace tessary::rtf
