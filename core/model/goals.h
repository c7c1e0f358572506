// Word-count goals: reading the answer to a goal question, and the two goal commands.
#pragma once

#include "core/model/session.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tessary {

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

} // namespace tessary
