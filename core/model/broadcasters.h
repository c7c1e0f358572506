// Broadcasting notes: the list of broadcasters, and which note a receiver shows.
#pragma once

#include "core/model/session.h"

#include <optional>
#include <string_view>

namespace tessary {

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

} // namespace tessary
