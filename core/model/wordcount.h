// Counting the words of a plain text, and showing a count. Texts are Windows-1252.
#pragma once

#include "core/model/session.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tessary {

// WordCountMethod values.
constexpr int kPrintersRule = 0;   // ten words per printed line (any value but 1)
constexpr int kSpaceTabReturn = 1; // runs of characters other than tab, CR, LF and blank

// "Printer's Rule" (0) and "Space-Tab-Return" (1). Printer's Rule estimates ten words
// per printed line: a paragraph's first line breaks at 60 columns and later lines at
// 65, each backwards to the last blank; a last line counts when it is long enough.
int CountWords(std::string_view plainText, int method);
// CountWords with the session's WordCountMethod.
int CountWords(const Session& session, std::string_view plainText);

// The number with the locale's thousands separator and no decimals ("12,345",
// "-1,234").
std::string FormatCount(std::int64_t n);
// The separator FormatCount uses (Windows-1252, "," until set; may be empty); the window
// program sets it from the user's locale.
void SetCountGroupSeparator(std::string separator);

} // namespace tessary
