// The commands that act on the text inside an editor: the key table of every editor,
// the style buttons and the Format submenu, case, font size, the standard font,
// clipboard cut, copy and paste, unformatting, stripping returns, deleting to the end of
// a line, word wrap, the raw RTF, and the debug messages. They act on ActiveEditor(), so
// the same buttons and keys serve the main editor, the editor scratchpad and the
// co-editor.
//
// The key table is data (KeyTable in commands.cpp): modifiers, keys, condition, action and
// whether the key is consumed; the first row that matches runs.
// Keys are matched by the key the layout produces (Qt::Key), not by where the key sits
// on a US keyboard; a shifted combination also matches the character Shift gives on
// the user's layout (Ctrl+Shift+9 is Ctrl+"(" on a US keyboard).
#pragma once

#include "core/storage/commands.h"
#include "editor/noteeditor.h"

#include <QColor>
#include <QDateTime>
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QKeyEvent;
class QMimeData;

namespace tessary {

// The styles the style toggles act on.
enum class Style { Bold = 0, Italic = 1, Underline = 2, StrikeOut = 3 };

// What the "&Editor" menu enables when it opens.
struct EditMenuState {
    bool paste = false;
    bool cut = false;
    bool copy = false;
};

// What the editor commands ask of the window around the editors (the main window
// implements it): where the focus is, the views, the grid's current cell and the other
// windows.
class EditorCommandsHost {
public:
    virtual ~EditorCommandsHost() = default;
    // The note grid has the keyboard focus.
    virtual bool GridHasFocus() = 0;
    // The full-screen writing mode is on; leave it.
    virtual bool FullScreenOn() = 0;
    virtual void LeaveFullScreen() = 0;
    // The grid is showing; switch to the "&Grid only" view.
    virtual bool GridShowing() = 0;
    virtual void GridOnly() = 0;
    // Focus the grid and select a cell in it (also making it the grid's current cell).
    virtual void FocusGridAt(Cell cell) = 0;
    // Make a cell the grid's current cell without moving the focus.
    virtual void SetCurrentCell(Cell cell) = 0;
    // "&Selection <-> Outbox" for the grid selection.
    virtual void ToggleSelectionOutbox() = 0;
    // The co-editor's "< Save".
    virtual void CoEditorSave() = 0;
    // The find window's text, converted (line-break substitute), and its MatchCase.
    struct FindTerm {
        std::string text; // Windows-1252
        bool matchCase = false;
    };
    virtual FindTerm FindText() = 0;
    // The "Editorial Colors" palette, modal, for an editor.
    virtual void ShowEditorialColors(Editor& e) = 0;
};

// The dialogs the editor commands show (the main window implements them; tests script
// them).
class EditorDialogs {
public:
    virtual ~EditorDialogs() = default;
    // The insert chooser: the chosen entries (Windows-1252), nothing when cancelled.
    virtual std::optional<std::vector<std::string>>
    ChooseEntries(const std::string& title, const std::vector<std::string>& items) = 0;
    // The colour dialog (initial colour, 16 custom colours 0x00BBGGRR); nothing: cancelled.
    virtual std::optional<QColor> ChooseColor(const QColor& initial,
                                              const std::vector<std::uint32_t>& custom) = 0;
    // The font dialog preset to a face and a size in points; nothing: cancelled.
    virtual std::optional<std::pair<std::string, double>> ChooseFont(const std::string& face,
                                                                     double points) = 0;
    // The modal text window of ShowTextListWindow: the edited text, nothing when cancelled
    // or not editable.
    virtual std::optional<std::string> TextList(const std::string& caption, const std::string& text,
                                                bool editable) = 0;
    // The modal "Debug Messages" window showing lines of text.
    virtual void ShowDebugMessages(const StringList& lines) = 0;
};

// The modal "Debug Messages" window: a plain-text view of the lines; edits are dropped.
void ShowDebugWindow(QWidget* parent, const StringList& lines);

class EditorActions;

class EditorCommands : public QObject, public EditorInput {
    Q_OBJECT
public:
    // Installs the key table and the context menu EditorPop on `main`, its scratchpad and
    // co-editor (when set). `host` and `dialogs` outlive the commands.
    EditorCommands(NoteEditor& main, EditorCommandsHost& host, EditorDialogs& dialogs,
                   QObject* parent = nullptr);
    ~EditorCommands() override;

    // Puts the key table and EditorPop on another control (a scratchpad or co-editor set
    // later).
    void InstallKeys(Editor& e);
    // The actions of the editor commands, each created once, and the menus made of them.
    EditorActions& actions() { return *actions_; }

    // The clock of the F5 time stamp.
    QDateTime (*clock)() = &QDateTime::currentDateTime;

    // The editor commands act on: the co-editor's control while its window is active,
    // the main editor while it or the grid has the focus, the scratchpad while it has
    // the focus; otherwise none.
    Editor* ActiveEditor();

