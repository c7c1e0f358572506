// The note the co-editor is bound to. The bound note carries "[CoEditor]" with the
// CellRef it had when it was bound, so that the binding can find it again after rows or
// categories moved: the co-editor looks for it whenever the document is marked changed
// (DocumentObserver::DocumentMarkedChanged), which every reshaping command does.
#pragma once

#include "core/model/cellref.h"
#include "core/model/session.h"

#include <optional>
#include <string>

namespace tessary {

// Where the note bound as `bound` is now.
struct CoEditedPlace {
    enum Kind {
        Unmoved, // still at `bound`
        Moved,   // now at `now`
        Gone,    // no note carries the mark any more: it was removed
    } kind = Unmoved;
    CellRef now = 0;
};
// Looks at `bound` first, then at every note, categories from the first and rows from
// the first, for a "[CoEditor]" section holding `bound`.
CoEditedPlace FindCoEditedNote(Session& session, CellRef bound);

// Moves the mark: removes "[CoEditor]" from `previous` (when it is a note) and writes it,
// holding `note`'s own CellRef, into `note` (0: none). Marks are not changes of the
// document: it is not marked changed, and reading a document removes them.
void MarkCoEditedNote(Session& session, CellRef previous, CellRef note);

// The cell whose text an editor bound to `note` shows and stores into: the broadcaster
// of a receiver whose broadcaster exists, else the note itself.
Cell CoEditedSource(Session& session, CellRef note);

// The text of an entry of the co-editor's lists (UTF-8): `entry` is a category's name
// (row 0) or a note, `number` the category number or the row number shown. A receiver
// shows " N»", a tab and its broadcaster's text ("»broken connection" when that is
// missing), a broadcaster "§N:", any other " N:", then a tab and at most 128 characters
// of the text on one line, each line break shown as "¶".
std::string CoEditorEntryText(Session& session, CellRef entry, int number);

} // namespace tessary
