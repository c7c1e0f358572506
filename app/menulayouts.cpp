/*
 * Holds the application's menus as constant data and builds Qt menus from it. Each MenuLayout
 * lists Act values, separators from MenuItem::Line() and other layouts, which become submenu items
 * through MenuItem's converting constructor and store only the nested layout's address. FillMenu
 * walks a layout recursively, adding the registry's actions, and tags each submenu it creates with
 * that address under the "layout" property. FindSubmenu reads that property back to find a built
 * submenu by layout identity rather than by title. Every menu that FillMenu fills asks the
 * registry to refresh its actions each time it opens.
 */
#include "app/menulayouts.h"

#include <QMenu>
#include <QMenuBar>

namespace tessary {

namespace menus {

// Reshaping: the submenus of classes and synchronised notes.
const MenuLayout ExportClass{
    "Export Class",
    nullptr,
    {Act::ExportClass1, Act::ExportClass2, Act::ExportClass3, Act::ExportClass4}};
// Act::SyncListToggle also heads GridPopup; each menu holds whatever actions.get returns for the
// same Act.
const MenuLayout NoteSynchroNote{"SynchroNote", nullptr, {Act::SyncListToggle, Act::SyncWith}};
// Class1 through Declassify appear again in GridClass, so both menus take their actions from the
// registry by the same Act values.
const MenuLayout NoteClassify{
    "Classify", nullptr, {Act::Class1, Act::Class2, Act::Class3, Act::Class4, Act::Declassify}};
// Placed inside Tools; FillMenu creates it as a child QMenu of the Tools menu.
const MenuLayout ClassImage{"Create Class Image Here from...",
                            nullptr,
                            {Act::CreateClassImage1, Act::CreateClassImage2, Act::CreateClassImage3,
                             Act::CreateClassImage4}};

// The '&' in a title marks the Alt mnemonic letter. "FileM" becomes the menu's object name, and
// ExportClass, written among the actions, is turned into a submenu item by MenuItem's constructor.
const MenuLayout File{"&File",
                      "FileM",
                      {Act::OpenTessary,
                       Act::OpenExploded,
                       Act::Reopen,
                       Act::ReopenHistory,
                       MenuItem::Line(),
                       Act::Save,
                       Act::SaveAs,
                       Act::SaveExploded,
                       Act::MarkSaved,
                       Act::ExportOutbox,
                       ExportClass,
                       MenuItem::Line(),
                       Act::ImportTextFiles,
                       Act::ImportTextFilesAsLinks,
                       Act::ImportTessary,
                       MenuItem::Line(),
                       Act::PrintVisibleGrid,
                       Act::PrintNote,
                       MenuItem::Line(),
                       Act::CloseDocument,
                       Act::NewInstance,
                       MenuItem::Line(),
                       Act::Exit}};

// No '&' here, since it opens inside Editor; FillMenu's recursion still sets "FormatM" on the
// submenu it creates.
const MenuLayout Format{"Format",
                        "FormatM",
                        {Act::Bold, Act::Italic, Act::Underline, Act::StrikeOut, Act::FontDialog,
                         Act::FontSize, Act::Courier10All, Act::Gloss}};

const MenuLayout Editor{"&Editor",
                        "EditM",
                        {Act::EditorCut, Act::EditorCopy, Act::EditorPaste, Act::EditorSelectAll,
                         MenuItem::Line(), Format, Act::Unformat, Act::StripReturns,
                         Act::DeleteToEndOfLine, Act::ToggleWrapping, Act::RawRtfCode,
                         MenuItem::Line(), Act::OpenFileIntoEditor, MenuItem::Line(),
                         Act::DiscardAllChanges}};

// Nested in Note, where "r" is its mnemonic; with a null object name FillMenu leaves the submenu's
// name unset.
const MenuLayout NoteColor{
    "Colo&r", nullptr, {Act::NoteBackground, Act::NoteTextColor, Act::NoteNormalColors}};

// Holds three submenus (NoteColor, NoteSynchroNote, NoteClassify), each built as its own child
// QMenu when this layout is filled.
const MenuLayout Note{"&Note",
                      "NoteM",
                      {Act::Undo,
                       Act::Redo,
                       MenuItem::Line(),
                       Act::NoteCut,
                       Act::NoteCopy,
                       Act::NotePasteOverwrite,
                       Act::NotePasteInsert,
                       Act::NotePasteAppend,
                       MenuItem::Line(),
                       Act::NoteLaunch,
                       Act::NoteSaveAsText,
                       Act::LinkNoteToFile,
                       Act::UnlinkNote,
                       Act::CopyToEditorScratchpad,
                       Act::NoteWordGoal,
                       NoteColor,
                       MenuItem::Line(),
                       Act::NoteOutbox,
                       Act::NoteBookmark,
                       Act::Broadcast,
                       Act::Receive,
                       NoteSynchroNote,
                       NoteClassify,
                       MenuItem::Line(),
                       Act::InsertBlankNotes,
                       Act::RemoveBlankNotes,
                       Act::PinNote,
                       MenuItem::Line(),
                       Act::SaveToBoilerplate,
                       Act::LoadFromBoilerplate,
                       Act::SaveToKeywords,
                       Act::LoadFromKeywords}};

// InsertBlankNotes and RemoveBlankNotes also sit in Note and GridPopup; each placement adds the
// registry's action for that Act.
const MenuLayout Category{"&Category",
                          "Category",
                          {Act::CategoryWordGoal, MenuItem::Line(), Act::CategoryOutbox,
                           Act::AddCategoryNotesToOutbox, Act::RemoveCategoryNotesFromOutbox,
                           MenuItem::Line(), Act::InsertCategory, Act::DeleteCategory,
                           Act::NameCategory, Act::InsertBlankNotes, Act::RemoveBlankNotes,
                           Act::RearrangeCategories, Act::RearrangeNotes}};

// Placed in both Outbox and GridOutboxSpecial. FillMenu builds a separate QMenu under each parent,
// so FindSubmenu on either parent finds that parent's own copy.
const MenuLayout OutboxColor{
    "Colorize Outbox",
    nullptr,
    {Act::OutboxBackground, Act::OutboxTextColor, Act::OutboxNormalColors}};

const MenuLayout OutboxClass{"Classify Outbox",
                             nullptr,
                             {Act::ClassifyOutbox1, Act::ClassifyOutbox2, Act::ClassifyOutbox3,
                              Act::ClassifyOutbox4, Act::DeclassifyOutbox}};

const MenuLayout Outbox{"&Outbox",
                        "OutboxM",
                        {Act::NavigatorToOutbox, MenuItem::Line(), Act::CombineOutboxHere,
                         Act::DuplicateOutboxHere, Act::MoveOutboxHere,
                         Act::TransferOutboxElsewhere, Act::TransferOutboxToNew,
                         Act::TransferOutboxToLastUsed, MenuItem::Line(), OutboxColor, OutboxClass,
                         MenuItem::Line(), Act::SynchroNoteizeOutbox, Act::DeSynchroNoteizeOutbox,
                         MenuItem::Line(), Act::ClearOutbox, Act::DestroyOutbox}};
// Each of these seven Acts is tied to one PopKind picker in ConnectNavigatorCommands.
const MenuLayout Pop{"&Pop",
                     "PopM",
                     {Act::PopCategories, Act::PopBookmarks, Act::PopOutbox, Act::PopFoundNotes,
                      Act::PopBroadcasters, Act::PopReceivers, Act::PopSynchroNotes}};

// The trailing separator divides these items from the ones the header says follow them.
const MenuLayout View{"&View",
                      "ViewM",
                      {Act::GridOnly, Act::EditorOnly, Act::GridAndEditor, Act::SetCategoryWidths,
                       Act::FullScreen, MenuItem::Line(), Act::TrayPad, Act::ShowPreview,
                       Act::CoEditorWindow, MenuItem::Line()}};

const MenuLayout Tools{"&Tools",
                       nullptr,
                       {Act::PlaintextifyTessary, Act::EditBoilerplate, Act::EditKeywords,
                        MenuItem::Line(), Act::ShowDebugMessages, Act::ClearDebugMessages,
                        Act::AssociateFileTypes, MenuItem::Line(), Act::EditRowLabels,
                        Act::EditCategoryNames, Act::GoToPinned, ClassImage, MenuItem::Line(),
                        Act::SetPreferences}};

// Null object name: FillMenu leaves the Help menu's object name as it was.
const MenuLayout Help{"&Help", nullptr, {Act::About}};

// With an empty title this layout fits FillMenu on a QMenu made elsewhere; given to AddMenu it
// would put an entry with no text on the bar.
const MenuLayout Tray{"",
                      "Tray",
                      {Act::TrayAddClipboardToNotes, Act::TrayAddClipboardToCategory,
                       Act::TrayAddClipboardToNewCategory, Act::TrayAddClipboardToLastUsed,
                       Act::TrayAppendClipboardToPad, Act::TraySaveClipboardAsFile,
                       Act::ShowDebugMessages, Act::TrayFind, Act::TrayPad, Act::TraySaveTessary,
                       Act::TrayExit}};

const MenuLayout GridTransferClass{
    "Transfer Class",
    nullptr,
    {Act::TransferClass1, Act::TransferClass2, Act::TransferClass3, Act::TransferClass4}};

// Two levels deep in GridPopup: FindSubmenu must be given this menu, not GridPopup's, to find
// GridTransferClass.
const MenuLayout GridClass{
    "Class",
    nullptr,
    {Act::Class1, Act::Class2, Act::Class3, Act::Class4, Act::Declassify, GridTransferClass}};

const MenuLayout GridOutboxSpecial{"Outbox Special",
                                   nullptr,
                                   {Act::CombineOutboxHere, Act::AddCategoryNotesToOutbox,
                                    Act::RemoveCategoryNotesFromOutbox, OutboxColor, OutboxClass,
                                    MenuItem::Line(), Act::ClearOutbox, Act::DestroyOutbox}};

// Starts with the sync-list toggle, unlike the Note menu, and repeats many Note and Outbox
// actions.
const MenuLayout GridPopup{"",
                           "GridPopThynne",
                           {Act::SyncListToggle,
                            Act::NoteOutbox,
                            Act::SelectionOutbox,
                            MenuItem::Line(),
                            Act::DuplicateOutboxHere,
                            Act::MoveOutboxHere,
                            Act::TransferOutboxTo,
                            Act::TransferOutboxToNew,
                            Act::TransferOutboxToLastUsed,
                            GridOutboxSpecial,
                            MenuItem::Line(),
                            GridClass,
                            MenuItem::Line(),
                            Act::NoteLaunch,
                            Act::NoteSaveAsText,
                            MenuItem::Line(),
                            Act::NoteBookmark,
                            Act::Broadcast,
                            Act::InsertBlankNotes,
                            Act::RemoveBlankNotes,
                            MenuItem::Line(),
                            Act::NoteCut,
                            Act::NoteCopy,
                            Act::NotePasteOverwrite,
                            Act::NotePasteInsert,
                            Act::NotePasteAppend}};

} // namespace menus

// Appends to `menu`, so filling the same menu twice doubles its items and its aboutToShow
// connections.
void FillMenu(QMenu& menu, const MenuLayout& layout, const ActionRegistry& actions) {
    // A null object name leaves whatever name the menu already has.
    if (layout.objectName) menu.setObjectName(layout.objectName);
    for (const MenuItem& item : layout.items) {
        switch (item.kind) {
        case MenuItem::Action:
            menu.addAction(actions.get(item.act));
            break;
        case MenuItem::Separator:
            menu.addSeparator();
            break;
        case MenuItem::Submenu: {
            // QMenu::addMenu makes the submenu a child of `menu`, which is what FindSubmenu's
            // direct-child search relies on.
            QMenu* sub = menu.addMenu(QString::fromUtf8(item.submenu->title));
            // Stores the layout's address, not its title, so two submenus with the same text still
            // differ; each placement of a shared layout such as OutboxColor carries the same
            // address under a different parent.
            sub->setProperty("layout", QVariant::fromValue<const void*>(item.submenu));
            // The recursive call gives the submenu its own object name, items and aboutToShow
            // connection, so each level refreshes only its own actions.
            FillMenu(*sub, *item.submenu, actions);
            break;
        }
        }
    }
    // With `menu` as context the connection ends when the menu is destroyed. The lambda keeps
    // `actions` by reference, so the registry must outlive every menu built from it. Refresh runs
    // on every opening, not once.
    QObject::connect(&menu, &QMenu::aboutToShow, &menu,
                     [&menu, &actions] { actions.Refresh(menu); });
}

// The bar takes the new QMenu from addMenu; the layout's object name, if any, is then set by
// FillMenu.
QMenu* AddMenu(QMenuBar& bar, const MenuLayout& layout, const ActionRegistry& actions) {
    QMenu* menu = bar.addMenu(QString::fromUtf8(layout.title));
    FillMenu(*menu, layout, actions);
    return menu;
}

// Searches only direct children. It returns the first submenu whose "layout" property equals
// &layout, or null when `menu` was not filled from a layout that holds it directly.
QMenu* FindSubmenu(const QMenu& menu, const MenuLayout& layout) {
    for (QMenu* sub : menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        if (sub->property("layout").value<const void*>() == &layout) return sub;
    return nullptr;
}

} // namespace tessary
