// Whole notes through the clipboard (cut, copy and the three pastes of the grid) and
// filing text into the document: the clipboard or an editor's selection as the first note
// of a category found or created by name, or saved as a text file.
//
// The clipboard is reached through the session's UiPort, whose texts are UTF-8; note text
// is Windows-1252, or RTF where the clipboard brought rich text or characters the code
// page cannot hold (kept as \uN, never turned into "?"). Text longer than a note can hold
// is refused before anything changes.
#pragma once

#include "core/organise/gridedit.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// The most characters a note (and a paste into one) may hold.
inline constexpr std::size_t kMaxNoteChars = 65536;
inline constexpr std::string_view kClipboardTooLong =
    "There is too much text (>64K) on the clipboard to paste into a note.";

// Characters (code points) of UTF-8 text.
std::size_t Utf8Chars(std::string_view utf8);

// How many characters the clipboard holds: its text, or the plain text of its rich text
// when it offers rich text alone.
std::size_t ClipboardChars(UiPort& ui);

// Text from outside the document (UTF-8) as note text: every line break as CR LF;
// Windows-1252 when the code page holds every character, else RTF that keeps them.
std::string NoteTextFromUtf8(std::string_view utf8);

// What the clipboard gives a note: its rich text when it offers some, else its text as
// NoteTextFromUtf8 makes it. Empty when it holds neither.
std::string ClipboardNoteText(UiPort& ui);

// Puts a note's text on the clipboard: its plain text, and the RTF itself for a rich note.
void PutNoteOnClipboard(UiPort& ui, std::string_view noteText);

// "&Copy": the note at `at` goes to the clipboard and is remembered with its option line
// (NoteClipboardText, NoteClipboardOptions), so that pasting it gives its marks back.
GridRefresh NoteCopy(Session& session, Cell at);
// "Cu&t": as copy, then the note and its option line are blanked (the row stays); a
// broadcaster leaves the broadcaster list.
GridRefresh NoteCut(Session& session, Cell at);
// "&Paste (overwrite)": the clipboard replaces the note at `at` (the category grows to it
// when needed). When the result is the note cut or copied before, its option line comes
// back (without the scratchpad's mark); a broadcaster ID it carries moves to the pasted
// note. Any other text leaves the note without options. Text over kMaxNoteChars is
// refused with kClipboardTooLong.
GridRefresh NotePasteOverwrite(Session& session, Cell at);
// "Paste (&insert)": an empty note is inserted at `at` and the clipboard pasted over it;
// only for a row within the category and a category that is not full. A refusal leaves
// the category as it was.
GridRefresh NotePasteInsert(Session& session, Cell at);
// Whether "Paste (&append)" may add `clipboardChars` characters to an editor holding
// `editorChars`.
bool CanAppendToNote(std::size_t editorChars, std::size_t clipboardChars);

// The enabled and checked states of the note commands as the "&Note" menu and the
// grid's pop-up menu open, for the current cell and an editor of `editorChars`.
struct NoteMenuState {
    bool cellValid = false;
    bool cut = false; // and copy
    bool pasteOverwrite = false;
    bool pasteInsert = false;
    bool pasteAppend = false;
};
NoteMenuState NoteMenuStateOf(Session& session, std::size_t editorChars);

// Files a note text as the first note of the named category (AddNoteToCategory), after
// refusing text over kMaxNoteChars with `tooLong`.
bool FileNoteText(Session& session, std::string_view name, std::string_view noteText,
                  std::string_view tooLong = kClipboardTooLong);

// The chooser " Add to category" over the names of the categories in use, sorted; the
// chosen name (Windows-1252), nothing when cancelled or when no category is in use.
std::optional<std::string> ChooseCategoryName(Session& session);

// The notification area's clipboard commands. Each takes the clipboard's text; those
// that file it return whether a note was added.
bool ClipboardToNotes(Session& session);
// "Add clipboard to an &existing category": the chooser, then the clipboard into the
// chosen category, which becomes the last-used one.
bool ClipboardToChosenCategory(Session& session);
// "Add clipboard to a &new category": a name asked for ("Name Category"); an existing
// category of that name receives the note.
bool ClipboardToNewCategory(Session& session);
// The last-used category; nothing happens without one.
bool ClipboardToLastUsed(Session& session);
// "Save clipboard as &textfile".
bool SaveClipboardAsTextFile(Session& session);

} // namespace tessary
