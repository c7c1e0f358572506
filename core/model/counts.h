// Counting words, characters, notes and lines, and the texts that show the counts and
// the word-count goals. Texts are Windows-1252 (they hold "±", byte 0xB1).
#pragma once

#include "core/model/session.h"

#include <cstdint>
#include <optional>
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

// The plain text of note (c, r) as the counts see it: a linked note's file text, rich
// text converted. Empty for a cell that does not exist.
std::string CountedNoteText(const TessaryDocument& doc, int c, int r);

// Sum of CountWords over the plain texts of the notes of category c; 0 without notes.
// A sum beyond the range of int stops at its largest value.
int CategoryWordTotal(Session& session, int c);
// The cached total in the tag of the category's entry 0, computed and stored when 0.
int CachedCategoryWordTotal(Session& session, int c);
// Stores a freshly computed total (after a note of the category changed) and returns it.
int RefreshCategoryWordTotal(Session& session, int c);
// Marks every cached total as not computed (after the counting method changed, or after
// notes moved between categories).
void ClearCategoryWordTotals(TessaryDocument& doc);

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

// The document count panel for TessaryCountFmt ("±1 word", "0 notes", " " when off).
// Visits every note of columns 1 .. the grid's last column. What the counts learn of a
// rich text (its plain length and words) is remembered by the text's content, per
// thread, so only the first count after a rich note changed converts it again.
std::string TessaryCountCaption(Session& session);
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

// The answer to a goal input box: a goal for the current category or cell, or one for
// all of them, or nothing. "250" one; "250a"/"250A" all (what follows the letter does
// not matter); "A" all with goal 0; a negative number, one beyond 32 bits, or any other
// character after the number ("250 a", "x") nothing.
struct GoalAnswer {
    bool forAll = false;
    std::int32_t goal = 0;
    friend bool operator==(const GoalAnswer&, const GoalAnswer&) = default;
};
std::optional<GoalAnswer> ParseGoalAnswer(std::string_view answer);

// The two goal commands ("Set Word Count Goal" for the category, "&Set Word Count Goal"
// for the note); ask through the UiPort, set the goals and return true when anything
// was set. Setting marks the document changed and repaints the grid. A note goal is set
// only on a cell that exists.
bool SetCategoryWordGoal(Session& session);
bool SetNoteWordGoal(Session& session);

// Click cycling of a count mode 0 -> 1 -> 2 -> 3 -> 0 (any other value -> 0).
int NextCountMode(int mode);

} // namespace tessary
