// The commands that act on the text inside an editor: the key table of every editor,
// the style buttons and the Format submenu, case, font size, the standard font,
// clipboard cut, copy and paste, unformatting, stripping returns, deleting to the end of
// a line, word wrap, the raw RTF, and the debug messages. They act on ActiveEditor(), so
// the same buttons and keys serve the main editor, the editor scratchpad and the
// co-editor.
//
// Keys are matched by the key the layout produces (Qt::Key), not by where the key sits
// on a US keyboard; a shifted combination also matches the character Shift gives on
// the user's layout (Ctrl+Shift+9 is Ctrl+"(" on a US keyboard).
#pragma once

#include "core/storage/commands.h"
#include "editor/noteeditor.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// Where the commands reach the rest of the program. Each may be empty: the command then
// does only its own part.
struct CommandHooks {
    // The note grid has the keyboard focus.
    std::function<bool()> gridHasFocus;
    // The full-screen writing mode is on; leave it.
    std::function<bool()> fullScreenOn;
    std::function<void()> leaveFullScreen;
    // The grid is showing; switch to the "&Grid only" view.
    std::function<bool()> gridShowing;
    std::function<void()> gridOnly;
    // Focus the grid and select a cell in it (also making it the grid's current cell).
    std::function<void(Cell)> focusGridAt;
    // Make a cell the grid's current cell without moving the focus.
    std::function<void(Cell)> setCurrentCell;
    // The co-editor's "< Save".
    std::function<void()> coEditorSave;
    // The find window's text, converted (line-break substitute), and its MatchCase.
    std::function<std::string()> findText;
    std::function<bool()> findMatchCase;
    // "&Selection <-> Outbox" for the grid selection.
    std::function<void()> toggleSelectionOutbox;
    // The context menu EditorPop at a point of an editor (global coordinates).
    std::function<void(Editor&, QPoint)> popupMenu;
    // The insert chooser: the chosen entries, nothing when cancelled.
    std::function<std::optional<std::vector<std::string>>(const std::string& title,
                                                          const std::vector<std::string>& items)>
        chooseEntries;
    // Adds a text to the boilerplate list; adds the selection to the keywords.
    std::function<void(const std::string&)> addBoilerplate;
    std::function<void(Editor&)> addToKeywords;
    // The copy mode of the "Cut selection"/"Copy selection" submenus.
    std::function<void(bool copy)> setCopyMode;
    // The colour dialog (initial colour, 16 custom colours 0x00BBGGRR); nothing: cancelled.
    std::function<std::optional<QColor>(const QColor& initial, const std::vector<std::uint32_t>&)>
        chooseColor;
    // The font dialog preset to a face and a size in points; nothing: cancelled.
    std::function<std::optional<std::pair<std::string, double>>(const std::string& face,
                                                                double points)>
        chooseFont;
    // The "Editorial Colors" palette, modal, for an editor.
    std::function<void(Editor&)> showEditorialColors;
    // The text window of ShowTextListWindow ("Raw RTF Code").
    TextListDialog textListDialog;
    // The modal "Debug Messages" window showing lines of text.
    std::function<void(const StringList& lines)> showDebugMessages;
    // The clock for the F5 time stamp.
    std::function<QDateTime()> now;
};

class EditorCommands : public QObject {
    Q_OBJECT
public:
    // Installs the key table on `main`, its scratchpad and co-editor (when set).
    explicit EditorCommands(NoteEditor& main, QObject* parent = nullptr);

    CommandHooks hooks;
    // Puts the key table on another control (a scratchpad or co-editor set later).
    void InstallKeys(Editor& e);

    // The editor commands act on: the co-editor's control while its window is active,
    // the main editor while it or the grid has the focus, the scratchpad while it has
    // the focus; otherwise none.
    Editor* ActiveEditor();

    // The key table; true when the key was consumed.
    bool EditorKeyDown(Editor& e, QKeyEvent* event);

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
    // Pastes or drops clipboard-like data into an editor by the paste rule.
    void PasteData(Editor& e, const QMimeData* data);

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

    // The time stamp F5 inserts: "hh:nn:ss AM, dd Mmm yyyy".
    static QString TimeStamp(const QDateTime& when);

private:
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
    // While a key is handled, the editor it went to.
    Editor* keyTarget_ = nullptr;
};

} // namespace tessary
