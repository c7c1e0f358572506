// The small shared operations that nearly every command calls.
#pragma once

#include "core/model/session.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// The plain text of any note (Windows-1252): rich text is converted, plain text is
// returned as it is. maxChars > 0 cuts the result.
std::string MakePlain(std::string_view text, std::size_t maxChars = 0);
// The plain text of any note as the user sees it, in UTF-8: like MakePlain, but the
// characters Windows-1252 cannot hold (kept in rich text as Unicode) stay. maxBytes > 0
// cuts the result, never inside a character.
std::string MakeDisplayPlain(std::string_view text, std::size_t maxBytes = 0);
// How often MakePlain ran (shown in the debug messages).
std::uint64_t MakePlainCallCount();

// Records a change of the document and applies the autosave mode.
void MarkDocumentChanged(Session& session);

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

// Lists every broadcasting note in BroadcasterList (categories and rows from the last to
// the first) and clears BroadcasterListChanged.
void RebuildBroadcasterList(Session& session);
// After a document was read: the broadcaster list, and the co-editor marks an earlier
// session left removed, in the same one pass over the option lines.
void PrepareOptionLinesAfterOpen(Session& session);

// The entry of BroadcasterList with this ID, or null.
const Entry* FindBroadcaster(const TessaryDocument& doc, std::string_view id);
// The note that note (c, r) receives: its broadcaster's cell, when the broadcaster list
// (rebuilt first when flagged as changed) knows the ID and that cell holds a note.
std::optional<Cell> ReceivedFrom(Session& session, int c, int r);

// Puts a text at the top of the named category, creating the category when needed.
bool AddNoteToCategory(Session& session, std::string_view name, std::string_view text);

// Replaces every note and name by its plain text, except linked notes. Asks first;
// false when the user declined.
bool PlaintextifyTessary(Session& session);

// Sizes the grid after a read: `lastCategory` is the last category read (0 = none).
void SizeGridAfterRead(Session& session, int lastCategory);

// Case-insensitive order of list-box sorting over Windows-1252 text.
bool ListTextLess(std::string_view a, std::string_view b);

} // namespace tessary
