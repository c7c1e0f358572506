/*
 * Builds one QAction for each Act from a static table of specs kept in enum order, and wraps each
 * triggered action in an undo step. The constructor creates an action for every spec that has
 * text, giving it its shortcuts, disabled state and object name. Specs with null text are filled
 * later by TakeEditorActions with the editor's own actions, so get() returns nullptr for those
 * until then. SetRule stores one enabled-state predicate per Act, and both Refresh overloads apply
 * these rules. CommandStep is built by On around each slot call and opens a HistoryStep named
 * after the action on the session given to RecordStepsIn.
 */
#include "app/actions.h"

#include "core/model/history.h"
#include "editor/editoractions.h"

#include <QKeySequence>
#include <QMenu>
#include <QWidget>
#include <utility>
#include <vector>

namespace tessary {

namespace {

// One row of the table. Its id must equal its index in Specs(), which the constructor asserts. A
// null text marks an action that the editor supplies. When alternative is set, both sequences
// become the action's shortcuts.
struct ActionSpec {
    Act id;
    const char* text;
    QKeySequence shortcut = {};
    QKeySequence alternative = {};
    bool built = true; // false: its command is not built yet, and it stays disabled
    // When set, this becomes the QAction's object name; otherwise the action is left unnamed.
    const char* objectName = nullptr;
};

// In the order of Act. Built on first use: key sequences need the application.
const std::vector<ActionSpec>& Specs() {
    // A row that gives only a text gets the member defaults: empty shortcuts, built = true and no
    // object name. Coming is the only row that passes false for built. Values such as Qt::CTRL |
    // Qt::Key_P convert implicitly to QKeySequence.
    static const std::vector<ActionSpec> specs = {
        {Act::OpenTessary, "&Open Tessary (.tyx)"},
        {Act::OpenExploded, "Open Exploded Tessary"},
        {Act::Reopen, "Reopen"},
        {Act::ReopenHistory, "Reopen..."},
        {Act::Save, "&Save", QKeySequence::Save},
        {Act::SaveAs, "Save &As..."},
        {Act::SaveExploded, "Save Exploded"},
        {Act::MarkSaved, "&Mark As Unchanged"},
        {Act::ExportOutbox, "&Export the Outbox"},
        {Act::CloseDocument, "&Close current tessary"},
        {Act::NewInstance, "&New Instance"},
        {Act::Exit, "E&xit"},

        {Act::NoteLaunch, "&Launch"},
        {Act::NoteSaveAsText, "Save as &Text File"},
        {Act::CopyToEditorScratchpad, "Copy to Editor Scratchpad"},
        {Act::NoteWordGoal, "&Set Word Count Goal"},
        {Act::NoteBackground, "&Background"},
        {Act::NoteTextColor, "&Text"},
        {Act::NoteNormalColors, "&Normal"},
        {Act::CategoryWordGoal, "Set Word Count Goal"},
        {Act::Coming, "(coming)", {}, {}, false},

        {Act::GridOnly, "&Grid only"},
        {Act::EditorOnly, "&Editor only"},
        {Act::GridAndEditor, "&Both editor and grid"},
        {Act::SetCategoryWidths, "Set Category Widths"},
        {Act::FullScreen, "Full Screen", QKeySequence(Qt::ALT | Qt::Key_F11),
         QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_F)},
        {Act::ShowTrayMenu, "Tray Menu"},

        {Act::PlaintextifyTessary, "Plaintextify Tessary"},
        {Act::ShowDebugMessages, "Show Debug Messages"},
        {Act::ClearDebugMessages, "Clear Debug Messages"},
        {Act::About, "&About Tessary Jumbleton"},
        {Act::PrintVisibleGrid, "Print &Visible Grid"},
        {Act::PrintNote, "Print (see Preferences)", Qt::CTRL | Qt::Key_P},
        {Act::AssociateFileTypes, "Associate Tessary Filetypes"},

        {Act::TrayAddClipboardToNotes, "Add clipboard to Notes"},
        {Act::TrayAddClipboardToCategory, "Add clipboard to an &existing category"},
        {Act::TrayAddClipboardToNewCategory, "Add clipboard to a &new category"},
        {Act::TrayAddClipboardToLastUsed, "Add clipboard to last added-to category"},
        {Act::TrayAppendClipboardToPad, "Append clipboard to the Tessary&Pad"},
        {Act::TraySaveClipboardAsFile, "Save clipboard as &textfile"},
        {Act::TrayFind, "&Find"},
        {Act::TrayPad, "TessaryPad"},
        {Act::TraySaveTessary, "Save Tessary"},
        {Act::TrayExit, "Exit JB2"},

        {Act::SyncListToggle, "Add to/Remove from Sync List", Qt::Key_F11},
        {Act::SelectionOutbox, "&Selection <-> Outbox", Qt::Key_F12},
        {Act::DuplicateOutboxHere, "Duplicate Outbox Here", Qt::CTRL | Qt::Key_D},
        {Act::MoveOutboxHere, "Move Outbox Here", Qt::CTRL | Qt::Key_M},
        {Act::TransferOutboxTo, "Transfer Outbox To...", Qt::CTRL | Qt::Key_T},
        {Act::TransferOutboxToNew, "Transfer Outbox to New", Qt::CTRL | Qt::Key_O},
        {Act::TransferOutboxToLastUsed, "Transfer Outbox to Last Used", Qt::CTRL | Qt::Key_U},
        {Act::NoteOutbox, "&Outbox"},
        {Act::CategoryOutbox, "Category <-> &Outbox"},
        {Act::AddCategoryNotesToOutbox, "Add this cat's notes to Outbox"},
        {Act::RemoveCategoryNotesFromOutbox, "Remove this cat's notes from Outbox"},
        {Act::NavigatorToOutbox, "Navigator -> Outbox"},
        {Act::CombineOutboxHere, "Combine Outboxed Notes Here"},
        {Act::TransferOutboxElsewhere, "Transfer Outbox Elsewhere"},
        {Act::OutboxBackground, "Background"},
        {Act::OutboxTextColor, "Text"},
        {Act::OutboxNormalColors, "Normal"},
        {Act::ClassifyOutbox1, "Class 1"},
        {Act::ClassifyOutbox2, "Class 2"},
        {Act::ClassifyOutbox3, "Class 3"},
        {Act::ClassifyOutbox4, "Class 4"},
        {Act::DeclassifyOutbox, "Declassify"},
        {Act::SynchroNoteizeOutbox, "SynchroNote-ize Outbox"},
        {Act::DeSynchroNoteizeOutbox, "DeSynchroNote-ize Outbox"},
        {Act::ClearOutbox, "Clear the Outbox"},
        {Act::DestroyOutbox, "Destroy Outboxed Notes"},
        {Act::Class1, "CC1", Qt::SHIFT | Qt::Key_F1},
        {Act::Class2, "CC2", Qt::SHIFT | Qt::Key_F2},
        {Act::Class3, "CC3", Qt::SHIFT | Qt::Key_F3},
        {Act::Class4, "CC4", Qt::SHIFT | Qt::Key_F4},
        {Act::Declassify, "Declassify", Qt::SHIFT | Qt::Key_F5},
        {Act::TransferClass1, "1", Qt::CTRL | Qt::SHIFT | Qt::Key_F1},
        {Act::TransferClass2, "2", Qt::CTRL | Qt::SHIFT | Qt::Key_F2},
        {Act::TransferClass3, "3", Qt::CTRL | Qt::SHIFT | Qt::Key_F3},
        {Act::TransferClass4, "4", Qt::CTRL | Qt::SHIFT | Qt::Key_F4},

        // The editor's own actions (see EditorActions), taken by TakeEditorActions.
        {Act::EditorCut, nullptr},
        {Act::EditorCopy, nullptr},
        {Act::EditorPaste, nullptr},
        {Act::EditorSelectAll, nullptr},
        {Act::Bold, nullptr},
        {Act::Italic, nullptr},
        {Act::Underline, nullptr},
        {Act::StrikeOut, nullptr},
        {Act::FontDialog, nullptr},
        {Act::FontSize, nullptr},
        {Act::Courier10All, nullptr},
        {Act::Gloss, nullptr},
        {Act::Unformat, nullptr},
        {Act::StripReturns, nullptr},
        {Act::DeleteToEndOfLine, nullptr},
        {Act::ToggleWrapping, nullptr},
        {Act::RawRtfCode, nullptr},
        {Act::DiscardAllChanges, nullptr},
        {Act::Center, "Center"},
        {Act::ChangeCase, "Case"},
        {Act::TextColor, "Color"},
        {Act::ImportTextFiles, "Import &Text Files"},
        {Act::ImportTextFilesAsLinks, "Import Text Files as links [experimental!]"},
        {Act::ImportTessary, "&Import (Append) Tessary (*.tyx)"},
        {Act::SaveToBoilerplate, "&Save to .boilerplate"},
        {Act::LoadFromBoilerplate, "&Load from .boilerplate"},
        {Act::SaveToKeywords, "Save to .keywords"},
        {Act::LoadFromKeywords, "Load from .keywords"},
        {Act::EditBoilerplate, "Edit Boilerplate"},
        {Act::EditKeywords, "Edit Keywords"},
        {Act::OpenFileIntoEditor, "Open File..."},
        {Act::LinkNoteToFile, "Lin&k to File..."},
        {Act::UnlinkNote, "&Unlink File"},
        {Act::InsertBlankNotes, "Insert Blank Notes"},
        {Act::RemoveBlankNotes, "Remove Blank Notes"},
        {Act::InsertCategory, "&Insert", {}, {}, true, "MoveColumns"},
        {Act::DeleteCategory, "&Delete", {}, {}, true, "DeleteCol"},
        {Act::NameCategory, "&Name Category"},
        {Act::RearrangeCategories, "Rearrange Categories"},
        {Act::RearrangeNotes, "Rearrange Notes in this Category"},
        {Act::EditRowLabels, "Edit Row Labels"},
        {Act::EditCategoryNames, "Edit Category Names"},
        {Act::PinNote, "&Pin Note"},
        {Act::GoToPinned, "Go To &Pinned"},
        {Act::NoteBookmark, "&Bookmark"},
        {Act::Broadcast, "Broadcast", {}, {}, true, "SetBroadcast"},
        {Act::Receive, "Receive", {}, {}, true, "SetReceive"},
        {Act::SyncWith, "Sync With..."},
        {Act::CreateClassImage1, "Class 1"},
        {Act::CreateClassImage2, "Class 2"},
        {Act::CreateClassImage3, "Class 3"},
        {Act::CreateClassImage4, "Class 4"},
        {Act::ExportClass1, "Class 1"},
        {Act::ExportClass2, "Class 2"},
        {Act::ExportClass3, "Class 3"},
        {Act::ExportClass4, "Class 4"},
        // The grid takes their keys itself (GridInput), so the captions only show them.
        {Act::NoteCut, "Cu&t\tCtrl+X"},
        {Act::NoteCopy, "&Copy\tCtrl+C"},
        {Act::NotePasteOverwrite, "&Paste (overwrite)\tCtrl+V"},
        {Act::NotePasteInsert, "Paste (&insert)\tCtrl+Shift+V"},
        {Act::NotePasteAppend, "Paste (&append)"},
        {Act::SetPreferences, "Set &Preferences", {}, {}, true, "SetPreferences"},
        {Act::ShowPreview, "Note Preview Window", {}, {}, true, "ShowPreview"},
        {Act::CoEditorWindow, "Co-Editor", {}, {}, true, "CoEditor1"},

        {Act::Undo, "U&ndo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {Act::Redo, "R&edo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
        {Act::PopCategories, "Categories"},
        {Act::PopBookmarks, "Bookmarks"},
        {Act::PopOutbox, "Outbox"},
        {Act::PopFoundNotes, "Found Notes"},
        {Act::PopBroadcasters, "Broadcasters"},
        {Act::PopReceivers, "Receivers"},
        {Act::PopSynchroNotes, "SynchroNotes"},
    };
    // The table is returned by reference because the function-local static outlives every caller
    // and is shared by every registry.
    return specs;
}

// The registry's names of the editor's actions.
constexpr std::pair<Act, EditorAction> kEditorActs[] = {
    {Act::EditorCut, EditorAction::Cut},
    {Act::EditorCopy, EditorAction::Copy},
    {Act::EditorPaste, EditorAction::Paste},
    {Act::EditorSelectAll, EditorAction::SelectAll},
    {Act::Bold, EditorAction::Bold},
    {Act::Italic, EditorAction::Italic},
    {Act::Underline, EditorAction::Underline},
    {Act::StrikeOut, EditorAction::StrikeOut},
    {Act::FontDialog, EditorAction::Font},
    {Act::FontSize, EditorAction::FontSize},
    {Act::Courier10All, EditorAction::Courier10},
    {Act::Gloss, EditorAction::Editorialize},
    {Act::Unformat, EditorAction::Unformat},
    {Act::StripReturns, EditorAction::StripReturns},
    {Act::DeleteToEndOfLine, EditorAction::DelEOL},
    {Act::ToggleWrapping, EditorAction::ToggleWrap},
    {Act::RawRtfCode, EditorAction::RTFCode},
    {Act::DiscardAllChanges, EditorAction::DiscardAllChanges},
};

} // namespace

// Walks the specs in order, so actions_[i] holds the action for Act i. For example, FullScreen
// gets two sequences, Alt+F11 and Ctrl+Alt+Shift+F. Save gets its single shortcut, and Coming is
// created disabled. Every action created here has the registry as its Qt parent, so the registry
// deletes them along with itself.
ActionRegistry::ActionRegistry(QObject* parent) : QObject(parent) {
    const std::vector<ActionSpec>& specs = Specs();
    // A missing or extra row would shift every later Act onto the wrong action. Q_ASSERT catches
    // this only in debug builds, because it compiles to nothing otherwise.
    Q_ASSERT(specs.size() == static_cast<std::size_t>(kActCount));
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const ActionSpec& spec = specs[i];
        Q_ASSERT(static_cast<std::size_t>(spec.id) == i);
        // The slot stays nullptr, since actions_ is value-initialised, until TakeEditorActions
        // fills it.
        if (!spec.text) continue; // the editor's
        auto* a = new QAction(QString::fromUtf8(spec.text), this);
        // With an alternative, both sequences are set, primary first. Otherwise only the primary
        // is set, and nothing at all when the primary is empty.
        if (!spec.alternative.isEmpty())
            a->setShortcuts({spec.shortcut, spec.alternative});
        else if (!spec.shortcut.isEmpty())
            a->setShortcut(spec.shortcut);
        if (!spec.built) a->setEnabled(false);
        if (spec.objectName) a->setObjectName(spec.objectName);
        actions_[i] = a;
    }
}

