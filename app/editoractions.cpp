/*
 * Builds the editor's command object and connects it to the window. The commands' hooks are filled
 * with lambdas that reach the grid, the panes, the grid input, the editor menu and the dialog
 * service. Then each shared action is bound to one command. The Editor and Format menus are
 * refreshed from the commands' current state just before they open.
 */
#include "app/editoractions.h"

#include "app/actions.h"
#include "app/dialogs.h"
#include "app/gridinput.h"
#include "app/panelayout.h"
#include "editor/commands.h"
#include "editor/noteeditor.h"
#include "grid/notegrid.h"

#include <QApplication>
#include <QMenu>
#include <utility>

namespace tessary {

EditorActions::EditorActions(const EditorActionParts& parts, QObject* parent)
    : QObject(parent), parts_(parts) {
    // The commands object is a Qt child of this one, so it is destroyed with it. The scratchpad
    // editor's keys are installed on the same commands object.
    commands_ = new EditorCommands(parts_.editor, this);
    commands_->InstallKeys(parts_.scratchpad);
    CommandHooks& h = commands_->hooks;
    NoteGrid& grid = parts_.grid;
    PaneLayout& panes = parts_.panes;
    DialogService& dialogs = parts_.dialogs;
    // Each hook captures a reference to the window part itself, not to parts_. The grid, panes,
    // grid input, menu and dialog service must therefore outlive the commands object.
    h.gridHasFocus = [&grid] { return grid.hasFocus(); };
    h.fullScreenOn = [&panes] { return panes.fullScreen(); };
    h.leaveFullScreen = [&panes] { panes.ToggleFullScreen(); };
    h.gridShowing = [&panes] { return panes.gridShowing(); };
    h.gridOnly = [&panes] { panes.TweakGridClick(); };
    h.focusGridAt = [&grid](Cell cell) {
        grid.setFocus();
        grid.setCurrentCell(cell.category, cell.row);
    };
    h.setCurrentCell = [&grid](Cell cell) { grid.setCurrentCell(cell.category, cell.row); };
    h.toggleSelectionOutbox = [&input = parts_.gridInput] { input.ToggleSelectionOutbox(); };
    // The editor argument is ignored: the one editor menu opens at the given global point
    // whichever editor asked.
    h.popupMenu = [&menu = parts_.editorMenu](Editor&, QPoint at) { menu.exec(at); };
    h.chooseColor = [&dialogs](const QColor& initial, const std::vector<std::uint32_t>& custom) {
        return dialogs.ChooseColor(initial, custom);
    };
    h.chooseFont = [&dialogs](const std::string& face, double points) {
        return dialogs.ChooseFont(face, points);
    };
    h.textListDialog = [&dialogs](const std::string& caption, const std::string& text,
                                  bool editable) { return dialogs.Show(caption, text, editable); };
    ConnectActions();
    ConnectMenus();
}

void EditorActions::ConnectActions() {
    ActionRegistry& a = parts_.actions;
    // Actions whose commands take no argument are listed here, and one loop binds each to its
    // member function.
    const std::pair<Act, void (EditorCommands::*)()> commands[] = {
        {Act::EditorCut, &EditorCommands::EditorCutClick},
        {Act::EditorCopy, &EditorCommands::EditorCopyClick},
        {Act::EditorPaste, &EditorCommands::EditorPasteClick},
        {Act::EditorSelectAll, &EditorCommands::EditorSelectAllClick},
        {Act::Bold, &EditorCommands::BoldBClick},
        {Act::Italic, &EditorCommands::ItalicBClick},
        {Act::Underline, &EditorCommands::ToggleUnderlineClick},
        {Act::StrikeOut, &EditorCommands::StrikeOutBClick},
        {Act::FontDialog, &EditorCommands::FontBClick},
        {Act::FontSize, &EditorCommands::FontSizeClick},
        {Act::Courier10All, &EditorCommands::Courier10Click},
        {Act::Gloss, &EditorCommands::EditorializeClick},
        {Act::Unformat, &EditorCommands::PlaintextifyClick},
        {Act::StripReturns, &EditorCommands::StripReturnsClick},
        {Act::DeleteToEndOfLine, &EditorCommands::DelEOLClick},
        {Act::ToggleWrapping, &EditorCommands::ToggleWrapClick},
        {Act::DiscardAllChanges, &EditorCommands::UndoAllChangesClick},
        {Act::Center, &EditorCommands::CenterBClick},
        {Act::TextColor, &EditorCommands::ColorBClick},
        {Act::ShowDebugMessages, &EditorCommands::DumpDebugMessagesClick},
        {Act::ClearDebugMessages, &EditorCommands::ClearDebugMessages1Click},
        {Act::CopyToEditorScratchpad, &EditorCommands::CopytoEditorScratchpad1Click},
    };
    for (const auto& [act, click] : commands)
        a.On(act, commands_, [c = commands_, click] { (c->*click)(); });
    // Change case and raw RTF code read the keyboard modifiers when the action fires, so the same
    // action acts differently with a modifier held.
    a.On(Act::ChangeCase, commands_,
         [c = commands_] { c->CaseBClick(QApplication::keyboardModifiers()); });
    a.On(Act::RawRtfCode, commands_,
         [c = commands_] { c->RTFCodeClick(QApplication::keyboardModifiers()); });
}

void EditorActions::ConnectMenus() {
    ActionRegistry& a = parts_.actions;
    // The font-size entry takes its caption from the commands each time the Format menu is about
    // to open.
    connect(&parts_.formatMenu, &QMenu::aboutToShow, this,
            [this, &a] { a.get(Act::FontSize)->setText(commands_->FormatMCaption()); });
    // Before the Editor menu opens, the raw RTF entry's caption follows the modifiers held at that
    // moment. Cut, Copy and Paste are enabled from the state EditMClick reports.
    connect(&parts_.editorMenu, &QMenu::aboutToShow, this, [this, &a] {
        a.get(Act::RawRtfCode)
            ->setText(EditorCommands::RTFCodeCaption(QApplication::keyboardModifiers()));
        const EditMenuState state = commands_->EditMClick();
        a.get(Act::EditorCut)->setEnabled(state.cut);
        a.get(Act::EditorCopy)->setEnabled(state.copy);
        a.get(Act::EditorPaste)->setEnabled(state.paste);
    });
}

} // namespace tessary