    // EditorInput: the key table (true when the key was consumed), pastes and drops by
    // the paste rule, and EditorPop at a point of an editor.
    bool EditorKeyDown(Editor& e, QKeyEvent* event) override;
    void PasteData(Editor& e, const QMimeData* data) override;
    void ContextMenu(Editor& e, QPoint globalPos) override;

    // Formatting.
    void ToggleStyle(Style style);
    void BoldBClick() { ToggleStyle(Style::Bold); }
    void ItalicBClick() { ToggleStyle(Style::Italic); }
    void ToggleUnderlineClick() { ToggleStyle(Style::Underline); }
    void StrikeOutBClick() { ToggleStyle(Style::StrikeOut); }
    void CenterBClick();
    void CaseBClick(Qt::KeyboardModifiers modifiers);
    void ColorBClick();
    void FontBClick();
    // The caption of "Set Font Size" as the Format submenu opens.
    QString FormatMCaption();
    void FontSizeClick();
    void Courier10Click();
    void EditorializeClick();

    // Clipboard.
    void EditorCutClick();
    void EditorCopyClick();
    void EditorPasteClick();
    void EditorSelectAllClick();
    EditMenuState EditMClick();

    // Text.
    void PlaintextifyClick();
    void StripReturnsClick();
    void DelEOLClick();
    void ToggleWrapClick();
    // "Edit Raw RTF Code" while Shift and Ctrl are held, else "View Raw RTF Code".
    static QString RTFCodeCaption(Qt::KeyboardModifiers modifiers);
    void RTFCodeClick(Qt::KeyboardModifiers modifiers);
    void CopytoEditorScratchpad1Click();
    void DumpDebugMessagesClick();
    void ClearDebugMessages1Click();
    void UndoAllChangesClick() { main_.UndoAllChanges(ActiveEditor()); }
    // The copy mode of the "Cut selection"/"Copy selection" submenus: true after opening
    // "Copy selection" or after Ctrl+Alt+K, false after opening "Cut selection".
    bool copyMode() const { return copyMode_; }
    void setCopyMode(bool copy) { copyMode_ = copy; }
    // "to .boilerplate" and "to .keywords": the selection (for the keywords, the word at
    // the caret when nothing is selected) copied or cut by the copy mode, then added to
    // the list.
    void ToBoilerplateClick();
    void ToKeywordsClick();
    // "to Notes" and "to a textfile": the selection, copied or cut by the copy mode, as the
    // first note of the category "Notes", or saved as a text file.
    void SelectionToNotesClick();
    void SelectionToTextFileClick();
    // "to a given category" (the chooser " Add to category"), "to ..." (the last-used
    // category) and "to the TessaryPad" (appendToPad).
    void SelectionToCategoryClick();
    void SelectionToLastUsedClick();
    void SelectionToScratchpadClick();
    // The "to ..." item of a selection submenu as it opens: "to " + the last-used
    // category, enabled only while there is one.
    void UpdateLastUsedItem(QAction& item);
    // Pastes the clipboard into `e` by the paste rule ("Paste (&append)" of the grid).
    void PasteClipboard(Editor& e);

signals:
    // A selection goes to the end of the TessaryPad's text (UTF-8 plain text).
    void appendToPad(const QString& text);

public:
    // The time stamp F5 inserts: "hh:nn:ss AM, dd Mmm yyyy".
    static QString TimeStamp(const QDateTime& when);

private:
    struct KeyRow;
    static const std::vector<KeyRow>& KeyTable();
    // Copies or cuts the active editor's selection by the copy mode; its plain text.
    std::optional<std::string> TakeSelection(Editor& e);
    // Pastes a text (UTF-8) or RTF over the selection by the paste rule.
    void Paste(Editor& e, const QString& text, bool hasRtf, const std::string& rtf);
    void CutOrCopy(bool cut);
    void Insert(Editor& e, const QString& text);
    void BracketPair(Editor& e, const QString& open, const QString& close);
    void Transpose(Editor& e);
    void SelectWordAround(Editor& e);
    void ParagraphEnd(Editor& e, bool end);
    void GoToLineTenth(Editor& e, int digit);
    void InsertTimeStamp(Editor& e);
    void InsertSection(Editor& e);
    void ChooseAndInsert(Editor& e, bool keywords);
    void MoveToNeighbour(int dc, int dr);
    void Escape(Editor& e);
    void FindNext(Editor& e);
    bool IsCoEditor(const Editor& e) const { return &e == main_.coEditor(); }

    NoteEditor& main_;
    Session& session_;
    EditorCommandsHost& host_;
    EditorDialogs& dialogs_;
    std::unique_ptr<EditorActions> actions_;
    bool copyMode_ = false;
    // While a key is handled, the editor it went to.
    Editor* keyTarget_ = nullptr;
};

} // namespace tessary
