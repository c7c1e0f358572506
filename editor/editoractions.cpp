/*
 * Builds one QAction per EditorAction from a static table, hooks each to its EditorCommands
 * handler, then lays out the EditorPop context menu and the Format submenu from integer layouts
 * that mix action ids with negative markers for separators and the two selection submenus. Because
 * every menu adds the same QAction objects, enabling or retitling an action shows in every menu
 * that holds it. Captions and enabled states are refreshed in aboutToShow handlers, so they
 * reflect the keyboard modifiers, the clipboard and the copy mode at the moment a menu opens. The
 * two top menus have no QObject parent and are deleted by the destructor; the actions are children
 * of this object.
 */
#include "editor/editoractions.h"

#include "editor/commands.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace tessary {

namespace {

using A = EditorAction;
using Click = void (*)(EditorCommands&);

// One row of kActions: `id` is the slot in actions_ the created action fills, and `click` is
// called with the shared EditorCommands when the action triggers.
struct ActionSpec {
    EditorAction id;
    const char* objectName;
    const char* text; // a shortcut the editors take shows after a tab
    Click click;      // nothing: its command is not built yet, the item stays disabled
};

// Lists each EditorAction once (34 rows, matching Count), so the constructor fills every slot of
// actions_. The Cut and Copy selection rows call the same commands; they differ only by the copy
// mode SelectionMenu sets when their submenu opens.
const ActionSpec kActions[] = {
    {A::Cut, "EditorCut", "Cu&t\tCtrl+X", [](EditorCommands& c) { c.EditorCutClick(); }},
    {A::Copy, "EditorCopy", "&Copy\tCtrl+C", [](EditorCommands& c) { c.EditorCopyClick(); }},
    {A::Paste, "EditorPaste", "&Paste\tCtrl+V", [](EditorCommands& c) { c.EditorPasteClick(); }},
    {A::SelectAll, "EditorSelectAll", "Select &All\tCtrl+A",
     [](EditorCommands& c) { c.EditorSelectAllClick(); }},
    {A::Bold, "BoldM", "Bold\tCtrl+B", [](EditorCommands& c) { c.BoldBClick(); }},
    {A::Italic, "ItalicM", "Italic\tCtrl+I", [](EditorCommands& c) { c.ItalicBClick(); }},
    {A::Underline, "UnderlineM", "Underline\tCtrl+U",
     [](EditorCommands& c) { c.ToggleUnderlineClick(); }},
    {A::StrikeOut, "StrikeOutM", "Strike Out\tCtrl+O",
     [](EditorCommands& c) { c.StrikeOutBClick(); }},
    {A::Font, "Font1", "Font...", [](EditorCommands& c) { c.FontBClick(); }},
    {A::FontSize, "FontSize", "Set Font Size", [](EditorCommands& c) { c.FontSizeClick(); }},
    {A::Courier10, "Courier10", "Courier 10 All", [](EditorCommands& c) { c.Courier10Click(); }},
    {A::Editorialize, "Editorialize", "Gloss (editorialize)\tCtrl+G",
     [](EditorCommands& c) { c.EditorializeClick(); }},
    {A::Unformat, "Plaintextify", "&Unformat", [](EditorCommands& c) { c.PlaintextifyClick(); }},
    {A::StripReturns, "StripReturns", "Strip Returns from selection\tCtrl+W",
     [](EditorCommands& c) { c.StripReturnsClick(); }},
    {A::DelEOL, "DelEOL", "Delete to end of line\tCtrl+Y",
     [](EditorCommands& c) { c.DelEOLClick(); }},
    {A::ToggleWrap, "ToggleWrap", "Toggle Wrapping",
     [](EditorCommands& c) { c.ToggleWrapClick(); }},
    {A::RTFCode, "RTFCode", "View Raw RTF Code", nullptr}, // takes the modifiers, below
    {A::DiscardAllChanges, "UndoAllChanges", "&Discard All Changes",
     [](EditorCommands& c) { c.UndoAllChangesClick(); }},
    {A::OpenFile, "Open1", "Open file...", nullptr},
    {A::SaveToFile, "SaveToFile", "Save to file...", nullptr},
    {A::CutToNotes, "CutToNotes", "to Notes", [](EditorCommands& c) { c.SelectionToNotesClick(); }},
    {A::CutToCategory, "CutToCategory", "to a given category",
     [](EditorCommands& c) { c.SelectionToCategoryClick(); }},
    {A::CutToLastUsed, "CutToLastUsed", "to ...",
     [](EditorCommands& c) { c.SelectionToLastUsedClick(); }},
    {A::CutToScratchpad, "CutToScratchpad", "to the TessaryPad",
     [](EditorCommands& c) { c.SelectionToScratchpadClick(); }},
    {A::CutToTextFile, "CutToTextFile", "to a textfile",
     [](EditorCommands& c) { c.SelectionToTextFileClick(); }},
    {A::CutToBoilerplate, "CutToBoilerplate", "to .boilerplate",
     [](EditorCommands& c) { c.ToBoilerplateClick(); }},
    {A::CutToKeywords, "CutToKeywords", "to .keywords",
     [](EditorCommands& c) { c.ToKeywordsClick(); }},
    {A::CopyToNotes, "CopyToNotes", "to Notes",
     [](EditorCommands& c) { c.SelectionToNotesClick(); }},
    {A::CopyToCategory, "CopyToCategory", "to a given category",
     [](EditorCommands& c) { c.SelectionToCategoryClick(); }},
    {A::CopyToLastUsed, "CopyToLastUsed", "to ...",
     [](EditorCommands& c) { c.SelectionToLastUsedClick(); }},
    {A::CopyToScratchpad, "CopyToScratchpad", "to the TessaryPad",
     [](EditorCommands& c) { c.SelectionToScratchpadClick(); }},
    {A::CopyToTextFile, "CopyToTextFile", "to a textfile",
     [](EditorCommands& c) { c.SelectionToTextFileClick(); }},
    {A::CopyToBoilerplate, "CopyToBoilerplate", "to .boilerplate",
     [](EditorCommands& c) { c.ToBoilerplateClick(); }},
    {A::CopyToKeywords, "CopyToKeywords", "to .keywords\tCtrl+K",
     [](EditorCommands& c) { c.ToKeywordsClick(); }},
};

// A menu layout: actions, separators (Separator) and the two selection submenus.
constexpr int kSeparator = -1;
// The markers are negative so they cannot collide with an action id, which as an int(EditorAction)
// is 0 or more.
constexpr int kCutSelection = -2;
constexpr int kCopySelection = -3;

// Read front to back by the constructor: an id adds its shared action, kSeparator a separator, and
// the two markers the "Cut selection" and "Copy selection" submenus.
constexpr int kEditorPop[] = {
    int(A::Cut),
    int(A::Copy),
    int(A::Paste),
    int(A::SelectAll),
    kSeparator,
    kCutSelection,
    kCopySelection,
    kSeparator,
    int(A::StripReturns),
    int(A::DelEOL),
    int(A::ToggleWrap),
    int(A::RTFCode),
    kSeparator,
    int(A::OpenFile),
    int(A::SaveToFile),
    kSeparator,
    int(A::DiscardAllChanges),
};

constexpr int kFormatMenu[] = {
    int(A::Bold), int(A::Italic),   int(A::Underline), int(A::StrikeOut),
    int(A::Font), int(A::FontSize), int(A::Courier10), int(A::Editorialize),
};

// Row 0 holds the cut items and row 1 the copy items; SelectionMenu picks the row with its `copy`
// flag.
constexpr EditorAction kSelectionItems[2][7] = {
    {A::CutToNotes, A::CutToCategory, A::CutToLastUsed, A::CutToScratchpad, A::CutToTextFile,
     A::CutToBoilerplate, A::CutToKeywords},
    {A::CopyToNotes, A::CopyToCategory, A::CopyToLastUsed, A::CopyToScratchpad, A::CopyToTextFile,
     A::CopyToBoilerplate, A::CopyToKeywords},
};

} // namespace

