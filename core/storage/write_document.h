// The common writer: the whole document, the Outbox or one class, as a single file,
// a plain-text export, a rich-text export or an exploded folder.
#pragma once

#include "core/model/filekind.h"
#include "core/model/session.h"

#include <string>
#include <string_view>

namespace tessary {

// The kind of output is chosen by the target's extension (OutputKindOf).
// Writes the document (or the Outbox, or class 1..4 when classNumber > 0) to target.
// Failures are reported through the session's UiPort and leave session.SaveFailed set.
// With `flushToDisk`, a single file is flushed to the disk before it is closed, and a
// failure there fails the write.
bool WriteDocument(Session& session, const std::string& target, bool outbox, int classNumber,
                   bool flushToDisk = false);

} // namespace tessary
