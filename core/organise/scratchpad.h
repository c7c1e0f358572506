// The TessaryPad's side of the document: filing its text as a new note, the one note it
// filed last (marked "[PadNote]") and rewriting that note, and the texts of its count
// panel and status line. The window (windows/trayscratchpad) holds the text and asks
// these.
#pragma once

#include "core/model/session.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// The most characters the scratchpad holds.
inline constexpr std::size_t kPadMaxChars = 65536;

// Files the pad's text (UTF-8) as the first note of the named category. On success the
// new note becomes the only one marked as the pad's note; on failure "Failed to add
// TrayPad to %s!" names the category.
bool FilePadText(Session& session, std::string_view name, std::string_view padUtf8);

// Removes the pad's mark from every note.
void ClearPadNotes(Session& session);
// The note marked as the pad's (categories from the first, rows from the first; the last
// one found wins).
std::optional<Cell> FindPadNote(Session& session);

// "Rewrite Save": the pad's note takes the pad's text; without one the text is filed to
// "Notes" as a new note. Marks the document changed either way.
enum class RewriteOutcome { Rewritten, Filed, Failed };
RewriteOutcome RewritePadNote(Session& session, std::string_view padUtf8);

// The count panel: mode 1 words ("±" + count + " words"), 2 characters (" chars"), 3 lines
// (" lines", " line" for exactly one). Numbers with the thousands separator; UTF-8.
std::string PadCountText(int mode, std::int64_t words, std::int64_t chars, std::int64_t lines);
// The next mode a click on the panel gives: 1, 2, 3, 1.
int NextPadCountMode(int mode);

// The status line's forms, longest first; the window shows the first that fits. Without
// a selection: free characters and clipboard size; with one, its characters and words.
// UTF-8.
std::vector<std::string> PadStatusTexts(std::size_t textChars, std::size_t clipboardChars);
std::vector<std::string> PadSelectionTexts(std::size_t selectedChars, std::int64_t words);

// Whether a paste of `clipboardChars` over `selectedChars` fits into a pad of `textChars`;
// "Too much text to paste: overflow would occur." when it does not.
bool PadPasteFits(std::size_t textChars, std::size_t clipboardChars, std::size_t selectedChars);

// The notification area's menu as it opens. `padChars` is the pad's plain text length and
// `padEndsWithLineFeed` whether it ends with one.
struct TrayMenuState {
    bool appendLineBreak = false; // CR LF goes onto the pad's end first
    bool saveClipboard = false;
    bool fileClipboard = false; // to Notes, to an existing and to a new category
    bool fileToLastUsed = false;
    bool appendClipboard = false; // to the pad
};
TrayMenuState TrayMenuStateOf(const Session& session, std::size_t padChars,
                              bool padEndsWithLineFeed, std::size_t clipboardChars);

} // namespace tessary