EditorActions::EditorActions(EditorCommands& commands) : commands_(commands) {
    for (const ActionSpec& spec : kActions) {
        // Parented to this object, so the action is destroyed with EditorActions.
        auto* a = new QAction(QString::fromUtf8(spec.text), this);
        a->setObjectName(spec.objectName);
        // A row without `click` is left disabled, except RTFCode, which is connected separately
        // below because it needs the modifiers held when it fires.
        if (spec.click)
            connect(a, &QAction::triggered, this, [this, click = spec.click] { click(commands_); });
        else if (spec.id != A::RTFCode)
            a->setEnabled(false);
        actions_[std::size_t(spec.id)] = a;
    }
    // The modifiers are read when the action triggers, not when the menu was built, so holding a
    // key while choosing the item changes what RTFCodeClick does.
    connect(action(A::RTFCode), &QAction::triggered, this,
            [this] { commands_.RTFCodeClick(QApplication::keyboardModifiers()); });

    // Created without a parent; the destructor deletes it. FillEditorMenu adds this same submenu
    // to the "&Editor" menu.
    formatMenu_ = new QMenu("Format");
    formatMenu_->setObjectName("FormatM");
    for (int id : kFormatMenu)
        formatMenu_->addAction(actions_[std::size_t(id)]);
    TrackFormatMenu(formatMenu_);

    editorPop_ = new QMenu;
    editorPop_->setObjectName("EditorPop");
    for (int item : kEditorPop) {
        if (item == kSeparator)
            editorPop_->addSeparator();
        else if (item == kCutSelection)
            editorPop_->addMenu(SelectionMenu("Cut selection", false));
        else if (item == kCopySelection)
            editorPop_->addMenu(SelectionMenu("Copy selection", true));
        else
            editorPop_->addAction(actions_[std::size_t(item)]);
    }
    // EditorPop passes false, so its Cut, Copy and Paste items are always enabled whatever the
    // clipboard holds.
    connect(editorPop_, &QMenu::aboutToShow, this, [this] { UpdateOnOpen(false); });
}

