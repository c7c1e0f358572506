// The entries of the two navigator lists, and the order they are sorted in.
#pragma once

#include "core/model/session.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// An entry of a navigator list: a sort key or a blank, and its integer tag.
struct ListEntry {
    std::string text;
    std::int32_t tag = 0;
    friend bool operator==(const ListEntry&, const ListEntry&) = default;
};

// The grid navigator's entries for the GridChooser filter in session.view.
std::vector<ListEntry> RefillGridBox(Session& session);
// Whether cell (c, r) passes GridChooser filter `index`.
bool PassesGridFilter(Session& session, int index, int c, int r);

// The editor navigator's entries for the EditorChooser selection; empty for the
// scratchpad (index 6), which shows the scratchpad editor instead of a list.
std::vector<ListEntry> RefillEditorBox(Session& session);

// Case-insensitive order of list-box sorting over Windows-1252 text.
bool ListTextLess(std::string_view a, std::string_view b);

} // namespace tessary
