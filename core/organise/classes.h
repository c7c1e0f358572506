// The four classes: user-named sets of notes across the categories. Classifying notes, the
// class views of the navigator (core/model/navigator), moving a class to one category,
// building a class image (SynchroNote copies of a class gathered at one place) and
// writing a class as a document of its own.
//
// The commands ask through the session's UiPort, change the document, tell derived.h,
// mark the document changed and return what the window has to show. Before calling one
// the window stores the editor's unsaved edits.
#pragma once

#include "core/organise/gridedit.h"

#include <vector>

namespace tessary {

// Shift+F1 .. Shift+F4 and "Declassify" (class 0) on the block of columns left..right and
// rows top..bottom: a note of class k loses it, any other note takes k; "Declassify"
// (k = 0) unclasses every one. An unclassed note keeps the tag with class 0. Rows a
// category does not have are left alone.
GridRefresh ClassifySelection(Session& session, int left, int top, int right, int bottom, int k);

// The grid navigator's "Classify Selected" / "Classify All": each entry's note takes class
// k (0 removes it); an entry for a whole category (row 0) classifies all its notes.
GridRefresh ClassifyEntries(Session& session, const std::vector<CellRef>& entries, int k);

// "Transfer Class": every note of class k moves to the top of a category chosen from a
// list, in reading order. The other categories keep empty notes where the notes were; the
// target keeps no gaps.
GridRefresh TransferClass(Session& session, int k);

// "Create Class Image Here from...": copies of every note of class k (except broadcasters
// and receivers) are inserted at `at`, each copy in a SynchroNote group with its original
// and without the class.
GridRefresh CreateClassImage(Session& session, int k, Cell at);

// "Export Class": asks for a file name and writes the notes of class k there; the name's
// extension chooses the kind (.tyx, .txt, .rtf, .tye). True when written.
bool ExportClass(Session& session, int k);

} // namespace tessary
