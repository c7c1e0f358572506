// The actions of the editor commands, each created once with its caption, and the menus
// made of them: the context menu EditorPop of every editor, the "Format" submenu and the
// items of the "&Editor" menu. A menu that shows an item shares its action.
//
// The editors take their keys themselves (the key table): a caption shows its shortcut
// after a tab, and no action holds a shortcut that could take a key from the grid.
#pragma once

#include <QObject>
#include <QString>

#include <array>

class QAction;
class QMenu;

namespace tessary {

class EditorCommands;

enum class EditorAction {
    Cut,
    Copy,
    Paste,
    SelectAll,
    Bold,
    Italic,
    Underline,
    StrikeOut,
    Font,
    FontSize,
    Courier10,
    Editorialize,
    Unformat,
    StripReturns,
    DelEOL,
    ToggleWrap,
    RTFCode,
    DiscardAllChanges,
    OpenFile,
    SaveToFile,
    CutToNotes,
    CutToCategory,
    CutToLastUsed,
    CutToScratchpad,
    CutToTextFile,
    CutToBoilerplate,
    CutToKeywords,
    CopyToNotes,
    CopyToCategory,
    CopyToLastUsed,
    CopyToScratchpad,
    CopyToTextFile,
    CopyToBoilerplate,
    CopyToKeywords,
    Count
};

class EditorActions : public QObject {
    Q_OBJECT
public:
    explicit EditorActions(EditorCommands& commands);
    ~EditorActions() override;

    QAction* action(EditorAction which) const { return actions_[std::size_t(which)]; }
    // The context menu of every editor (object name "EditorPop").
    QMenu* editorPop() const { return editorPop_; }
    // The "Format" submenu (object name "FormatM"), shared by the "&Editor" menu.
    QMenu* formatMenu() const { return formatMenu_; }
    // Adds the items of the "&Editor" menu to `menu`, and brings them up to date when it
    // opens.
    void FillEditorMenu(QMenu* menu);
    // For menus laid out elsewhere from these actions: brings the items of an "&Editor"
    // menu, or of a "Format" submenu, up to date when it opens.
    void TrackEditorMenu(QMenu* menu);
    void TrackFormatMenu(QMenu* menu);

private:
    // What a menu that shows the clipboard items and the raw RTF item does as it opens.
    void UpdateOnOpen(bool editMenu);
    QMenu* SelectionMenu(const QString& title, bool copy);

    EditorCommands& commands_;
    std::array<QAction*, std::size_t(EditorAction::Count)> actions_{};
    QMenu* editorPop_ = nullptr;
    QMenu* formatMenu_ = nullptr;
};

} // namespace tessary
