/*
 * Binds the document-reshaping actions to their commands and to the rules that refresh their
 * captions, check marks and enabled states. Each command is a callable taking the session and the
 * current cell, handed to grid.Run when its action triggers. Rules read the session each time they
 * are called and return whether the action is enabled. The grid is the context object for every
 * connection. Class actions are laid out by index: class k uses the (k-1)-th entry of each
 * per-class act range and of the class names.
 */
#include "app/reshapecommands.h"

#include "app/actions.h"
#include "app/gridinput.h"
#include "core/model/broadcasters.h"
#include "core/model/options.h"
#include "core/organise/cells.h"
#include "core/organise/classes.h"
#include "core/organise/sync.h"
#include "core/text/win1252.h"
#include "grid/notegrid.h"

#include <QApplication>
#include <QRect>

#include <ctime>

namespace tessary {

namespace {

QString ClassName(const Session& session, int k) {
    // k counts classes from 1, so it must be 1 to 4; names are stored as Windows-1252 and shown as
    // UTF-8.
    return QString::fromStdString(
        text::Win1252ToUtf8(session.doc.ClassNames[static_cast<std::size_t>(k - 1)]));
}

// Assumes the acts from first onward are declared consecutively, e.g. Nth(Act::ExportClass1, 2) is
// the act two places after ExportClass1.
Act Nth(Act first, int i) {
    return static_cast<Act>(static_cast<int>(first) + i);
}

} // namespace

void ConnectReshapeCommands(ActionRegistry& a, const ReshapeParts& parts) {
    Session& session = parts.session;
    GridInput& grid = parts.grid;
    NoteGrid& noteGrid = parts.noteGrid;
    OrderDialog& rearrange = parts.rearrange;
    TextListDialog& textList = parts.textList;
    QObject* context = &grid;

    // A command on the current cell.
    auto on = [&](Act id, auto command) {
        // The command is copied into the handler; grid is a reference captured by reference, so it
        // names the GridInput itself, which outlives this function.
        a.On(id, context, [&grid, command] { grid.Run(command); });
    };
    auto currentCellValid = [&session] {
        return GridNoteExists(session.doc, session.view.CurrentCol, session.view.CurrentRow);
    };
    auto current = [&session] { return Cell{session.view.CurrentCol, session.view.CurrentRow}; };

    // Blank notes, categories.
    on(Act::InsertBlankNotes, [](Session& s, Cell at) { return InsertBlankNotes(s, at); });
    on(Act::RemoveBlankNotes, [](Session& s, Cell at) { return RemoveBlankNotes(s, at.category); });
    on(Act::InsertCategory, [&a](Session& s, Cell at) {
        // Multiple comes from the caption the rule set when the menu opened, not from Shift at the
        // moment of the click.
        const bool multiple = a.get(Act::InsertCategory)->text().endsWith(" Multiple");
        return InsertCategory(s, at.category, multiple);
    });
    // The caption follows the Shift key as the menu opens.
    a.SetRule(Act::InsertCategory, [&a] {
        const bool shift = QApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
        a.get(Act::InsertCategory)->setText(QString::fromStdString(InsertCategoryCaption(shift)));
        return true;
    });
    on(Act::DeleteCategory, [](Session& s, Cell at) { return DeleteCategory(s, at.category); });
    a.SetRule(Act::DeleteCategory, [&a, &session] {
        a.get(Act::DeleteCategory)
            ->setText(QString::fromStdString(
                DeleteCategoryCaption(session.doc, session.view.CurrentCol)));
        return true;
    });
    on(Act::NameCategory, [](Session& s, Cell at) { return NameCategory(s, at.category); });
    on(Act::RearrangeCategories,
       [&rearrange](Session& s, Cell) { return RearrangeCategories(s, rearrange); });
    on(Act::RearrangeNotes,
       [&rearrange](Session& s, Cell at) { return RearrangeNotes(s, at.category, rearrange); });
    on(Act::EditRowLabels, [&textList](Session& s, Cell) { return EditRowLabels(s, textList); });
    on(Act::EditCategoryNames, [&textList](Session& s, Cell) {
        return EditCategoryNames(s, textList, std::time(nullptr));
    });

    // The thumbtack and the bookmark.
    on(Act::PinNote, [](Session& s, Cell at) { return PinNote(s, at); });
    on(Act::GoToPinned, [](Session& s, Cell) { return GoToPinned(s); });
    a.SetRule(Act::GoToPinned, [&a, &session] {
        a.get(Act::GoToPinned)->setText(QString::fromStdString(GoToPinnedCaption(session.doc)));
        // Enabled only when a note is pinned; the caption is refreshed either way.
        return HasPin(session.doc);
    });
    a.get(Act::NoteBookmark)->setCheckable(true);
    on(Act::NoteBookmark, [](Session& s, Cell at) { return ToggleBookmark(s, at); });
    a.SetRule(Act::NoteBookmark, [&a, &session, currentCellValid, current] {
        const bool valid = currentCellValid();
        const Cell at = current();
        a.get(Act::NoteBookmark)
            ->setChecked(valid && IsBookmarked(session.doc, at.category, at.row));
        // A cell without a note disables the bookmark and shows it unchecked.
        return valid;
    });

    // Broadcasting, receiving, SynchroNotes.
    a.get(Act::Broadcast)->setCheckable(true);
    a.get(Act::Receive)->setCheckable(true);
    a.get(Act::SyncListToggle)->setCheckable(true);
    on(Act::Broadcast, [](Session& s, Cell at) { return ToggleBroadcast(s, at); });
    on(Act::Receive, [](Session& s, Cell at) {
        // Ctrl is read when the command runs, not when the menu opened.
        const bool ctrl = QApplication::queryKeyboardModifiers() & Qt::ControlModifier;
        return ToggleReceive(s, at, ctrl);
    });
    on(Act::SyncListToggle, [](Session& s, Cell at) { return ToggleSyncList(s, at); });
    on(Act::SyncWith, [](Session& s, Cell at) { return SyncWith(s, at); });
    on(Act::SynchroNoteizeOutbox, [](Session& s, Cell) { return SynchroNoteizeOutbox(s); });
    on(Act::DeSynchroNoteizeOutbox, [](Session& s, Cell) { return DeSynchroNoteizeOutbox(s); });
    // A SynchroNote neither broadcasts nor receives from the menus; a broadcaster does not
    // receive and a receiver does not broadcast.
    auto ids = [&session, current] {
        struct Ids {
            bool valid;
            std::string broadcaster, receiver, sync;
        } out{};
        // Collected afresh for each rule call; without a note at the current cell all three ids
        // stay empty and valid is false.
        const Cell at = current();
        out.valid = GridNoteExists(session.doc, at.category, at.row);
        if (out.valid) {
            // The broadcaster list is rebuilt first when flagged as changed, so the ids read below
            // reflect it.
            if (session.view.BroadcasterListChanged) RebuildBroadcasterList(session);
            out.broadcaster = GetBroadcasterId(session.doc, at.category, at.row);
            out.receiver = GetReceiverId(session.doc, at.category, at.row);
            out.sync = GetSyncId(session.doc, at.category, at.row);
        }
        return out;
    };
    // ids is a local lambda, so each rule takes a copy of it; a reference would dangle once this
    // function returns.
    a.SetRule(Act::SyncListToggle, [&a, ids] {
        const auto n = ids();
        a.get(Act::SyncListToggle)->setChecked(n.valid && !n.sync.empty());
        // Enabled when the receiver and broadcaster ids match, e.g. both empty for a note that
        // neither broadcasts nor receives.
        return n.valid && n.receiver == n.broadcaster;
    });
    a.SetRule(Act::SyncWith, [ids] {
        const auto n = ids();
        return n.valid && n.receiver == n.broadcaster;
    });
    a.SetRule(Act::Broadcast, [&a, ids] {
        const auto n = ids();
        const bool enabled = n.valid && n.sync.empty() && n.receiver.empty();
        a.get(Act::Broadcast)->setChecked(enabled && !n.broadcaster.empty());
        return enabled;
    });
    a.SetRule(Act::Receive, [&a, &session, ids] {
        const auto n = ids();
        // Receiving also needs at least one broadcaster in the document's list.
        const bool enabled = n.valid && n.sync.empty() && n.broadcaster.empty() &&
                             !session.doc.BroadcasterList.empty();
        a.get(Act::Receive)->setChecked(enabled && !n.receiver.empty());
        return enabled;
    });

    // Classes.
    const Act classes[] = {Act::Declassify, Act::Class1, Act::Class2, Act::Class3, Act::Class4};
    // Index 0 is Declassify: it only gets its handler, with no check mark, rule or per-class
    // actions.
    for (int k = 0; k <= 4; ++k) {
        a.On(classes[k], context, [&grid, &noteGrid, k] {
            grid.Run([&noteGrid, k](Session& s, Cell) {
                // Classes apply to the grid's whole selection, not to the current cell; QRect's
                // right and bottom are inclusive, so a selection of columns 2 to 4 passes 2 and 4.
                const QRect r = noteGrid.selection();
                return ClassifySelection(s, r.left(), r.top(), r.right(), r.bottom(), k);
            });
        });
        if (k == 0) continue;
        a.get(classes[k])->setCheckable(true);
        a.SetRule(classes[k], [&a, &session, k, act = classes[k], currentCellValid, current] {
            const Cell at = current();
            a.get(act)->setText(ClassName(session, k));
            a.get(act)->setChecked(currentCellValid() &&
                                   GetNoteClass(session.doc, at.category, at.row) == k);
            return true;
        });
        // Per-class acts are found by offset k-1 from the class-1 act of each range.
        const Act transfer = Nth(Act::TransferClass1, k - 1);
        on(transfer, [k](Session& s, Cell) { return TransferClass(s, k); });
        const Act image = Nth(Act::CreateClassImage1, k - 1);
        on(image, [k](Session& s, Cell at) { return CreateClassImage(s, k, at); });
        const Act exportClass = Nth(Act::ExportClass1, k - 1);
        a.On(exportClass, context, [&grid, k] {
            grid.Run([k](Session& s, Cell) {
                ExportClass(s, k);
                // ExportClass returns nothing to refresh with, so a default GridRefresh is
                // returned.
                return GridRefresh{};
            });
        });
        // Image and export items carry the class name as their caption, brought up to date each
        // time their menu opens.
        for (const Act named : {image, exportClass})
            a.SetRule(named, [&a, &session, k, named] {
                a.get(named)->setText(ClassName(session, k));
                return true;
            });
    }
}

} // namespace tessary
