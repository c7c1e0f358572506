// The main window's note editor: the Editor control bound to the document. It loads
// the grid's current note, stores edits back (rich text or plain, linked files,
// broadcasters and SynchroNotes through NoteBinding), keeps the label above it and the
// background, and serves the editor scratchpad and the co-editor's control with the same
// load, store and change handling.
//
// The main window embeds it, implements NoteEditorHost and calls:
//   SelectNote(c, r)     when a cell becomes current (it loads the note);
//   StoreIfModified()    before the current cell changes, before saving, file commands
//                        and transfers (StoreEditor() stores unconditionally);
//   ShowLinkedWriteProblem(), and UpdateEditorStatus when selectionChangedFlag() is set,
//                        at idle moments.
#pragma once

#include "core/editor/notebinding.h"
#include "core/model/session.h"
#include "editor/editor.h"

#include <QFont>
#include <QString>

#include <optional>

class QFontMetrics;

namespace tessary {

// What the co-editor window does when its control changes (its window implements it).
class CoEditorPort {
public:
    virtual ~CoEditorPort() = default;
    // Enables CoEditorSave and CoEditorCancel (button-text colour), or disables and
    // greys them.
    virtual void EnableSaveCancel(bool enabled) = 0;
    // The CellRef of the selected entry of NoteListBox; 0 when none is selected.
    virtual CellRef SelectedNote() = 0;
    // The control was bound to its note: the co-editor learns it, CatBox and
    // NoteListBox are disabled.
    virtual void NoteBound() = 0;
};

// What the note editor asks of the window around it (the main window implements it).
class NoteEditorHost {
public:
    virtual ~NoteEditorHost() = default;
    // The note preview in the preview window: false, and nothing shown, when that window
    // does not exist. Caption and text are both empty for a cell outside the document.
    virtual bool ShowInPreviewWindow(const QString& caption, const QString& text) = 0;
    // The note preview in the preview area of the grid navigator.
    virtual void ShowInNavigatorPreview(const QString& text) = 0;
    // The grid tip label: its text (to be fitted with FitTipText) and boldness.
    virtual void ShowGridTip(const QString& tip, bool bold) = 0;
    // The main window's title, shown for a cell outside the document.
    virtual QString DocumentTitle() = 0;
    // A new note was loaded while the editor navigator shows "Found Lines": the find
    // window's "Find &Lines" runs again when the window exists and is visible.
    virtual void RerunFindLines() = 0;
    // The middle button in an editor: the "Editorial Colors" palette for that editor.
    virtual void ShowEditorialColors(Editor& e) = 0;
};

// Shortens a grid tip from its end until it is narrower than the label less 10 pixels.
QString FitTipText(const QString& tip, const QFontMetrics& metrics, int labelWidth);

class NoteEditor : public Editor, public EditorPort {
    Q_OBJECT
public:
    NoteEditor(Session& session, NoteEditorHost& host, QWidget* parent = nullptr);
    ~NoteEditor() override;

    Session& session() { return session_; }
    NoteBinding& binding() { return binding_; }

    // The editor scratchpad: same change handling and background as this editor.
    void setScratchpad(Editor* scratchpad);
    Editor* scratchpad() const { return scratchpad_; }
    // The co-editor's control, bound to a note through its tag; it takes the standard
    // editor font. `port` (not owned) is its window.
    void setCoEditor(Editor* coEditor, CoEditorPort& port);
    Editor* coEditor() const { return coEditor_; }

    // Binding. SelectNote makes the grid's current cell the editor's note (SelectNote(c,
    // r) first makes (c, r) current); with `load` false the control is loaded later
    // (loadPending()).
    void SelectNote(bool load = true);
    void SelectNote(int c, int r, bool load = true);
    // The grid's current cell holds no note: the editor is emptied and bound to it.
    void BindEmptyCell();
    // Loads EditorNoteText into this editor.
    void LoadEditor();
    // Loads CoEditorNoteText into the co-editor's control; `colourCell` is the note
    // whose colours its background takes.
    void LoadEditor(Editor& e, Cell colourCell);
    // Stores this editor into EditorCell, or another control into the note of its tag.
    void StoreEditor();
    void StoreEditor(Editor& e);
    // StoreEditor when the modified flag is set; true when it stored.
    bool StoreIfModified();
    void ResetEditor(Editor& e);
    void ApplyParagraphIndent(Editor& e, bool whole);

    Cell editorCell() const { return session_.view.EditorCell; }
    // The label above the editor.
    QString caption() const;
    bool loadPending() const { return binding_.EditorLoadPending; }
    // Set by the grid and navigators when the new current cell lies in another column.
    void setColumnChanged(bool changed) { columnChanged_ = changed; }
    // EditorEnter and EditorSelectionChange set it; UpdateEditorStatus clears it.
    bool selectionChangedFlag() const { return selectionChanged_; }
    void clearSelectionChangedFlag() { selectionChanged_ = false; }
    // A double click happened in an editor since the last style toggle took it.
    bool takeDoubleClicked();

    // The editor navigator shows the lists again (after the boilerplate or keywords
    // changed).
    void RefillEditorBox();
    // The caret into "[CursorPosn]" of EditorCell.
    void SaveCaretPosition();
    // "&Discard All Changes" on the active editor (none: nothing happens).
    void UndoAllChanges(Editor* e);
    // At an idle moment: shows the last failed write-through of a linked note, once.
    void ShowLinkedWriteProblem();
    // The preview of the cell under the pointer or just chosen.
    void ShowNotePreview(int c, int r);

    // The standard editor font and the format new text takes, from the settings.
    rtf::CharFormat StandardFormat() const;
    QFont StandardFont() const;
    // The editor background for a note: its own background colour, or NormalBackground
    // when it has no colours of its own.
    QColor NoteBackground(Cell cell) const;

    // EditorPort.
    bool HasUnsavedEdits() override { return isModified(); }
    using Editor::LineCount;
    using Editor::SelLength;
    using Editor::SelStart;
    int SelStart() override { return Editor::SelStart(); }
    int SelLength() override { return Editor::SelLength(); }
    void SetSelection(int start, int length) override { Editor::SetSelection(start, length); }
    void SaveSnapshot() override;
    void RestoreSnapshot() override;
    int LineCount() override { return Editor::LineCount(); }

signals:
    void captionChanged(const QString& caption);
    void noteLoaded();
    void noteStored(tessary::Cell written);

private:
    void EditorChangeOf(Editor& e);
    void CoEditorChange(Editor& e);
    void Connect(Editor& e);
    void ShowCaption();

    Session& session_;
    NoteBinding binding_;
    NoteEditorHost& host_;
    CoEditorPort* coEditorPort_ = nullptr; // set with coEditor_
    Editor* scratchpad_ = nullptr;
    Editor* coEditor_ = nullptr;
    bool columnChanged_ = false;
    bool selectionChanged_ = false;
    bool doubleClicked_ = false;
    struct Snapshot {
        bool taken = false;
        bool ownCell = true;
        bool modified = false;
    } snapshot_;
};

} // namespace tessary
