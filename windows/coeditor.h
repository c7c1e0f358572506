// The co-editor: a second editor window on any note of the document. The user picks a
// category and a note from two lists; edits are stored into that note with "< Save"
// (through the same store as the main editor: linked files, broadcasters, SynchroNotes)
// or dropped with "Cancel".
//
// The bound note carries "[CoEditor]" (coediting.h), so that the binding follows the
// note when rows or categories move: whenever the document is marked changed, the
// co-editor looks for its note and, when it moved, binds to its new place.
//
// Two editors never hold one note with different unsaved text: while the main editor
// shows the note the co-editor is on (the same note, or the broadcaster both show), the
// co-editor's text is read-only. Before either editor loads that note the other one's
// unsaved edits are stored, so both show the stored text; when the main editor moves
// on, the co-editor loads the note again and may be edited.
#pragma once

#include "core/model/observer.h"
#include "core/model/session.h"
#include "editor/noteeditor.h"
#include "windows/auxwindow.h"

#include <QPointer>

class QComboBox;
class QFrame;
class QPushButton;

namespace tessary {

class EditorCommands;

class TCoEditor : public AuxWindow, public CoEditorPort, public DocumentObserver {
    Q_OBJECT
public:
    // `main` is the main window's note editor, whose binding stores and loads for the
    // co-editor too; `commands` are the editor commands the format buttons call.
    TCoEditor(Session& session, NoteEditor& main, EditorCommands& commands, QWidget* parent);
    ~TCoEditor() override;

    Editor& editor() const { return *editor_; }
    QComboBox& catBox() const { return *catBox_; }
    QComboBox& noteListBox() const { return *noteListBox_; }
    // The bound note; 0 when none.
    CellRef bound() const { return editor_->tag() > 0 ? editor_->tag() : 0; }

    // "Co-Editor" in the View menu: shows the window (filling the category list first)
    // or closes it; closing stores nothing.
    void CoEditor1Click();
    // The user chose an entry of a list.
    void CatBoxChange(int index);
    void NoteListBoxChange(int index);
    void CoEditorSaveClick();
    void CoEditorCancelClick();

    // CoEditorPort.
    void EnableSaveCancel(bool enabled) override;
    CellRef SelectedNote() override;
    void NoteBound() override;

    // DocumentObserver.
    void DocumentMarkedChanged() override;
    void DocumentReplaced() override;

signals:
    // A double click on the top or bottom bar: the window asks to lie over the grid.
    void placeOverGridRequested();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillCatBox();
    void FillNoteListBox(int c);
    // Loads the note of `ref` (or its broadcaster's text) into the editor; binds it when
    // `bind` is set (a user's choice), else the first change binds it.
    void Load(CellRef ref, bool bind);
    // Follows the note to where it moved, or lets it go when it was removed.
    void Follow();
    // The main editor loaded a note, or stored one: the rule of the two editors.
    void MainEditorLoaded();
    void MainEditorStored(Cell written);
    // Stores the co-editor's text into its note; the binding stays.
    void StoreOwn();
    // Read-only while the main editor shows the co-editor's note.
    void UpdateReadOnly();
    Cell Source() const;
    void Unbind();
    void SetListsEnabled(bool enabled);
    void RefreshListTexts();

    Session& session_;
    NoteEditor& main_;
    EditorCommands& commands_;
    ScopedObservation observation_;
    QPointer<NoteEditor> mainAlive_; // the main editor may go first
    Editor* editor_ = nullptr;
    QFrame* topPanel_ = nullptr;
    QFrame* panel2_ = nullptr;
    QComboBox* catBox_ = nullptr;
    QComboBox* noteListBox_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    // The note whose text the editor shows, bound or not (0: none).
    CellRef loaded_ = 0;
    bool filling_ = false;
    bool following_ = false;
    bool shownBefore_ = false;
    bool keepOnShow_ = false;
    bool storingOwn_ = false;
};

} // namespace tessary
