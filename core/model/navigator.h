// The entries of the two navigator lists, and the order they are sorted in.
#pragma once

#include "core/model/session.h"

#include <cstdint>
#include <optional>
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

// How many characters of a note's plain text sort the grid navigator's list.
inline constexpr std::size_t kSortKeyChars = 64;

// The tags of the grid navigator's entries for the GridChooser filter in session.view,
// in list order: the scan order, or by the notes' first kSortKeyChars plain characters
// when GridBoxSorted is on. The scan reads option lines and notes in place; only the Big
// Notes view converts rich text, and only notes long enough to qualify.
std::vector<std::int32_t> GridBoxTags(Session& session);
// The same entries with their sort keys (a blank when the list is not sorted).
std::vector<ListEntry> RefillGridBox(Session& session);
// Whether cell (c, r) passes GridChooser filter `index`; false for a cell that holds no
// note or name.
bool PassesGridFilter(Session& session, int index, int c, int r);

// How grid navigator entry `tag` reads (UTF-8), for the view and the ShowCatsInGridBox
// setting in the session: " " + the note's first line, with "category:" before it in the
// note views when the setting is on; in the Receiving Notes view "category:row " and the
// broadcaster's text, or "(broken link)".
std::string GridEntryText(Session& session, std::int32_t tag);
// Whether the entry is drawn bold: a whole category in any view but Categories.
bool GridEntryBold(const Session& session, std::int32_t tag);

// Where a click on grid navigator entry `tag` goes: its cell (row 1 for a whole
// category), and what the editor's column-change flag becomes for the view (nothing:
// it stays as it is).
struct GridJump {
    int category = 1;
    int row = 1;
    std::optional<bool> columnChange;
    friend bool operator==(const GridJump&, const GridJump&) = default;
};
GridJump GridBoxJump(const Session& session, std::int32_t tag);

// The editor navigator's entries for the EditorChooser selection; empty for the
// scratchpad (index 6), which shows the scratchpad editor instead of a list.
std::vector<ListEntry> RefillEditorBox(Session& session);

// How entry `item` of the editor navigator reads (Windows-1252) on the pages whose
// entries come from the document: boilerplate, specials, keywords and the notes of the
// current category. The editor's own lines (the first two pages) are the window's.
std::string EditorEntryText(Session& session, int item, const ListEntry& entry);

// Case-insensitive order of list-box sorting over Windows-1252 text.
bool ListTextLess(std::string_view a, std::string_view b);

} // namespace tessary
