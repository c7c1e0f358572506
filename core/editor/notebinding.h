// Moving note text between the document and an editor, without any window: what a
// store writes (rich text or plain), where it goes (a receiver writes into its
// broadcaster, a SynchroNote copies its text to its group, a linked note writes through
// to its file), and how a linked note is read back from its file.
#pragma once

#include "core/model/navigation.h"
#include "core/model/session.h"
#include "core/rtf/richtext.h"

#include <string>
#include <string_view>

namespace tessary {

// What the windows do when the binding changed the document.
class BindingView {
public:
    virtual ~BindingView() = default;
    // Repaints one grid cell; row 0 is the category's header.
    virtual void RepaintCell(int c, int r) = 0;
    // Repaints a whole grid column.
    virtual void RepaintColumn(int c) = 0;
    // The grid's row count rose (session.view.GridRowCount): recompute the row layout.
    virtual void GridRowsGrown() = 0;
    // Rebuilds the editor navigator's list.
    virtual void RefillEditorBox() = 0;
    // The tray scratchpad's pad note was overwritten and lost its mark: its status line
    // shows "Rewrite Save will create a new note." in red.
    virtual void PadNoteDetached() = 0;
};

// The editor navigator's "Notes in this category" page.
constexpr int kEditorBoxNotesInCategory = Index(EditorPage::NotesInCategory);

// Whether cell (c, r) exists: a category 1..1000 with an entry r (0 is its name).
bool NoteExists(const TessaryDocument& doc, int c, int r);

// A linked note's file name: its stored string up to the first code 1 (all of it when
// there is none).
std::string GetLinkedFileName(const TessaryDocument& doc, int c, int r);

// Re-reads a linked note's file: its lines, each followed by CR LF. Stores file name,
// code 1 and that text as the note and records the file's time in "[Linked]". A file
// that cannot be read leaves the note as it is and gives "\"<name>\"\r\nis unreadable".
std::string RefreshLinkedNote(Session& session, int c, int r, const std::string& fileName);

// A linked note holding edits its file has not taken ("[LinkedUnsaved]") whose file changed
// outside: asks which to keep. Yes keeps the note's text and writes it to the file; No
// takes the file's text; Cancel (also the default) keeps both, the edits as a new note at
// the end of the category. Returns the note's text afterwards.
std::string ResolveLinkedConflict(Session& session, int c, int r);

// The text of a note (empty for a cell that does not exist). A linked note gives its
// file's text, re-read first when the file changed since it was last read. With `plain`
// the result is the plain text.
std::string GetNoteText(Session& session, int c, int r, bool plain = false);

// Makes sure category c has a note at row r: appends empty notes (with option lines of
// one blank), names a nameless category "Untitled <c>", raises the grid's row count.
// Adds the trace lines "EC:1" ... "EC:8" to the debug messages.
// `view`, when there is one, is told what to repaint.
void EnsureCell(Session& session, int c, int r, BindingView* view = nullptr);

// Note text for characters: Windows-1252 when it holds them all, else RTF of the plain
// text, which keeps every character (\uN).
std::string NoteTextOfChars(std::u32string_view chars);
// The same for a text file's bytes (text::DecodeTextFileBytes): a linked note's file, a
// file loaded into an editor.
std::string NoteTextOfTextFile(std::string_view bytes);

// What a linked note's file receives for a note text: the text itself, except that a rich
// text holding characters Windows-1252 cannot hold is written as its plain text in UTF-8
// (which the reader recognises), so that the file keeps them.
std::string LinkedFileText(std::string_view noteText);

// The text a store writes for an editor's content. Styled content (see
// RichText::HasPlainAttributes) is written as RTF unless formatting is forbidden; plain
// content as its plain text with CR LF line breaks; empty content as the empty text.
// Content that holds a character Windows-1252 cannot hold is always written as RTF, which
// keeps it as \uN: with formatting forbidden, as RTF of the plain text in one format.
std::string NoteTextForContent(const rtf::RichText& content, bool forbidFormatting);

// The state of the editor binding that the main window keeps, and the store itself.
class NoteBinding {
public:
    explicit NoteBinding(Session& session) : session_(session) {}

    Session& session() { return session_; }
    // What shows the binding's changes; none in a session without windows.
    void setView(BindingView* view) { view_ = view; }
    BindingView* view() const { return view_; }

    // The note text as last loaded into the main editor and into the co-editor.
    std::string EditorNoteText;
    std::string CoEditorNoteText;
    // The cell whose text the editor shows: EditorCell, or the broadcaster it receives.
    Cell EditorSource{1, 1};
    // The label above the editor (Windows-1252).
    std::string EditorCaption;
    // A cell became current without loading the editor.
    bool EditorLoadPending = false;
    // The last failed write-through of a linked note, shown once and then emptied.
    std::string LinkedWriteProblem;

    // Binds the editor to the grid's current cell: EditorCell, EditorNoteText (a
    // receiver shows its broadcaster's text) and EditorCaption. Loading the control is
    // up to the caller; with `load` false EditorLoadPending is set.
    void SelectNote(bool load);
    // Binds the editor to the grid's current cell when that holds no note: there is
    // nothing to load; the label names the category and the row, or is empty for a
    // category without entries.
    void BindEmptyCell();

    // Stores a text taken from an editor into `target`: makes sure the cell exists,
    // writes into the broadcaster when the target receives one, else into the target and
    // its SynchroNote group; then updates the counts and marks the document changed,
    // also when nothing had to be written. Returns the cell that was written or would
    // have been (the broadcaster for a receiver).
    Cell Store(Cell target, const std::string& newText);

    // The write rule for one cell: a pad note loses its mark, a linked note writes its
    // file (setting "[LinkedUnsaved]" and LinkedWriteProblem when that fails) and keeps
    // its file name in front of the text.
    void Write(int c, int r, std::string_view text);

    // The caption of a cell as the label above the editor shows it.
    std::string CaptionOf(Cell source, bool ownCell);

private:
    // Adjusts the category's cached word total for a note whose plain text changed
    // from `oldPlain` to the note's current text; a total not computed yet stays so.
    void AdjustCategoryTotal(int c, int r, const std::string& oldPlain);
    // Writes into a cell with the word total, option lines and display kept in step.
    void WriteAndAccount(int c, int r, std::string_view text);
    bool CellExists(int c, int r) const;

    Session& session_;
    BindingView* view_ = nullptr;
};

// What the note preview shows for the cell under the pointer or just chosen, in
// Windows-1252 or, for showing, in UTF-8 with every character of the note kept. Labels
// show text as it is: ampersands are not doubled.
enum class PreviewText { Win1252, Utf8 };
struct NotePreview {
    bool inDocument = false; // c >= 1 and r within the category
    std::string caption;     // of the preview window: " <category>:<row>"
    std::string text;        // "[<file>] " for a linked note, then the plain text
    std::string tip;         // the grid tip label, before it is shortened to fit
    bool tipBold = false;    // a header (row 0) or a cell outside the document
};
// `documentTitle` is the main window's title, shown for a cell outside the document (in
// the encoding asked for).
NotePreview MakeNotePreview(Session& session, int c, int r, std::string_view documentTitle,
                            PreviewText encoding = PreviewText::Win1252);

} // namespace tessary
