// The counts added up over notes: a category's word total (cached in the tag of its
// name), its plain-text length, and the document count panel.
#pragma once

#include "core/model/session.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tessary {

// The plain text of note (c, r) as the counts see it: a linked note's file text, rich
// text converted. Empty for a cell that does not exist.
std::string CountedNoteText(const TessaryDocument& doc, int c, int r);

// Sum of CountWords over the plain texts of the notes of category c; 0 without notes.
// A sum beyond the range of int stops at its largest value.
int CategoryWordTotal(Session& session, int c);
// The cached total in the tag of the category's entry 0, computed and stored when 0.
int CachedCategoryWordTotal(Session& session, int c);
// Stores a freshly computed total (after a note of the category changed) and returns it.
int RefreshCategoryWordTotal(Session& session, int c);
// Marks every cached total as not computed (after the counting method changed, or after
// notes moved between categories).
void ClearCategoryWordTotals(TessaryDocument& doc);

// One note of category c changed from `before` to `after` (its contents as the counts see
// them, NoteContent): when `kept` (the category's sums from before the change) were good
// for the category as it is now, they take the difference and stay good, so that a
// change to notes spread over many categories does not count all of them again.
void KeepSumsAcrossNoteChange(TessaryDocument& doc, int c, const CategorySums& kept,
                              std::string_view before, std::string_view after);

// The characters of plain text of the notes of category c.
std::int64_t CategoryPlainLength(Session& session, int c);

// The document count panel for TessaryCountFmt ("±1 word", "0 notes", " " when off).
// Visits every note of columns 1 .. the grid's last column. The rich notes are read from
// the session's plain texts (PlainTextsOf), which the count fills, on two threads for a
// large document: the first count after opening converts them once for the count, Find
// Notes and the grid alike.
std::string TessaryCountCaption(Session& session);

} // namespace tessary
