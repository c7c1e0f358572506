// Every command of the main window as one QAction, created once with its text, shortcut
// and enabled-state rule, and looked up by its name wherever it shows: the menu bar, the
// notification area's menu, the grid's pop-up menu and the formatting bar. Controllers
// connect their slots to the actions; menus only arrange them (see menulayouts.h). The
// editor's actions are the editor's own (EditorActions): the registry names them too.
#pragma once

#include <QAction>
#include <QObject>

#include <array>
#include <functional>
#include <memory>

class QMenu;
class QWidget;

namespace tessary {

class EditorActions;
class HistoryStep;
struct Session;

enum class Act {
    // File
    OpenTessary,
    OpenExploded,
    Reopen,
    ReopenHistory,
    Save,
    SaveAs,
    SaveExploded,
    MarkSaved,
    ExportOutbox,
    CloseDocument,
    NewInstance,
    Exit,
    // Note and Category
    NoteLaunch,
    NoteSaveAsText,
    CopyToEditorScratchpad,
    NoteWordGoal,
    NoteBackground,
    NoteTextColor,
    NoteNormalColors,
    CategoryWordGoal,
    // The placeholder of the menus whose commands are not built yet
    Coming,
    // View
    GridOnly,
    EditorOnly,
    GridAndEditor,
    SetCategoryWidths,
    FullScreen,
    ShowTrayMenu,
    // Tools and Help
    PlaintextifyTessary,
    ShowDebugMessages,
    ClearDebugMessages,
    About,
    // Printing and the desktop's file types
    PrintVisibleGrid,
    PrintNote,
    AssociateFileTypes,
    // The notification area's own items
    TrayAddClipboardToNotes,
    TrayAddClipboardToCategory,
    TrayAddClipboardToNewCategory,
    TrayAddClipboardToLastUsed,
    TrayAppendClipboardToPad,
    TraySaveClipboardAsFile,
    TrayFind,
    TrayPad,
    TraySaveTessary,
    TrayExit,
    // The grid's pop-up menu (its keys work while the grid has the focus)
    SyncListToggle,
    SelectionOutbox,
    DuplicateOutboxHere,
    MoveOutboxHere,
    TransferOutboxTo,
    TransferOutboxToNew,
    TransferOutboxToLastUsed,
    // The Outbox (the grid's pop-up menu shares the items above)
    NoteOutbox,
    CategoryOutbox,
    AddCategoryNotesToOutbox,
    RemoveCategoryNotesFromOutbox,
    NavigatorToOutbox,
    CombineOutboxHere,
    TransferOutboxElsewhere,
    OutboxBackground,
    OutboxTextColor,
    OutboxNormalColors,
    ClassifyOutbox1,
    ClassifyOutbox2,
    ClassifyOutbox3,
    ClassifyOutbox4,
    DeclassifyOutbox,
    SynchroNoteizeOutbox,
    DeSynchroNoteizeOutbox,
    ClearOutbox,
    DestroyOutbox,
    Class1,
    Class2,
    Class3,
    Class4,
    Declassify,
    TransferClass1,
    TransferClass2,
    TransferClass3,
    TransferClass4,
    // The editor menu: the editor's own actions, shared (TakeEditorActions)
    EditorCut,
    EditorCopy,
    EditorPaste,
    EditorSelectAll,
    Bold,
    Italic,
    Underline,
    StrikeOut,
    FontDialog,
    FontSize,
    Courier10All,
    Gloss,
    Unformat,
    StripReturns,
    DeleteToEndOfLine,
    ToggleWrapping,
    RawRtfCode,
    DiscardAllChanges,
    // Only on the formatting bar
    Center,
    ChangeCase,
    TextColor,
    // Import, the snippet lists and files into the editor
    ImportTextFiles,
    ImportTextFilesAsLinks,
    ImportTessary,
    SaveToBoilerplate,
    LoadFromBoilerplate,
    SaveToKeywords,
    LoadFromKeywords,
    EditBoilerplate,
    EditKeywords,
    OpenFileIntoEditor,
    LinkNoteToFile,
    UnlinkNote,
    // Reshaping: blank notes, categories, the thumbtack, the bookmark, sharing a text,
    // class images and class exports
    InsertBlankNotes,
    RemoveBlankNotes,
    InsertCategory,
    DeleteCategory,
    NameCategory,
    RearrangeCategories,
    RearrangeNotes,
    EditRowLabels,
    EditCategoryNames,
    PinNote,
    GoToPinned,
    NoteBookmark,
    Broadcast,
    Receive,
    SyncWith,
    CreateClassImage1,
    CreateClassImage2,
    CreateClassImage3,
    CreateClassImage4,
    ExportClass1,
    ExportClass2,
    ExportClass3,
    ExportClass4,
    // Whole notes through the clipboard (the "&Note" menu and the grid's pop-up menu)
    NoteCut,
    NoteCopy,
    NotePasteOverwrite,
    NotePasteInsert,
    NotePasteAppend,
    // The auxiliary windows: preferences, note preview, co-editor
    SetPreferences,
    ShowPreview,
    CoEditorWindow,
    // Undo and redo of the document's commands (the grid's keys; the editor keeps its own)
    Undo,
    Redo,
    // The "&Pop" menu: a picker of one kind of cell each, jumping to the chosen one
    PopCategories,
    PopBookmarks,
    PopOutbox,
    PopFoundNotes,
    PopBroadcasters,
    PopReceivers,
    PopSynchroNotes,
    Count_
};
inline constexpr int kActCount = static_cast<int>(Act::Count_);

class ActionRegistry : public QObject {
    Q_OBJECT
public:
    explicit ActionRegistry(QObject* parent);

    QAction* get(Act id) const { return actions_[static_cast<std::size_t>(id)]; }
    QAction* operator[](Act id) const { return get(id); }

    // Shares the editor's actions (cut, copy, formatting, ...): the registry's names for
    // them refer to the actions EditorActions created. Until then get() gives nullptr
    // for them.
    void TakeEditorActions(const EditorActions& editor);

    // Runs `slot` on `receiver` when the action is triggered, as one step of the
    // document's undo history named after the action (see RecordStepsIn).
    template <class Slot> void On(Act id, const QObject* receiver, Slot&& slot) {
        connect(get(id), &QAction::triggered, receiver,
                [this, id, s = std::forward<Slot>(slot)]() mutable {
                    const CommandStep step(*this, id);
                    s();
                });
    }
    // The session whose history records each triggered action as a step.
    void RecordStepsIn(Session& session) { session_ = &session; }
    // The step of one triggered action (none for Undo and Redo themselves).
    class CommandStep {
    public:
        CommandStep(const ActionRegistry& registry, Act id);
        ~CommandStep();
        CommandStep(const CommandStep&) = delete;
        CommandStep& operator=(const CommandStep&) = delete;

    private:
        std::unique_ptr<HistoryStep> step_;
    };
    // The rule that decides whether the action is enabled, checked whenever a menu that
    // shows it opens (and by Refresh).
    void SetRule(Act id, std::function<bool()> enabled);
    // Applies the rules of the actions `menu` shows.
    void Refresh(QMenu& menu) const;
    void Refresh(Act id) const;

    // Gives the shortcut of each of `ids` to `widget` only, so that it works while the
    // widget has the focus.
    void AttachShortcuts(QWidget& widget, std::initializer_list<Act> ids);

private:
    std::array<QAction*, kActCount> actions_{};
    std::array<std::function<bool()>, kActCount> rules_{};
    Session* session_ = nullptr;
};

} // namespace tessary