// Overwrites the slots of the eighteen editor Acts listed in kEditorActs with the editor's
// actions; the registry does not parent these. Calling it again with another EditorActions
// replaces them.
void ActionRegistry::TakeEditorActions(const EditorActions& editor) {
    for (const auto& [id, which] : kEditorActs)
        actions_[static_cast<std::size_t>(id)] = editor.action(which);
}

// Replaces any earlier rule for this Act. An empty function removes it, after which Refresh leaves
// that action's enabled state alone. A rule on an editor Act needs TakeEditorActions to have run
// first, because Refresh calls get(id) on it.
void ActionRegistry::SetRule(Act id, std::function<bool()> enabled) {
    rules_[static_cast<std::size_t>(id)] = std::move(enabled);
}

// Actions without a rule keep whatever enabled state they were last given; for example,
// SetReopenFile sets Reopen's state directly.
void ActionRegistry::Refresh(Act id) const {
    const auto& rule = rules_[static_cast<std::size_t>(id)];
    if (rule) get(id)->setEnabled(rule());
}

// Checks each Act that has a rule against the menu's action list and refreshes the ones it finds.
// Only the menu's direct entries count: actions inside a submenu are not in menu.actions(), so the
// submenu itself must be refreshed when it opens.
void ActionRegistry::Refresh(QMenu& menu) const {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (rules_[i] && menu.actions().contains(actions_[i])) Refresh(static_cast<Act>(i));
}

