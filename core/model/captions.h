// The texts that show the counts: badges of grid cells and headers, goal bars, the
// editor's count and selection panels and the line:column panel. Texts are
// Windows-1252 (they hold "±", byte 0xB1).
#pragma once

#include "core/model/session.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tessary {

// The badge of a count against a goal in words mode with goals preferred:
// " G-±20 words " (goal not reached), " G+±20 words ", " ±0 words " (no goal).
std::string GoalBadge(std::int64_t count, std::int64_t goal);
// True when the badge is drawn in inverted colours (the goal is not reached yet).
bool BadgeInverted(std::string_view badge);

// The count badge of a grid cell for GridCountFmt (0 off, 1 words, 2 characters); empty
// for none. `plain` is the text the cell shows, `count` the word count that is held
// against `goal` when goals are preferred (for a receiving header cell: the category's
// cached total; for a note: CountWords of `plain`).
std::string CellCountBadge(const Session& session, std::string_view plain, std::int64_t count,
                           std::int64_t goal);
// The badge of a note cell for GridCountFmt (0 off, 1 words, 2 characters); empty for
// none. `plain` is the note's plain text, `goal` its word goal.
std::string NoteCountBadge(const Session& session, std::string_view plain, std::int32_t goal);
// The badge of category c's header cell for CatCountFmt (0 off, 1 words, 2 characters,
// 3 notes); empty for a category without entries. Fills the category total cache in
// words mode. A header that receives a broadcaster's text keeps its CellCountBadge.
std::string HeaderCountBadge(Session& session, int c);

// A goal progress bar `width` pixels wide: shown only when count and goal are both
// non-zero; a reached goal fills the whole bar, else `fill` pixels are done (rounded to
// the nearest integer, halves to even).
struct GoalProgress {
    bool shown = false;
    bool reached = false;
    int fill = 0;
};
GoalProgress GoalProgressBar(std::int64_t count, std::int64_t goal, int width);

// The editor count panel for EditorCountFmt, from what the editor reports: its plain
// text, its length as the control counts it (line breaks included) and its line count.
std::string EditorCountCaption(const Session& session, std::string_view plainText,
                               std::int64_t length, int lineCount);

// The editor status line while a selection exists:
// " 12 characters/20 words (±10) in selection"; the length is capped at the text length.
std::string SelectionCountText(const Session& session, std::int64_t selLength,
                               std::int64_t textLength, std::string_view selectedPlain);
// The caret of a selection: its end when it was made forwards from `anchor`, else its
// start.
int SelectionCaret(int selStart, int selLength, int anchor);
// Columns a paragraph's first line is indented by: 12 / fontSize x 10 x indentPoints / 72,
// rounded to the nearest integer (halves to even); 0 for a font size that is not positive.
int IndentCols(double fontSize, int paragraphIndentPoints);
// The 1-based column of `position` on the editor line `line` (0-based) that starts at
// `lineStart`; the first line, and a line after a carriage return, add `indentCols`.
int CaretColumn(int position, int line, int lineStart, bool afterCarriageReturn, int indentCols);
// The line:column panel: "12:7", or "12:?" when the paragraph is not left-aligned.
std::string LineColumnCaption(int line, int column, bool leftAligned);

// Click cycling of a count mode 0 -> 1 -> 2 -> 3 -> 0 (any other value -> 0).
int NextCountMode(int mode);

} // namespace tessary