// Only the two parentless menus need explicit deletion; the selection submenus are children of
// editorPop_ and go with it.
EditorActions::~EditorActions() {
    delete editorPop_;
    delete formatMenu_;
}

// The submenu is parented to editorPop_, so deleting editorPop_ also deletes it.
QMenu* EditorActions::SelectionMenu(const QString& title, bool copy) {
    auto* menu = new QMenu(title, editorPop_);
    menu->setObjectName(copy ? "CopySel" : "CutSel");
    for (EditorAction id : kSelectionItems[copy ? 1 : 0])
        menu->addAction(action(id));
    // Opening the submenu sets the copy mode of its items.
    connect(menu, &QMenu::aboutToShow, this, [this, copy] {
        // Must run before any item triggers: the cut and copy items call the same commands, and
        // this flag is what makes them copy rather than cut.
        commands_.setCopyMode(copy);
        // Retitles only the last-used item of the submenu being opened, leaving the other
        // submenu's item untouched.
        commands_.UpdateLastUsedItem(*action(copy ? A::CopyToLastUsed : A::CutToLastUsed));
    });
    return menu;
}

// Unformat appears only in this menu, not in EditorPop; the Format submenu added here is the same
// object EditorPop's owner built.
void EditorActions::FillEditorMenu(QMenu* menu) {
    for (A id : {A::Cut, A::Copy, A::Paste, A::SelectAll})
        menu->addAction(action(id));
    menu->addSeparator();
    menu->addMenu(formatMenu_);
    for (A id : {A::Unformat, A::StripReturns, A::DelEOL, A::ToggleWrap, A::RTFCode})
        menu->addAction(action(id));
    menu->addSeparator();
    menu->addAction(action(A::DiscardAllChanges));
    TrackEditorMenu(menu);
}

void EditorActions::TrackEditorMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateOnOpen(true); });
}

void EditorActions::TrackFormatMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this,
            [this] { action(A::FontSize)->setText(commands_.FormatMCaption()); });
}

// Shared by EditorPop (editMenu false) and the "&Editor" menu (true); the RTFCode caption is
// recomputed from the current modifiers on every opening.
void EditorActions::UpdateOnOpen(bool editMenu) {
    action(A::RTFCode)->setText(EditorCommands::RTFCodeCaption(QApplication::keyboardModifiers()));
    // The "&Editor" menu enables its clipboard items by the clipboard and the main
    // editor's selection; EditorPop always offers them.
    const EditMenuState state = editMenu ? commands_.EditMClick() : EditMenuState{true, true, true};
    action(A::Cut)->setEnabled(state.cut);
    action(A::Copy)->setEnabled(state.copy);
    action(A::Paste)->setEnabled(state.paste);
}

} // namespace tessary
