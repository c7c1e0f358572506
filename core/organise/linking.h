// Linking a note to a text file, so that it mirrors the file, and unlinking it again.
#pragma once

#include "core/model/session.h"

#include <string>

namespace tessary {

// Makes note (c, r) (r >= 1; made when missing) mirror the file at `path`: the note takes the
// file's text, read at once. A note that holds text asks "The note`s text will be replaced
// by the file`s.\r\nLink anyway?" (OK/Cancel) first. A file that cannot be read is reported
// with the system's reason and changes nothing. True when the note was linked.
bool LinkNoteToFile(Session& session, int c, int r, const std::string& path);

// Ends the link of note (c, r): the note keeps the file's text as its own (read again when
// the file changed) and the file is left alone. False when the note was not linked.
bool UnlinkNote(Session& session, int c, int r);

} // namespace tessary
