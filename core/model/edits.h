// Changes of the document that many commands share: marking it changed, adding a note
// to a named category, removing all formatting, sizing the grid after a read.
#pragma once

#include "core/model/session.h"

#include <string_view>

namespace tessary {

// Records a change of the document and applies the autosave mode.
void MarkDocumentChanged(Session& session);

// Puts a text at the top of the named category, creating the category when needed.
bool AddNoteToCategory(Session& session, std::string_view name, std::string_view text);

// Replaces every note and name by its plain text, except linked notes and notes holding
// characters that plain Windows-1252 text cannot hold (they stay rich text, and a
// message says how many). Asks first; false when the user declined.
bool PlaintextifyTessary(Session& session);

// Sizes the grid after a read: `lastCategory` is the last category read (0 = none).
void SizeGridAfterRead(Session& session, int lastCategory);

} // namespace tessary
