// The Outbox: the working set of notes (and whole categories) the user marked so that one
// command acts on all of them. Membership is the "[S]" tag of a cell's option line (the
// primitives IsOutboxed, AddToOutbox and RemoveFromOutbox live with the other option-line
// accessors in core/model/options.h); on row 0 it marks the category as a unit. A unit mark
// and marks on single notes of the same category exclude each other.
//
// Each command asks through the session's UiPort, changes the document, tells the derived
// data through NoteChanged/CategoryChanged and returns what the window has to show. Before
// calling one the window stores the editor's unsaved edits.
#pragma once

#include "core/organise/gridedit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// Whether any cell of categories 1..1000, row 0 included, is in the Outbox.
bool OutboxNotEmpty(const TessaryDocument& doc);

// Toggles the membership of note `at` (a note of a category in the Outbox as a unit is
// refused with a message).
GridRefresh ToggleNoteOutbox(Session& session, Cell at);

// Toggles category c as a unit. Adding it removes the marks of its single notes, after
// asking when there are any.
GridRefresh ToggleCategoryOutbox(Session& session, int c);
// Adds or removes every note (rows 1..) of category c.
GridRefresh AddCategoryNotesToOutbox(Session& session, int c);
GridRefresh RemoveCategoryNotesFromOutbox(Session& session, int c);

// Adds the notes the grid navigator lists (each entry's cell) to the Outbox. With several
// entries selected, those; otherwise asks "Just the one?": Yes adds the selected entry,
// No every entry, Cancel nothing. Notes of a category in the Outbox as a unit stay out.
GridRefresh NavigatorToOutbox(Session& session, const std::vector<CellRef>& entries,
                              const std::vector<CellRef>& selected);

// "Add Selected to Outbox" and "Add All to Outbox" of the grid navigator's menu: adds
// the entries' cells (a category entry as a unit), from the last entry to the first.
// Entries of a category in the Outbox as a unit are skipped, and the user is told.
GridRefresh AddNavigatorEntriesToOutbox(Session& session, const std::vector<CellRef>& entries);

// Combines the outboxed cells, in reading order and with a centred "#" between two, into
// the note at `at` (a category in the Outbox as a unit gives its name). The result is
// always rich text; a result longer than a note can be is refused. The Outbox stays.
GridRefresh CombineOutboxHere(Session& session, Cell at);

// Duplicates (`move` false) or moves the outboxed notes to `at`: they are inserted in
// reading order (lower category first, upper row first) above the note at `at`. Asks
// what the settings OutboxOnDupe, DupesOnDupe and OutboxOnMove leave open, and whether
// the notes of categories in the Outbox as a unit are taken. A category that would pass
// its row limit is refused before anything changes. Records the target's name as the
// last-used category.
GridRefresh PlaceOutboxHere(Session& session, Cell at, bool move);

// Moves the Outbox to row 1 of a category chosen from a list, of a new category named by
// the user, or of the last-used category. With nothing in the Outbox the current note is
// taken alone.
GridRefresh TransferOutboxToChosen(Session& session);
GridRefresh TransferOutboxToNew(Session& session);
GridRefresh TransferOutboxToLastUsed(Session& session);

// Records the category the last transfer or filing went to (Windows-1252) and tells the
// observers, whose menus show it.
void SetLastUsedCategory(Session& session, std::string_view name);
// The captions that follow the last-used category, UTF-8 for the menus.
struct LastUsedCaptions {
    std::string toLast;          // "to " + name, "to ..." without one
    std::string clipboardToLast; // "Add clipboard to &last-used (" + name + ")"
    std::string padSaveToLast;   // "Save " + toLast
    std::string transferToLast;  // "Transfer Outbox " + toLast
    bool enabled = false;        // the items work only while there is a name
};
LastUsedCaptions LastUsedCategoryCaptions(const Session& session);

// The colour chooser the colouring command opens; nullopt when cancelled.
class OutboxColourChooser {
public:
    virtual ~OutboxColourChooser() = default;
    virtual std::optional<std::int32_t> ChooseColour(bool background) = 0;
};
// Sets the background (`background` true) or the text colour (0x00BBGGRR, picked with
// `chooser`) of every outboxed note; a note without colours of its own starts from the
// normal ones.
GridRefresh ColorizeOutbox(Session& session, bool background, OutboxColourChooser& chooser);
// Removes the own colours of every outboxed note.
GridRefresh ResetOutboxColors(Session& session);
// Sets the class (1..4; 0 removes it) of every outboxed note.
GridRefresh ClassifyOutbox(Session& session, int classNumber);
// Empties the Outbox (unit marks included) after asking.
GridRefresh ClearOutbox(Session& session);
// Blanks every outboxed note after a warning; the rows stay, unit marks are untouched.
GridRefresh DestroyOutbox(Session& session);

} // namespace tessary
