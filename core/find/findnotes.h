// Find Notes: searching the text of every note of the document, or of the categories in
// the search scope, for one term or (bounded) for several that must all occur. The found
// marks are the integer tags of the notes' entries; the grid shows them and the grid
// navigator's "Found Notes" view lists them.
#pragma once

#include "core/model/cellref.h"
#include "core/model/session.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// The grid navigator's view of found notes.
inline constexpr int kFoundNotesView = 3;

// What the find window says about a search. Texts are UTF-8, as typed: they may hold
// characters that Windows-1252 cannot hold, which only notes in rich text can contain.
struct FindRequest {
    std::string text;
    bool matchCase = false;
    bool wholeWords = false;
    bool bounded = false; // the text is a comma-separated list of terms
    bool useLineBreakSubstitute = false;
    std::string lineBreakSubstitute = "!"; // one character
    // Threads for Find Notes: 0 lets the size of the document and the machine choose.
    // The result is the same with any number.
    int threads = 0;
};

// The text with every line-break substitute replaced by CR LF, when it is in use.
std::string ConvertFindText(const FindRequest& request, std::string_view text);

// Comma-separated text split into its terms: commas and blanks (and other characters
// up to the space) separate them; a term in double quotes may hold both (a doubled
// quote inside stands for one). An empty place between two commas is an empty term.
std::vector<std::string> SplitTerms(std::string_view text);

enum class FindNotesOutcome { Found, TermNotFound, Interrupted };

struct FindNotesResult {
    FindNotesOutcome outcome = FindNotesOutcome::Found;
    std::vector<std::string> terms; // in search order (UTF-8)
    std::string failedTerm;         // the term that had no hit or was being searched
    std::vector<CellRef> found;     // the Found Notes list, in its order
    std::string status;             // for the find window's status line (UTF-8)
    bool alert = false;             // shown as an alert rather than a normal message
};

// Runs Find Notes: over every category, or with `scopeOnly` over the categories whose
// row-0 option line holds "[SC]". Switches the grid navigator to its found-notes view.
// Linked notes are read from their files first when these changed.
FindNotesResult FindNotes(Session& session, const FindRequest& request, bool scopeOnly);

// The notes whose found mark is set, categories 1.. last column, rows 1.. last.
std::vector<CellRef> FoundNotesList(const Session& session);

// Puts exactly the chosen categories into the search scope (and the others out of it),
// the choice of the "Find In..." dialog.
void SetFindScope(Session& session, const std::vector<int>& chosen);

} // namespace tessary
