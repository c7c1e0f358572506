/*
 * Parses the answer to a word-goal prompt and applies it. Both public commands go through
 * SetGoalCommand, which asks through the UiPort, parses the answer with ParseGoalAnswer and stores
 * it with SetWordGoal. Row 0 of a category holds the category goal, and rows 1 and up hold note
 * goals.
 */
#include "core/model/goals.h"

#include "core/model/options.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace tessary {

namespace {

bool SetGoalCommand(Session& session, std::string_view title, std::string_view prompt,
                    bool categories) {
    std::optional<std::string> answer = session.ui.InputBox(title, prompt, "");
    // A cancelled, empty or unparsable answer sets nothing.
    if (!answer || answer->empty()) return false;
    const std::optional<GoalAnswer> parsed = ParseGoalAnswer(*answer);
    if (!parsed) return false;
    TessaryDocument& doc = session.doc;
    const int col = session.view.CurrentCol;
    bool set = false;
    if (categories) {
        const int last = std::min(session.LastColumn(), kMaxCategories);
        if (parsed->forAll) {
            // With "all", every column up to the last one gets a goal, whether it is in use or
            // not.
            for (int c = 1; c <= last; ++c)
                SetWordGoal(doc, c, 0, parsed->goal);
            set = last >= 1;
        } else if (col >= 1 && col <= kMaxCategories) {
            SetWordGoal(doc, col, 0, parsed->goal);
            set = true;
        }
    } else if (col >= 1 && col <= kMaxCategories) {
        const int entries = static_cast<int>(doc.CategoryNotes[col].size());
        if (parsed->forAll) {
            for (int r = 1; r < entries; ++r)
                SetWordGoal(doc, col, r, parsed->goal);
            set = entries > 1;
        } else {
            // A position past the category's last note has no note to hold a goal.
            const int row = session.view.CurrentRow;
            // Row 0 passes this check, and it is the same cell the category goal uses.
            if (row >= 0 && row < entries) {
                SetWordGoal(doc, col, row, parsed->goal);
                set = true;
            }
        }
    }
    if (set) {
        session.Notify([](DocumentObserver& o) { o.GridChanged(); });
        doc.DocumentChanged = true;
    }
    return set;
}

} // namespace

std::optional<GoalAnswer> ParseGoalAnswer(std::string_view answer) {
    std::size_t i = 0;
    while (i < answer.size() && answer[i] == ' ')
        ++i;
    const std::size_t signAt = i;
    bool negative = false;
    // A '+' is accepted and ignored.
    if (i < answer.size() && (answer[i] == '-' || answer[i] == '+')) negative = answer[i++] == '-';
    const std::size_t digitsAt = i;
    std::int64_t value = 0;
    for (; i < answer.size() && answer[i] >= '0' && answer[i] <= '9'; ++i) {
        value = value * 10 + (answer[i] - '0');
        // A goal beyond the 32-bit field is not a number the command can store.
        if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    }
    // A sign without digits is not part of a number: "-A" is not "A".
    if (i == digitsAt) i = signAt;
    // Minus zero passes, so "-0" gives goal 0; "+A" fails like "-A".
    if (negative && value > 0) return std::nullopt;
    GoalAnswer parsed;
    parsed.goal = static_cast<std::int32_t>(value);
    // Leading spaces are skipped, so "  250" parses, and an answer of spaces only gives goal 0 for
    // the current cell.
    if (i == answer.size()) return parsed;
    // Only the first character after the digits is checked, so "250all" still means all.
    if (answer[i] == 'A' || answer[i] == 'a') {
        parsed.forAll = true;
        return parsed;
    }
    return std::nullopt;
}

bool SetCategoryWordGoal(Session& session) {
    return SetGoalCommand(session, "Set Category Word Goal",
                          "End # with A to set for all categories.", true);
}

bool SetNoteWordGoal(Session& session) {
    return SetGoalCommand(session, "Set Note Word Goal",
                          "End # with A to set for all notes in cat.", false);
}

} // namespace tessary
