/*
 * Binds the outbox actions to grid commands and sets the rules and captions that depend on the
 * document. Three local helpers wrap a command by what it takes: the current cell, the session
 * alone, or the current cell's category. Each helper runs the command through grid.Run. The colour
 * actions open a dialog chooser that starts from the normal colours. The navigator action reads
 * the grid navigator's list, found by its object name in the window. Class submenus, found in each
 * given menu or inside its special outbox submenu, retitle the four classify items from the
 * document's class names as they open.
 */
#include "app/outboxcommands.h"

#include "app/actions.h"
#include "app/gridinput.h"
#include "app/menulayouts.h"
#include "app/navigators.h"
#include "core/model/navigation.h"
#include "core/organise/outbox.h"
#include "core/text/win1252.h"
#include "grid/colorcommands.h"

#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QWidget>

namespace tessary {

namespace {

// The platform's colour dialog, opened on the normal colour being replaced.
class DialogOutboxColour : public OutboxColourChooser {
public:
    // Holds the session by reference and the parent pointer as given, so both must outlive the
    // chooser.
    DialogOutboxColour(const Session& session, QWidget* parent)
        : session_(session), parent_(parent) {}
    std::optional<std::int32_t> ChooseColour(bool background) override {
        DialogColorChooser chooser;
        const Settings& s = session_.settings;
        // A background choice starts from NormalBackground and a text choice from NormalText. The
        // colour label colours are passed along, and whatever the dialog chooser returns is passed
        // back.
        return chooser.ChooseColor(background ? s.NormalBackground : s.NormalText,
                                   ColorLabelColors(session_), parent_);
    }

private:
    const Session& session_;
    QWidget* parent_;
};

// The grid navigator's list and its entries, when the window has them.
struct GridList {
    QListView* view = nullptr;
    const NavigatorModel* model = nullptr;
};
// A pointer stays null when its part is missing: no window, no child named "GridBox", or a model
// that is not a NavigatorModel. The model is looked up only once the view is found, so callers
// need to test only the model.
GridList FindGridList(QWidget* window) {
    GridList list;
    if (window) list.view = window->findChild<QListView*>("GridBox");
    if (list.view) list.model = dynamic_cast<const NavigatorModel*>(list.view->model());
    return list;
}

QString FromDoc(const std::string& text) {
    // Document strings are Windows-1252 and are turned into UTF-8 before they become a QString.
    return QString::fromStdString(text::Win1252ToUtf8(text));
}

} // namespace

void ConnectOutboxCommands(ActionRegistry& a, Session& session, GridInput& grid,
                           QWidget* dialogParent, std::initializer_list<QMenu*> menus) {
    QObject* context = &grid;
    // A command on the current cell, or one that needs no cell.
    auto on = [&](Act id, GridRefresh (*command)(Session&, Cell)) {
        a.On(id, context, [&grid, command] { grid.Run(command); });
    };
    // The command is generic, so any callable taking a Session fits. It is wrapped to ignore the
    // cell.
    auto onSession = [&](Act id, auto command) {
        a.On(id, context,
             [&grid, command] { grid.Run([command](Session& s, Cell) { return command(s); }); });
    };
    auto onCategory = [&](Act id, GridRefresh (*command)(Session&, int)) {
        a.On(id, context, [&grid, command] {
            // Only the current cell's category reaches the command.
            grid.Run([command](Session& s, Cell at) { return command(s, at.category); });
        });
    };

    on(Act::NoteOutbox, &ToggleNoteOutbox);
    onCategory(Act::CategoryOutbox, &ToggleCategoryOutbox);
    onCategory(Act::AddCategoryNotesToOutbox, &AddCategoryNotesToOutbox);
    onCategory(Act::RemoveCategoryNotesFromOutbox, &RemoveCategoryNotesFromOutbox);
    on(Act::CombineOutboxHere, &CombineOutboxHere);
    // Duplicate and move share PlaceOutboxHere. The last flag is true for a move.
    on(Act::DuplicateOutboxHere, [](Session& s, Cell at) { return PlaceOutboxHere(s, at, false); });
    on(Act::MoveOutboxHere, [](Session& s, Cell at) { return PlaceOutboxHere(s, at, true); });
    // Both "Transfer Outbox to" items run the same command.
    onSession(Act::TransferOutboxTo, &TransferOutboxToChosen);
    onSession(Act::TransferOutboxElsewhere, &TransferOutboxToChosen);
    onSession(Act::TransferOutboxToNew, &TransferOutboxToNew);
    onSession(Act::TransferOutboxToLastUsed, &TransferOutboxToLastUsed);
    onSession(Act::ClearOutbox, &ClearOutbox);
    onSession(Act::DestroyOutbox, &DestroyOutbox);
    onSession(Act::OutboxNormalColors, &ResetOutboxColors);
    // True binds the background action and false the text action. A new chooser is made each time
    // the action fires.
    for (const bool background : {true, false})
        a.On(background ? Act::OutboxBackground : Act::OutboxTextColor, context,
             [&grid, &session, dialogParent, background] {
                 DialogOutboxColour chooser(session, dialogParent);
                 grid.Run([&chooser, background](Session& s, Cell) {
                     return ColorizeOutbox(s, background, chooser);
                 });
             });
    // Indexed by n: 0 is declassify and 1 to 4 are the classes, so the loop runs over five
    // entries.
    const Act classes[] = {Act::DeclassifyOutbox, Act::ClassifyOutbox1, Act::ClassifyOutbox2,
                           Act::ClassifyOutbox3, Act::ClassifyOutbox4};
    for (int n = 0; n <= 4; ++n)
        a.On(classes[n], context,
             [&grid, n] { grid.Run([n](Session& s, Cell) { return ClassifyOutbox(s, n); }); });

    // The cells the grid navigator lists: all of them, and the selected ones (the current
    // entry when nothing is selected).
    a.On(Act::NavigatorToOutbox, context, [&grid, dialogParent] {
        const GridList list = FindGridList(dialogParent);
        if (!list.model) return;
        std::vector<CellRef> entries, selected;
        // Every int tag of the list becomes a CellRef, in list order.
        entries.assign(list.model->tags().begin(), list.model->tags().end());
        if (QItemSelectionModel* selection = list.view->selectionModel()) {
            // Each selected row is looked up in entries. The at() call throws if a row is past the
            // end.
            for (const QModelIndex& index : selection->selectedIndexes())
                selected.push_back(entries.at(static_cast<std::size_t>(index.row())));
            // With nothing selected, the current entry alone stands for the selection.
            if (selected.empty() && selection->currentIndex().isValid())
                selected.push_back(
                    entries.at(static_cast<std::size_t>(selection->currentIndex().row())));
        }
        // Entries and selected are captured by reference and belong to this handler call.
        grid.Run([&entries, &selected](Session& s, Cell) {
            return NavigatorToOutbox(s, entries, selected);
        });
    });
    a.SetRule(Act::NavigatorToOutbox, [&session, dialogParent] {
        const GridList list = FindGridList(dialogParent);
        // Enabled only outside the Categories view and while the grid list has at least one entry.
        return session.view.GridChooserIndex != Index(GridView::Categories) && list.model &&
               !list.model->tags().empty();
    });

    // "Transfer Outbox to Last Used" names the category and works only while there is one.
    a.SetRule(Act::TransferOutboxToLastUsed, [&a, &session] {
        // The caption and the enabled state come from one call, so they always agree.
        const LastUsedCaptions captions = LastUsedCategoryCaptions(session);
        a.get(Act::TransferOutboxToLastUsed)
            ->setText(QString::fromStdString(captions.transferToLast));
        return captions.enabled;
    });
    // The rule is run once straight away so the item has its caption and state from the start.
    a.Refresh(Act::TransferOutboxToLastUsed);

    for (QMenu* menu : menus) {
        if (!menu) continue;
        // The class submenu is looked for directly, then inside the special outbox submenu. Menus
        // that have neither are skipped.
        QMenu* classMenu = FindSubmenu(*menu, menus::OutboxClass);
        if (!classMenu)
            if (QMenu* special = FindSubmenu(*menu, menus::GridOutboxSpecial))
                classMenu = FindSubmenu(*special, menus::OutboxClass);
        if (!classMenu) continue;
        QObject::connect(classMenu, &QMenu::aboutToShow, classMenu, [&a, &session] {
            // Only the four classify items are renamed, item i taking ClassNames[i]. This relies
            // on ClassifyOutbox1 to ClassifyOutbox4 being consecutive values of Act. Declassify
            // keeps its own text.
            for (int i = 0; i < 4; ++i)
                a.get(static_cast<Act>(static_cast<int>(Act::ClassifyOutbox1) + i))
                    ->setText(FromDoc(session.doc.ClassNames[static_cast<std::size_t>(i)]));
        });
    }
}

} // namespace tessary
