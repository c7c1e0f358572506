#include "app/actions.h"

#include <QKeySequence>
#include <QMenu>
#include <QWidget>
#include <vector>

namespace tessary {

namespace {

struct ActionSpec {
    Act id;
    const char* text;
    QKeySequence shortcut = {};
    QKeySequence alternative = {};
    bool built = true; // false: its command is not built yet, and it stays disabled
    const char* objectName = nullptr;
};

// In the order of Act. Built on first use: key sequences need the application.
const std::vector<ActionSpec>& Specs() {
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
        {Act::About, "&About Tessary Jumbleton", {}, {}, false},

        {Act::TrayAddClipboardToNotes, "Add clipboard to Notes", {}, {}, false},
        {Act::TrayAddClipboardToCategory, "Add clipboard to an &existing category", {}, {}, false},
        {Act::TrayAddClipboardToNewCategory, "Add clipboard to a &new category", {}, {}, false},
        {Act::TrayAddClipboardToLastUsed, "Add clipboard to last added-to category", {}, {}, false},
        {Act::TrayAppendClipboardToPad, "Append clipboard to the Tessary&Pad", {}, {}, false},
        {Act::TraySaveClipboardAsFile, "Save clipboard as &textfile", {}, {}, false},
        {Act::TrayFind, "&Find", {}, {}, false},
        {Act::TrayPad, "TessaryPad"},
        {Act::TraySaveTessary, "Save Tessary"},
        {Act::TrayExit, "Exit JB2"},

        {Act::SyncListToggle, "Add to/Remove from Sync List", Qt::Key_F11, {}, false},
        {Act::SelectionOutbox, "&Selection <-> Outbox", Qt::Key_F12},
        {Act::DuplicateOutboxHere, "Duplicate Outbox Here", Qt::CTRL | Qt::Key_D, {}, false},
        {Act::MoveOutboxHere, "Move Outbox Here", Qt::CTRL | Qt::Key_M, {}, false},
        {Act::TransferOutboxTo, "Transfer Outbox To...", Qt::CTRL | Qt::Key_T, {}, false},
        {Act::TransferOutboxToNew, "Transfer Outbox to New", Qt::CTRL | Qt::Key_O, {}, false},
        {Act::TransferOutboxToLastUsed,
         "Transfer Outbox to Last Used",
         Qt::CTRL | Qt::Key_U,
         {},
         false},
        {Act::Class1, "CC1", Qt::SHIFT | Qt::Key_F1, {}, false},
        {Act::Class2, "CC2", Qt::SHIFT | Qt::Key_F2, {}, false},
        {Act::Class3, "CC3", Qt::SHIFT | Qt::Key_F3, {}, false},
        {Act::Class4, "CC4", Qt::SHIFT | Qt::Key_F4, {}, false},
        {Act::Declassify, "Declassify", Qt::SHIFT | Qt::Key_F5, {}, false},
        {Act::TransferClass1, "1", Qt::CTRL | Qt::SHIFT | Qt::Key_F1, {}, false},
        {Act::TransferClass2, "2", Qt::CTRL | Qt::SHIFT | Qt::Key_F2, {}, false},
        {Act::TransferClass3, "3", Qt::CTRL | Qt::SHIFT | Qt::Key_F3, {}, false},
        {Act::TransferClass4, "4", Qt::CTRL | Qt::SHIFT | Qt::Key_F4, {}, false},

        // The editors handle the formatting keys themselves: the menu shows them without
        // taking them.
        {Act::EditorCut, "Cu&t"},
        {Act::EditorCopy, "&Copy"},
        {Act::EditorPaste, "&Paste"},
        {Act::EditorSelectAll, "Select &All"},
        {Act::Bold, "Bold\tCtrl+B"},
        {Act::Italic, "Italic\tCtrl+I"},
        {Act::Underline, "Underline\tCtrl+U"},
        {Act::StrikeOut, "Strike Out\tCtrl+O"},
        {Act::FontDialog, "Font..."},
        {Act::FontSize, "Set Font Size"},
        {Act::Courier10All, "Courier 10 All"},
        {Act::Gloss, "Gloss (editorialize)\tCtrl+G"},
        {Act::Unformat, "&Unformat"},
        {Act::StripReturns, "Strip Returns from selection\tCtrl+W"},
        {Act::DeleteToEndOfLine, "Delete to end of line\tCtrl+Y"},
        {Act::ToggleWrapping, "Toggle Wrapping"},
        {Act::RawRtfCode, "View Raw RTF Code", {}, {}, true, "RTFCode"},
        {Act::DiscardAllChanges, "&Discard All Changes"},
        {Act::Center, "Center"},
        {Act::ChangeCase, "Case"},
        {Act::TextColor, "Color"},
    };
    return specs;
}

} // namespace

ActionRegistry::ActionRegistry(QObject* parent) : QObject(parent) {
    const std::vector<ActionSpec>& specs = Specs();
    Q_ASSERT(specs.size() == static_cast<std::size_t>(kActCount));
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const ActionSpec& spec = specs[i];
        Q_ASSERT(static_cast<std::size_t>(spec.id) == i);
        auto* a = new QAction(QString::fromUtf8(spec.text), this);
        if (!spec.alternative.isEmpty())
            a->setShortcuts({spec.shortcut, spec.alternative});
        else if (!spec.shortcut.isEmpty())
            a->setShortcut(spec.shortcut);
        if (!spec.built) a->setEnabled(false);
        if (spec.objectName) a->setObjectName(spec.objectName);
        actions_[i] = a;
    }
}

void ActionRegistry::SetRule(Act id, std::function<bool()> enabled) {
    rules_[static_cast<std::size_t>(id)] = std::move(enabled);
}

void ActionRegistry::Refresh(Act id) const {
    const auto& rule = rules_[static_cast<std::size_t>(id)];
    if (rule) get(id)->setEnabled(rule());
}

void ActionRegistry::Refresh(QMenu& menu) const {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (rules_[i] && menu.actions().contains(actions_[i])) Refresh(static_cast<Act>(i));
}

void ActionRegistry::AttachShortcuts(QWidget& widget, std::initializer_list<Act> ids) {
    for (Act id : ids) {
        QAction* a = get(id);
        a->setShortcutContext(Qt::WidgetShortcut);
        widget.addAction(a);
    }
}

} // namespace tessary
