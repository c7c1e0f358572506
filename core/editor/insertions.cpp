/*
 * Checks and builds editor insertions against kEditorMaxChars. MayInsert refuses what would
 * overflow or an unconfirmed replacement, ParseNumberRange reads a start and an end from the
 * user's answer, and NumberListLines turns that range into numbered lines until the editor would
 * be full.
 */
#include "core/editor/insertions.h"

#include "core/model/options.h"

namespace tessary {

bool MayInsert(Session& session, InsertionKind kind, int length, int selected, int inserted) {
    // Worked in 64 bits; length 65530, selected 0 and inserted 10 give an excess of 4.
    const std::int64_t excess = std::int64_t{length} - selected + inserted - kEditorMaxChars;
    if (excess > 0) {
        const char* what =
            kind == InsertionKind::Boilerplate ? "Selected boilerplate text is too large by "
            : kind == InsertionKind::Keyword   ? "Selected keyword text is too large by "
                                               : "Inserted text would be too large by ";
        session.ui.Message(what + std::to_string(excess) + " characters!");
        return false;
    }
    if (selected > 0 && session.ui.Confirm("Replace selection?", Buttons::YesNo) != Answer::Yes)
        return false;
    return true;
}

NumberRange ParseNumberRange(std::string_view answer) {
    NumberRange range;
    range.start = ParseLeadingInt(answer);
    std::size_t i = 0;
    while (i < answer.size() && (answer[i] == ' ' || answer[i] == '\t'))
        ++i;
    // Blanks, a sign and the digits of the first number are passed over, so "5-9" stops at '-' and
    // the end is read from "9"; "5" alone leaves the end at 0.
    if (i < answer.size() && (answer[i] == '-' || answer[i] == '+')) ++i;
    while (i < answer.size() && answer[i] >= '0' && answer[i] <= '9')
        ++i;
    // The character that ends the number is passed over.
    if (i < answer.size()) range.end = ParseLeadingInt(answer.substr(i + 1));
    return range;
}

std::string NumberListLines(NumberRange range, int length, int selected) {
    std::string lines;
    std::int64_t size = std::int64_t{length} - selected;
    const std::int64_t step = range.start >= range.end ? -1 : 1;
    for (std::int64_t n = range.start;; n += step) {
        const std::string line = std::to_string(n) + ".\n";
        // The paragraph mark counts one character, as the editor counts it.
        const auto cost = static_cast<std::int64_t>(line.size());
        // With 65532 characters kept, "1.\n" brings 65535 and "2.\n" would pass the limit, so one
        // line results.
        if (size + cost > kEditorMaxChars) break;
        lines += line;
        size += cost;
        if (n == range.end) break;
    }
    return lines;
}

} // namespace tessary
