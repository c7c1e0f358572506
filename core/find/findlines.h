// Find Lines: the lines of the note editor that hold one or more terms. The list goes
// into the document's found-lines list, which the editor navigator's "Found Lines" page
// shows, each entry a 0-based line number formatted "%6d".
#pragma once

#include "core/find/findnotes.h"
#include "core/model/session.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessary {

struct FindLinesResult {
    std::vector<std::string> terms; // in search order (UTF-8)
    bool wholeWords = false;        // the options the lines were found with
    bool matchCase = false;
    std::string status; // for the find window's status line
};

// Finds the lines of `editorText` (the note editor's plain text, Windows-1252 with CR LF
// between lines) that hold the find text, or with `bounded` any of its terms; fills
// doc.FoundLines, turns the editor navigator to its Found Lines page and tells the
// navigators.
FindLinesResult FindLines(Session& session, std::string_view editorText,
                          const FindRequest& request);

} // namespace tessary
