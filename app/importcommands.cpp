/*
 * Each command is a free function that takes the session, the main editor, the grid input or the
 * editor commands it needs, and ConnectImportCommands binds each one to its action. Commands that
 * change the grid store the editor's pending edits, call a core function and, when that reports
 * success, pass Imported() to GridInput::Apply so the grid, counts, navigator list and editor
 * follow. The list and file commands work on whichever editor EditorCommands reports as active, so
 * they serve the scratchpad as well as the main editor.
 */
#include "app/importcommands.h"

#include "app/actions.h"
#include "app/gridinput.h"
#include "core/editor/notebinding.h"
#include "core/editor/snippets.h"
#include "core/model/document.h"
#include "core/model/options.h"
#include "core/organise/gridedit.h"
#include "core/organise/import.h"
#include "core/organise/linking.h"
#include "core/storage/commands.h"
#include "core/storage/output.h"
#include "editor/commands.h"
#include "editor/noteeditor.h"
#include "qtbridge/qtconvert.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <cerrno>

namespace tessary {

namespace {

const QString kTextFilter = "Text+Rich Text (*.txt *.rtf)";

// What an import changed: the grid, its extents, the counts, the lists and the editor.
GridRefresh Imported() {
    // Every field set here is true; any field not named keeps the default that GridRefresh gives
    // it.
    GridRefresh refresh;
    refresh.acted = true;
    refresh.grid = true;
    refresh.refillGridBox = true;
    refresh.updateCount = true;
    refresh.selectNote = true;
    return refresh;
}

void ImportTextFilesClick(Session& session, NoteEditor& editor, GridInput& grid, QWidget* parent,
                          bool asLinks) {
    // The free column is checked before the file dialog, so the user is not asked to choose files
    // that have nowhere to go.
    if (FindFreeCategory(session.doc) < 0) {
        session.ui.Message("Too many categories!");
        return;
    }
    // The pending edits are stored first, so the import reads and changes a document that already
    // holds them.
    editor.StoreIfModified();
    const QStringList chosen = QFileDialog::getOpenFileNames(
        parent, asLinks ? "Import Text Files (as links)" : "Import Text Files", QString(),
        kTextFilter);
    if (chosen.isEmpty()) return;
    std::vector<std::string> paths;
    // QFile::encodeName gives each path in the file system's local 8-bit encoding, the form the
    // core then opens.
    for (const QString& path : chosen)
        paths.push_back(QFile::encodeName(path).toStdString());
    // The title is saved and put back around the import, so whatever the import shows in it does
    // not outlast it.
    const QString title = parent->windowTitle();
    const ImportOutcome outcome = ImportTextFiles(session, paths, asLinks);
    parent->setWindowTitle(title);
    // A category of 0 or below means no column received notes, and then the grid is not refreshed.
    if (outcome.category > 0) grid.Apply(Imported());
    // Problems are only reported when files are copied in; an import as links shows none.
    if (!asLinks) {
        const std::string problems = ImportProblemsMessage(outcome.problems);
        if (!problems.empty()) session.ui.Message(problems);
    }
}

void ImportTessaryClick(Session& session, NoteEditor& editor, GridInput& grid, QWidget* parent) {
    const QString path = QFileDialog::getOpenFileName(parent, "Import Tessary Jumbleton ZUr File",
                                                      QString(), "Tessary Jumbleton ZUr (*.tyx)");
    if (path.isEmpty()) return;
    // Unlike the text import, the edits are stored only after a file was chosen, so cancelling
    // leaves the editor untouched.
    editor.StoreIfModified();
    const int first = AppendTessary(session, QFile::encodeName(path).toStdString());
    // A negative first column means nothing was appended, and nothing is refreshed.
    if (first < 0) return;
    grid.Apply(Imported());
    // The editor is marked unmodified after the refresh, so a later StoreIfModified does not write
    // its content back over a note.
    editor.setModified(false);
    if (session.ui.Confirm("Successfully imported.  Move to imported material?", Buttons::YesNo) ==
        Answer::Yes)
        grid.JumpTo({first, 1, true});
}

// The note or the scratchpad that a list is replaced by, and the editor a list loads into.
void SaveToListClick(Session& session, NoteEditor& editor, EditorCommands& commands,
                     bool keywords) {
    // The main editor is meant when no editor is active or the active one is the main editor;
    // anything else counts as the scratchpad.
    Editor* e = commands.ActiveEditor();
    const bool main = e == nullptr || e == &editor;
    if (main && editor.isModified()) editor.StoreIfModified();
    std::string source;
    if (main) {
        const ViewState& v = session.view;
        // Only a note at row 1 or below is taken; otherwise, or with no scratchpad, the source
        // stays empty and the list is replaced by an empty text.
        if (NoteExists(session.doc, v.CurrentCol, v.CurrentRow) && v.CurrentRow >= 1)
            source = session.doc.NoteText(v.CurrentCol, v.CurrentRow);
    } else if (Editor* pad = editor.scratchpad()) {
        source = pad->EditorRtfText();
    }
    ReplaceListByNote(session, keywords, source);
}

void LoadFromListClick(Session& session, NoteEditor& editor, EditorCommands& commands,
                       bool keywords) {
    Editor* e = commands.ActiveEditor();
    if (!e) return;
    if (e == &editor && editor.isModified()) editor.StoreIfModified();
    // The last argument tells ListForEditor whether the editor is empty; an empty result leaves
    // the editor as it was.
    const std::optional<std::string> text = ListForEditor(session, keywords, e->TextLength() == 0);
    if (text) e->StreamIntoEditor(*text, true);
}

void EditListClick(Session& session, EditorDialogs& dialogs, bool keywords) {
    // A local adapter lets the core's ShowTextListWindow open the list through
    // EditorDialogs::TextList without knowing the dialog class.
    struct Dialog : TextListDialog {
        explicit Dialog(EditorDialogs& d) : dialogs(d) {}
        std::optional<std::string> Show(const std::string& caption, const std::string& text,
                                        bool editable) override {
            return dialogs.TextList(caption, text, editable);
        }
        EditorDialogs& dialogs;
    } dialog(dialogs);
    ShowTextListWindow(session, keywords ? "Keywords" : "Boilerplate",
                       keywords ? session.doc.KeywordList : session.doc.BoilerplateList, true,
                       dialog);
}

// "Open File...": a text or rich-text file into the active editor; the note is not linked.
void OpenFileClick(Session& session, EditorCommands& commands, QWidget* parent) {
    Editor* e = commands.ActiveEditor();
    if (!e) return;
    // The user is asked only when the active editor holds unsaved changes; any answer but Ok ends
    // the command.
    if (e->isModified() &&
        session.ui.Confirm("Unsaved changes will be lost.\r\nOpen a file anyway?",
                           Buttons::OkCancel) != Answer::Ok)
        return;
    const QString path =
        QFileDialog::getOpenFileName(parent, "Open Text File", QString(), kTextFilter);
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        session.ui.Message(path.toStdString() + "\r\n" + file.errorString().toStdString());
        return;
    }
    const QByteArray bytes = file.readAll();
    // The view points into bytes and stays valid only while bytes lives, which covers the
    // OpenedFileText call.
    const std::string_view raw(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::string text = OpenedFileText(QFile::encodeName(path).toStdString(), raw);
    // The size is measured on the model the editor would build, and text at or over
    // kImportWholeLimit is refused before anything is streamed in.
    if (e->ModelOf(text, true).Length() >= kImportWholeLimit) {
        session.ui.Message(path.toStdString() + ":\r\nToo big!");
        return;
    }
    if (!e->StreamIntoEditor(text, true)) {
        session.ui.Message("Something unpleasantly weird happened!");
        return;
    }
    // The loaded text is marked modified, so the editor treats it as an unsaved change.
    e->setModified(true);
}

void LinkClick(Session& session, NoteEditor& editor, GridInput& grid, QWidget* parent) {
    editor.StoreIfModified();
    const ViewState& v = session.view;
    // The edits are stored even when no note is current; the dialog only opens for a cell at
    // column 1 and row 1 or beyond.
    if (v.CurrentCol < 1 || v.CurrentRow < 1) return;
    const QString path = QFileDialog::getOpenFileName(parent, "Link to File", QString(),
                                                      "Text (*.txt);;All files (*)");
    if (path.isEmpty()) return;
    if (LinkNoteToFile(session, v.CurrentCol, v.CurrentRow, QFile::encodeName(path).toStdString()))
        grid.Apply(Imported());
}

void UnlinkClick(Session& session, NoteEditor& editor, GridInput& grid) {
    editor.StoreIfModified();
    if (UnlinkNote(session, session.view.CurrentCol, session.view.CurrentRow))
        grid.Apply(Imported());
}

} // namespace

void ConnectImportCommands(ActionRegistry& a, Session& session, NoteEditor& editor,
                           EditorCommands& commands, EditorDialogs& dialogs, GridInput& grid,
                           QWidget* parent) {
    // The lambdas copy these raw pointers, so every object passed in must outlive the actions
    // bound here.
    Session* s = &session;
    NoteEditor* ed = &editor;
    EditorCommands* cmd = &commands;
    EditorDialogs* dlg = &dialogs;
    GridInput* g = &grid;
    a.On(Act::ImportTextFiles, parent, [=] { ImportTextFilesClick(*s, *ed, *g, parent, false); });
    a.On(Act::ImportTextFilesAsLinks, parent,
         [=] { ImportTextFilesClick(*s, *ed, *g, parent, true); });
    a.On(Act::ImportTessary, parent, [=] { ImportTessaryClick(*s, *ed, *g, parent); });
    a.On(Act::SaveToBoilerplate, parent, [=] { SaveToListClick(*s, *ed, *cmd, false); });
    a.On(Act::SaveToKeywords, parent, [=] { SaveToListClick(*s, *ed, *cmd, true); });
    a.On(Act::LoadFromBoilerplate, parent, [=] { LoadFromListClick(*s, *ed, *cmd, false); });
    a.On(Act::LoadFromKeywords, parent, [=] { LoadFromListClick(*s, *ed, *cmd, true); });
    a.On(Act::EditBoilerplate, parent, [=] { EditListClick(*s, *dlg, false); });
    a.On(Act::EditKeywords, parent, [=] { EditListClick(*s, *dlg, true); });
    a.On(Act::OpenFileIntoEditor, parent, [=] { OpenFileClick(*s, *cmd, parent); });
    a.On(Act::LinkNoteToFile, parent, [=] { LinkClick(*s, *ed, *g, parent); });
    a.On(Act::UnlinkNote, parent, [=] { UnlinkClick(*s, *ed, *g); });
    // The action is enabled only for an existing note at row 1 or beyond that IsLinked reports as
    // linked; NoteExists is checked first.
    a.SetRule(Act::UnlinkNote, [s] {
        const ViewState& v = s->view;
        return NoteExists(s->doc, v.CurrentCol, v.CurrentRow) && v.CurrentRow >= 1 &&
               IsLinked(s->doc, v.CurrentCol, v.CurrentRow);
    });
}

} // namespace tessary
