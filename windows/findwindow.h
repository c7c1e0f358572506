// The Find window: Find, Replace and Replace All in the editor, Find Lines, and finding
// notes over the document. It only forwards to the core's search and replace; the grid
// shows the found marks, the grid navigator lists the found notes and the editor
// navigator the found lines.
#pragma once

#include "core/find/findlines.h"
#include "core/find/findnotes.h"
#include "core/find/replace.h"
#include "core/model/session.h"
#include "windows/auxwindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tessary {

class Editor;
class NoteEditor;

class TFRWindow : public AuxWindow {
    Q_OBJECT
public:
    // `editor` is the main window's note editor; its scratchpad is the target of Find and
    // Replace while it is the main window's active control.
    TFRWindow(Session& session, NoteEditor& editor, QWidget* parent);

    // Shows the window and puts the focus into the text to find.
    void EditorFindClick();
    // Whether the window was shown by the user and not closed since.
    bool FindWindowOpen() const { return open_; }

    // Runs Find Notes over every category, or over the search scope.
    void FindNotesClick(bool scopeOnly = false);
    // Lets the user choose the categories of the search scope ("Find In..."), then runs
    // Find Notes over them; nothing happens when the choice is cancelled.
    void SetLimitsClick();
    // Find, Replace and Replace All in the target editor; Find Lines in the note editor.
    void FindClick();
    void ReplaceClick();
    void ReplaceAllClick();
    void FindAllClick();
    // Swaps the texts to find and to replace.
    void SwapFRClick();
    // The terms and options of the last Find Lines, for the editor navigator.
    const FindLinesResult& LastFindLines() const { return lastFindLines_; }
    QString StatusText() const;
    bool StatusIsAlert() const { return alert_; }
    // The snippet keys of the two edits (Ctrl+Shift+B and K choose a boilerplate text or a
    // keyword for the selection, Ctrl+Alt+B and K add the edit's text to those lists);
    // whether the key was one of them.
    bool TextToFindKeyDown(QLineEdit& edit, int key, Qt::KeyboardModifiers modifiers);
    // A found note was chosen in the grid navigator: selects in the note editor the first
    // term of the last Find Notes, matched with that search's options, and scrolls it into
    // view; without it the status line reads "?: " and the text to find.
    void SelectFoundNoteTerm();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FindRequest Request() const;
    void SetStatus(const QString& text, bool alert);
    void UseSimReturnClick();
    // The editor that Find and Replace work on, and its name in messages.
    Editor& Target() const;
    find::EditorFindOptions EditorOptions() const;
    // The converted texts to find and to replace, in Windows-1252.
    std::string FindText() const;
    std::string ReplaceText() const;
    void Close();

    Session& session_;
    NoteEditor& editor_;
    QLineEdit* TextToFind;
    QLineEdit* TextToReplace;
    QPushButton* SwapFR;
    QRadioButton* FromCursorUp;
    QRadioButton* FromCursorDown;
    QRadioButton* FromStart;
    QCheckBox* UseSimReturn;
    QLineEdit* SimReturn;
    QCheckBox* MatchCase;
    QCheckBox* WholeWords;
    QCheckBox* XTag;
    QPushButton* Find;
    QPushButton* FindAll;
    QPushButton* Replace;
    QPushButton* ReplaceAll;
    QPushButton* FindNotes;
    QPushButton* SetLimits;
    QPushButton* FRCloseBtn;
    QLabel* FRWStat;
    FindLinesResult lastFindLines_;
    // The first term of the last Find Notes and that search's options.
    std::string lastNotesTerm_;
    find::SearchOptions lastNotesOptions_;
    bool open_ = false;
    bool alert_ = false;
};

} // namespace tessary
