/*
 * Builds the count captions as Windows-1252 strings from counts that the caller or CountWords
 * supplies, with the settings' format numbers choosing what each one shows. Badges carry a "±"
 * byte and leading and trailing spaces; the goal badge puts the sign of count minus goal after a
 * G, and BadgeInverted keys on that minus. The editor helpers turn caret and selection values into
 * displayed columns and texts.
 */
#include "core/model/captions.h"

#include "core/model/options.h"
#include "core/model/sums.h"
#include "core/model/wordcount.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessary {

namespace {

constexpr const char* kPlusMinus = "\xb1";

int ClampToInt(std::int64_t n) {
    return static_cast<int>(std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

std::string WordsBadge(std::int64_t count) {
    return std::string(" ") + kPlusMinus + FormatCount(count) + " words ";
}

std::string CharsBadge(std::int64_t length) {
    return " " + FormatCount(length) + " chars ";
}

} // namespace

std::string GoalBadge(std::int64_t count, std::int64_t goal) {
    std::string badge = FormatCount(count - goal) + " words ";
    // When the formatted difference starts with '-', as for count 80 and goal 100, the badge
    // becomes " G-±20 words "; a goal of 0 drops the G and leaves the plain count.
    if (badge.front() == '-') return std::string(" G-") + kPlusMinus + badge.substr(1);
    return (goal != 0 ? std::string(" G+") : std::string(" ")) + kPlusMinus + badge;
}

bool BadgeInverted(std::string_view badge) {
    return badge.find('-') != std::string_view::npos;
}

std::string CellCountBadge(const Session& session, std::string_view plain, std::int64_t count,
                           std::int64_t goal) {
    switch (session.settings.GridCountFmt) {
    case 1: {
        // With goals preferred, the caller's count is used and plain is not counted; otherwise the
        // passed count is ignored, and zero words give no badge.
        if (session.settings.VMPreferGoals) return GoalBadge(count, goal);
        const int words = CountWords(session, plain);
        return words > 0 ? WordsBadge(words) : std::string();
    }
    case 2:
        // Each byte is one Windows-1252 character, so the byte size is the character count.
        return plain.empty() ? std::string() : CharsBadge(static_cast<std::int64_t>(plain.size()));
    default:
        return {};
    }
}

std::string NoteCountBadge(const Session& session, std::string_view plain, std::int32_t goal) {
    const int mode = session.settings.GridCountFmt;
    if (mode != 1 && mode != 2) return {};
    // Words are counted once; CellCountBadge only counts again without goals preferred.
    const std::int64_t count = mode == 1 ? CountWords(session, plain) : 0;
    return CellCountBadge(session, plain, count, goal);
}

std::string HeaderCountBadge(Session& session, int c) {
    TessaryDocument& doc = session.doc;
    if (!doc.InUse(c)) return {};
    switch (session.settings.CatCountFmt) {
    case 1: {
        const int total = CachedCategoryWordTotal(session, c);
        if (session.settings.VMPreferGoals) return GoalBadge(total, GetWordGoal(doc, c, 0));
        return total != 0 ? WordsBadge(total) : std::string();
    }
    case 2: {
        const std::int64_t length = CategoryPlainLength(session, c);
        // Unlike a cell, a category of zero characters still gets a badge.
        return CharsBadge(length);
    }
    case 3: {
        const int notes = doc.RowCount(c);
        // " 1 note " but " 2 notes ": the trailing space takes the place of the s.
        return " " + FormatCount(notes) + " note" + (notes == 1 ? " " : "s ");
    }
    default:
        return {};
    }
}

GoalProgress GoalProgressBar(std::int64_t count, std::int64_t goal, int width) {
    GoalProgress bar;
    if (count == 0 || goal == 0) return bar;
    bar.shown = true;
    if (count >= goal) {
        bar.reached = true;
        bar.fill = width;
        return bar;
    }
    // std::nearbyint rounds halves to even in the default rounding mode.
    const double done = static_cast<double>(count) / static_cast<double>(goal) * width;
    bar.fill = static_cast<int>(std::nearbyint(done));
    return bar;
}

std::string EditorCountCaption(const Session& session, std::string_view plainText,
                               std::int64_t length, int lineCount) {
    switch (session.settings.EditorCountFmt) {
    case 1:
        return kPlusMinus + FormatCount(CountWords(session, plainText)) + " words ";
    case 2:
        return FormatCount(length) + " chars ";
    case 3:
        return FormatCount(lineCount) + (lineCount == 1 ? " line " : " lines ");
    default:
        return " ";
    }
}

std::string SelectionCountText(const Session& session, std::int64_t selLength,
                               std::int64_t textLength, std::string_view selectedPlain) {
    const std::int64_t shown = std::min(selLength, textLength);
    return " " + std::to_string(shown) + " characters/" +
           std::to_string(CountWords(session, selectedPlain)) + " words (" + kPlusMinus +
           "10) in selection";
}

int SelectionCaret(int selStart, int selLength, int anchor) {
    return selStart == anchor ? selStart + selLength : selStart;
}

int IndentCols(double fontSize, int paragraphIndentPoints) {
    // The negated test makes a NaN size give 0 as well.
    if (!(fontSize > 0)) return 0;
    // A 12-point font with a 36-point indent gives 12 / 12 x 10 x 36 / 72 = 5 columns; clamping
    // before rounding keeps the conversion to an integer in range.
    const double cols = 12.0 / fontSize * 10.0 * paragraphIndentPoints / 72.0;
    return ClampToInt(static_cast<std::int64_t>(std::nearbyint(std::clamp(
        cols, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())))));
}

int CaretColumn(int position, int line, int lineStart, bool afterCarriageReturn, int indentCols) {
    int column = position - lineStart + 1;
    // Position 15 on a line starting at 10 is column 6, and then the indent is added.
    if (line == 0 || afterCarriageReturn) column += indentCols;
    return column;
}

std::string LineColumnCaption(int line, int column, bool leftAligned) {
    return FormatCount(static_cast<std::int64_t>(line) + 1) +
           (leftAligned ? ":" + std::to_string(column) : std::string(":?"));
}

int NextCountMode(int mode) {
    return mode >= 0 && mode < 3 ? mode + 1 : 0;
}

} // namespace tessary
