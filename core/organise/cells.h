// Reshaping the grid: inserting and removing blank notes, inserting, deleting and naming
// categories, putting categories or the notes of one category into a new order, editing
// all category names or the row labels as text, the thumbtack and the bookmark.
//
// Each command asks through the session's UiPort (or the dialog it is given), changes the
// document, tells the derived data through derived.h, marks the document changed and
// returns what the window has to show. Before calling one the window stores the editor's
// unsaved edits. A refused or cancelled command changes nothing.
#pragma once

#include "core/organise/gridedit.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

class TextListDialog;

// The placeholder the rearrange dialog shows for a category not in use (UTF-8).
inline constexpr std::string_view kUnusedEntry = "\xC2\xAB"
                                                 "unused"
                                                 "\xC2\xBB";

// ---- The rearrange dialog ----

// What the rearrange dialog shows: one line per entry (UTF-8), in the present order.
struct OrderRequest {
    std::string caption;
    std::vector<std::string> items;
    std::vector<bool> unused; // entries "A-Z" keeps at the bottom
};

// The dialog that lets the user put entries into a new order. Returns the new order as
// indices into `items` (a permutation), or nothing when cancelled.
class OrderDialog {
public:
    virtual ~OrderDialog() = default;
    virtual std::optional<std::vector<int>> Rearrange(const OrderRequest& request) = 0;
};

// The dialog's buttons on a list of entries, each entry standing for its index into the
// request's items. `selected` are positions in `order`, kept in ascending order.
struct OrderState {
    std::vector<int> order;
    std::vector<int> selected;
};
// Up: the selected entries, as one block in their order, go to one above the first of
// them (the top stays the top). Down: one below where the first of them was.
OrderState MoveSelectedUp(const OrderState& state);
OrderState MoveSelectedDown(const OrderState& state);
// "A-Z": sorted by text, ignoring case, unused entries last; equal texts keep their order.
std::vector<int> SortedAZ(const std::vector<int>& order, const OrderRequest& request);
// Whether `order` is a permutation of 0 .. count - 1.
bool IsPermutation(const std::vector<int>& order, std::size_t count);

// ---- The commands ----

// "Insert Blank Notes": asks "How many?" and inserts that many empty notes at `at`; the
// notes from there move down. A category that ends above `at` is padded first.
GridRefresh InsertBlankNotes(Session& session, Cell at);
// "Remove Blank Notes": removes every empty note of category c; the current row becomes 1.
GridRefresh RemoveBlankNotes(Session& session, int c);

// The "&Category" menu's captions: the insert item (with Shift held: several at once)
// and the delete item ("&Destroy" while the category holds notes).
std::string InsertCategoryCaption(bool multiple);
std::string DeleteCategoryCaption(const TessaryDocument& doc, int c);

// Inserts one empty category at column c (`multiple`: asks how many), moving c and the
// categories right of it one place right into the highest free slot below 1000.
GridRefresh InsertCategory(Session& session, int c, bool multiple);
// Deletes category c (asking first when it holds notes); the categories right of it move
// one place left, and the thumbtack with them.
GridRefresh DeleteCategory(Session& session, int c);
// "&Name Category": asks for the name of category c.
GridRefresh NameCategory(Session& session, int c);

// The categories of columns 1 .. the last grid column, or the notes of category c, in the
// order the dialog returns. Notes keep their option lines; the thumbtack follows its note.
GridRefresh RearrangeCategories(Session& session, OrderDialog& dialog);
GridRefresh RearrangeNotes(Session& session, int c, OrderDialog& dialog);

// "Edit Row Labels": the labels as text; "~end~" is removed from what comes back.
GridRefresh EditRowLabels(Session& session, TextListDialog& dialog);
// "Edit Category Names": the names of the categories in use, one a line, in column order;
// a missing or empty line gives an "Untitled" name stamped with `now`, extra lines new
// categories after the last one in use.
GridRefresh EditCategoryNames(Session& session, TextListDialog& dialog, std::time_t now);
// The stamp of an "Untitled" name: "hh:nn:ss AM/PM, dd mmm yyyy" in local time.
std::string UntitledStamp(std::time_t now);

// "&Pin Note" and "Go To &Pinned"; the caption of the latter (UTF-8), and whether it works.
GridRefresh PinNote(Session& session, Cell at);
GridRefresh GoToPinned(Session& session);
std::string GoToPinnedCaption(const TessaryDocument& doc);
bool HasPin(const TessaryDocument& doc);

// "&Bookmark": toggles the bookmark of the note at `at`.
GridRefresh ToggleBookmark(Session& session, Cell at);

} // namespace tessary
