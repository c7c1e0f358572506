// The plain text of a note, as the counts, the lists and the exports see it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessary {

// The plain text of any note (Windows-1252): rich text is converted, plain text is
// returned as it is. maxChars > 0 cuts the result.
std::string MakePlain(std::string_view text, std::size_t maxChars = 0);
// The plain text of any note as the user sees it, in UTF-8: like MakePlain, but the
// characters Windows-1252 cannot hold (kept in rich text as Unicode) stay. maxBytes > 0
// cuts the result, never inside a character.
std::string MakeDisplayPlain(std::string_view text, std::size_t maxBytes = 0);
// How often MakePlain ran (shown in the debug messages).
std::uint64_t MakePlainCallCount();

} // namespace tessary
