// The one way to tell that notes changed. What is derived from the notes and kept beside
// them (the per-category count sums, the category's cached word total in the tag of its
// name, the notes' plain texts) is forgotten here, and the session's observers are told, so that
// what they keep (the grid's paint cache, the navigator lists) is forgotten too. The plain-text
// memo of the counts is keyed by the rich text itself and needs no telling.
//
// Every change of a note's text or option line, of a category's notes or of the whole
// document calls one of these after the change. A document that keeps an undo history
// checks here that the change was recorded first (core/model/history.h): a change
// without a record clears the history rather than let an undo put back the wrong notes.
#pragma once

#include "core/model/session.h"

namespace tessary {

// Note (c, r) changed its text or option line.
void NoteChanged(Session& session, int c, int r);
// Note (c, r) changed its text, and the caller brings the category's cached word total
// up to date itself (the editor's store adjusts it by the difference).
void NoteChangedKeepingTotal(Session& session, int c, int r);
// Category c changed as a whole: notes inserted, removed or moved, its name changed.
void CategoryChanged(Session& session, int c);
// Categories first..last changed places as wholes: each moved with its notes, option lines
// and count sums, so what was counted stays true; whatever shows them is told.
void CategoriesMoved(Session& session, int first, int last);
// Everything may have changed: a document was read or closed, or the counting method
// changed.
void DocumentReplaced(Session& session);

} // namespace tessary