// With no session, because RecordStepsIn has not been called, or for Undo and Redo, step_ stays
// empty and the slot runs without recording a step.
ActionRegistry::CommandStep::CommandStep(const ActionRegistry& registry, Act id) {
    if (!registry.session_ || id == Act::Undo || id == Act::Redo) return;
    // "Save &As..." names the step "Save As".
    QString name = registry.get(id)->text();
    // Removes every ampersand in the text, not just the first.
    name.remove(QLatin1Char('&'));
    // Drops all trailing dots, so "Reopen..." becomes "Reopen" and "Open File..." becomes "Open
    // File".
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    // trimmed() removes only outer whitespace, so "Cu&t\tCtrl+X" gives "Cut\tCtrl+X" with the tab
    // kept. The HistoryStep lives as long as this CommandStep, which in On spans the slot's call.
    step_ = std::make_unique<HistoryStep>(*registry.session_, name.trimmed().toStdString());
}

// Defined here, where HistoryStep is a complete type, because unique_ptr's deleter needs the full
// type.
ActionRegistry::CommandStep::~CommandStep() = default;

// The context is set on the shared QAction, so its keys then work only while a widget the action
// has been added to has focus. get(id) must not be nullptr, so editor Acts need TakeEditorActions
// first.
void ActionRegistry::AttachShortcuts(QWidget& widget, std::initializer_list<Act> ids) {
    for (Act id : ids) {
        QAction* a = get(id);
        a->setShortcutContext(Qt::WidgetShortcut);
        widget.addAction(a);
    }
}

} // namespace tessary
