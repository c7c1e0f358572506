// The document's two snippet lists: boilerplate (longer passages, in the order added) and
// keywords (single words or tags, kept sorted). Filled from notes and editor selections,
// loaded into editors as text.
#pragma once

#include "core/model/session.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// The word at a caret within its line, for "to .keywords" with nothing selected: from just
// after the nearest space before the caret (or the line's start) up to the first character
// from the caret on that is not a letter or digit. So in "foo-bar" a caret within foo gives
// foo, and one within bar gives foo-bar.
struct TextSpan {
    std::size_t start = 0;
    std::size_t length = 0;
};
TextSpan WordAtCaret(std::u32string_view line, std::size_t caret);

// Letters and digits as the word rule sees them.
bool IsWordLetter(char32_t ch);

// The keyword entry for a text taken from an editor (Windows-1252): blanks trimmed at both
// ends, "~" in front when it begins with a letter or digit. Empty when nothing but blanks
// was taken.
std::string KeywordEntry(std::string_view taken);

// Adds to the keyword list at its sorted place.
void AddKeyword(Session& session, std::string entry);
// Adds to the end of the boilerplate list, without blanks and line breaks at its end.
// Nothing is added for a text of only blanks.
void AddBoilerplate(Session& session, std::string_view text);

// Replaces a list by the lines of a note's text (its plain text), after "Really replace
// entire .boilerplate?" / "Really replace entire .keywords file?" is answered Yes.
bool ReplaceListByNote(Session& session, bool keywords, std::string_view noteText);

// The text an editor takes when a list is loaded into it: the entries, each followed by CR
// LF. An editor that is not empty asks "Really replace with .boilerplate?" / "Really
// replace with .keywords?" first; nullopt when it was not answered Yes.
std::optional<std::string> ListForEditor(Session& session, bool keywords, bool editorEmpty);

} // namespace tessary
