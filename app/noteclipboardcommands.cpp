/*
 * Wires the note clipboard actions and the notification area's clipboard items into the action
 * registry. Each action gets a handler that runs through the grid, the editor or the pad, and an
 * enabling rule that is worked out again from the session each time it is asked. The note rules
 * share one state lambda built on NoteMenuStateOf and the editor's length. The tray rules share
 * another built on the pad's text and the clipboard's size. Menus that show the note commands
 * rebuild the broadcaster list as they open, and the tray menu prepares the pad and checks its
 * item before it shows.
 */
#include "app/noteclipboardcommands.h"

#include "app/actions.h"
#include "app/gridinput.h"
#include "core/model/broadcasters.h"
#include "core/model/edits.h"
#include "core/organise/noteclipboard.h"
#include "core/organise/outbox.h"
#include "core/organise/scratchpad.h"
#include "core/rtf/plain.h"
#include "editor/commands.h"
#include "editor/noteeditor.h"
#include "qtbridge/qtconvert.h"
#include "windows/trayscratchpad.h"

#include <QMenu>
#include <QTextCursor>

namespace tessary {

namespace {

// The pad's length as the document counts it: every line break is CR LF.
std::size_t PadChars(const QString& text) {
    // Each '\n' is counted a second time for the CR. For example, "ab\ncd" is 5 characters to Qt
    // and 6 to the document.
    return static_cast<std::size_t>(text.size() + text.count(u'\n'));
}

} // namespace

void NotePasteAppend(Session& session, NoteEditor& editor, EditorCommands& commands) {
    // Redraw is held off while the caret goes to the end, the paste runs and the caret comes back,
    // so none of those moves is drawn. Nothing returns early, so ResumeRedraw is always reached.
    editor.SuspendRedraw();
    // An editor holding only a line break starts empty.
    if (editor.TextLength() == 1 && editor.document()->blockCount() == 2 &&
        editor.document()->toPlainText() == "\n")
        editor.clear();
    QTextCursor end = editor.textCursor();
    end.movePosition(QTextCursor::End);
    editor.setTextCursor(end);
    commands.PasteClipboard(editor);
    QTextCursor start = editor.textCursor();
    // The caret is left at the start of the note rather than after the pasted text.
    start.setPosition(0);
    editor.setTextCursor(start);
    editor.ResumeRedraw();
    // The note is stored from the editor before the document is marked changed.
    editor.StoreEditor();
    MarkDocumentChanged(session);
}

void ConnectNoteClipboardCommands(ActionRegistry& a, Session& session, GridInput& grid,
                                  NoteEditor& editor, EditorCommands& commands,
                                  TTrayScratchPad& pad, QMenu& trayMenu,
                                  std::initializer_list<QMenu*> noteMenus) {
    QObject* context = &grid;
    // Cut, copy and both grid pastes act on the current cell through grid.Run. Appending works in
    // the note editor instead.
    a.On(Act::NoteCut, context, [&grid] { grid.Run(&NoteCut); });
    a.On(Act::NoteCopy, context, [&grid] { grid.Run(&NoteCopy); });
    a.On(Act::NotePasteOverwrite, context, [&grid] { grid.Run(&NotePasteOverwrite); });
    a.On(Act::NotePasteInsert, context, [&grid] { grid.Run(&NotePasteInsert); });
    a.On(Act::NotePasteAppend, context,
         [&session, &editor, &commands] { NotePasteAppend(session, editor, commands); });

    // Each rule calls this afresh, so it reads the session and the editor's length as they are
    // when it is asked.
    auto state = [&session, &editor] {
        return NoteMenuStateOf(session, static_cast<std::size_t>(editor.TextLength()));
    };
    a.SetRule(Act::NoteCut, [state] { return state().cut; });
    // Copy is enabled under the same condition as cut.
    a.SetRule(Act::NoteCopy, [state] { return state().cut; });
    a.SetRule(Act::NotePasteOverwrite, [state] { return state().pasteOverwrite; });
    a.SetRule(Act::NotePasteInsert, [state] { return state().pasteInsert; });
    a.SetRule(Act::NotePasteAppend, [state] { return state().pasteAppend; });
    for (QMenu* menu : noteMenus)
        if (menu)
            QObject::connect(menu, &QMenu::aboutToShow, menu, [&session] {
                // The list is rebuilt only when the session has flagged it as changed, and this
                // happens just before the menu shows.
                if (session.view.BroadcasterListChanged) RebuildBroadcasterList(session);
            });

    // The notification area's clipboard items. The editor's edits are stored first: the
    // filing moves the rows of the category it goes to.
    auto file = [&editor](bool (*command)(Session&), Session& s) {
        editor.StoreIfModified();
        command(s);
    };
    const std::pair<Act, bool (*)(Session&)> filings[] = {
        {Act::TrayAddClipboardToNotes, &ClipboardToNotes},
        {Act::TrayAddClipboardToCategory, &ClipboardToChosenCategory},
        {Act::TrayAddClipboardToNewCategory, &ClipboardToNewCategory},
        {Act::TrayAddClipboardToLastUsed, &ClipboardToLastUsed},
    };
    for (const auto& [act, command] : filings)
        a.On(act, context, [&session, file, command = command] { file(command, session); });
    a.On(Act::TraySaveClipboardAsFile, context, [&session] { SaveClipboardAsTextFile(session); });
    // Rich text alone on the clipboard goes onto the pad as its plain text.
    a.On(Act::TrayAppendClipboardToPad, context, [&session, &pad] {
        // Plain text on the clipboard wins. The RTF is converted only when there is no plain text
        // at all.
        std::string text = session.ui.ClipboardText();
        if (text.empty() && session.ui.ClipboardHasRtf())
            text = rtf::PlainTextUtf8(session.ui.ClipboardRtf());
        pad.AppendText(FromUtf8(text));
    });

    auto trayState = [&session, &pad] {
        const QString text = pad.text();
        // The pad's length in document characters, whether it ends in a line break and the
        // clipboard's size together decide the tray items.
        return TrayMenuStateOf(session, PadChars(text), text.endsWith(u'\n'),
                               ClipboardChars(session.ui));
    };
    a.SetRule(Act::TraySaveClipboardAsFile, [trayState] { return trayState().saveClipboard; });
    for (Act act : {Act::TrayAddClipboardToNotes, Act::TrayAddClipboardToCategory,
                    Act::TrayAddClipboardToNewCategory})
        a.SetRule(act, [trayState] { return trayState().fileClipboard; });
    a.SetRule(Act::TrayAddClipboardToLastUsed, [&a, &session, trayState] {
        // Asking this rule also renames the item with the current last-used category caption, so
        // the text is fresh whenever its state is checked.
        a.get(Act::TrayAddClipboardToLastUsed)
            ->setText(FromUtf8(LastUsedCategoryCaptions(session).clipboardToLast));
        return trayState().fileToLastUsed;
    });
    a.SetRule(Act::TrayAppendClipboardToPad, [trayState] { return trayState().appendClipboard; });

    // "TessaryPad" opens or closes the pad and shows whether it is open.
    QAction* padItem = a.get(Act::TrayPad);
    padItem->setCheckable(true);
    QObject::connect(&trayMenu, &QMenu::aboutToShow, &pad, [&pad, padItem] {
        // The pad prepares itself before the menu shows, and the item is checked if the pad is
        // open at that moment.
        pad.PrepareForTrayMenu();
        padItem->setChecked(pad.isOpen());
    });
    // Text that the editor commands send to the pad is appended to it.
    QObject::connect(&commands, &EditorCommands::appendToPad, &pad,
                     [&pad](const QString& text) { pad.AppendText(text); });
}

} // namespace tessary
