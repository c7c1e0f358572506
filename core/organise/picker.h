// The picker: a list of cells shown in a modal chooser. The "&Pop" menu's items fill it
// with the notes or categories of one kind and jump to the chosen one; other commands
// fill it to let the user choose a cell, and the editors' insert keys choose texts.
#pragma once

#include "core/model/navigator.h"
#include "core/model/session.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// The entries (Windows-1252 text, CellRef tag) and whether the chooser sorts them.
struct PickList {
    std::vector<ListEntry> entries;
    bool sorted = false;
};

// Adds cell (c, r): its plain text on one line (256 characters, high characters kept,
// ampersands doubled), tagged with the cell.
void AddPickEntry(Session& session, PickList& list, int c, int r);

// The items of the "&Pop" menu, in menu order.
enum class PopKind {
    Categories,
    Bookmarks,
    Outbox,
    FoundNotes,
    Broadcasters,
    Receivers,
    SynchroNotes
};
inline constexpr std::array<std::string_view, 7> kPopCaptions = {
    "Categories",   "Bookmarks", "Outbox",      "Found Notes",
    "Broadcasters", "Receivers", "SynchroNotes"};

// The picker's entries for a "&Pop" item over categories 1 to the grid's last column:
// every category in use (sorted), every bookmarked category and note (sorted), the Outbox
// (a whole category as its row 0), the found notes, the broadcasters, the receivers and
// the SynchroNotes.
PickList PopEntries(Session& session, PopKind kind);

// Lets the user choose one entry, captioned `caption`: "Nothing to show!" for an empty
// list. A caption beginning with "Trans" preselects the last-used transfer category. The
// chosen entry's tag, or -1 when nothing was chosen; the list is emptied in every case.
CellRef PickCell(Session& session, PickList& list, std::string_view caption);
// Whether a cell chosen under `caption` is jumped to: unless the caption begins with a
// blank.
bool PickJumps(std::string_view caption);

// Lets the user choose any number of `list`'s texts (Windows-1252) under the caption
// "Insert " + what: the chosen ones joined by blanks and trimmed, empty when cancelled.
std::string PickTexts(Session& session, std::string_view what, const StringList& list);

} // namespace tessary
