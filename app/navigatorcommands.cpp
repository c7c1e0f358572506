#include "app/navigatorcommands.h"

#include "app/actions.h"
#include "app/editorboxclicks.h"
#include "app/gridinput.h"
#include "app/navigators.h"
#include "core/model/broadcasters.h"
#include "core/model/cellref.h"
#include "core/model/navigation.h"
#include "core/organise/navcommands.h"
#include "core/organise/picker.h"
#include "editor/noteeditor.h"
#include "qtbridge/qtconvert.h"
#include "windows/findwindow.h"

#include <QLabel>

#include <algorithm>
#include <utility>

namespace tessary {

EditorBoxClicks& ConnectNavigatorCommands(ActionRegistry& actions, Session& session,
                                          NavigatorPanes& navigators, GridInput& grid,
                                          NoteEditor& editor, QLabel& gridTip,
                                          TFRWindow& findWindow) {
    QObject* context = &navigators;
    QObject::connect(&navigators, &NavigatorPanes::classifyEntries, context,
                     [&grid](const QList<int>& tags, int k) {
                         const std::vector<CellRef> entries(tags.begin(), tags.end());
                         grid.Run([&entries, k](Session& s, Cell) {
                             return ClassifyNavigatorEntries(s, entries, k);
                         });
                     });

    // The pointer over an entry previews its note (a receiver's broadcaster) or its
    // category; away from the entries the tip shows the document's path. The list stays
    // in view: the navigator's own preview would cover the entries under the pointer.
    QObject::connect(&navigators, &NavigatorPanes::gridEntryHovered, context,
                     [&session, &navigators, &editor, &gridTip](int tag) {
                         navigators.ShowPreview(false);
                         if (tag < 0) {
                             gridTip.setText(" " + FromUtf8(session.doc.TYFileName));
                             return;
                         }
                         const int c = CellCategory(tag), r = CellRow(tag);
                         const Cell source =
                             r >= 1 ? ReceivedFrom(session, c, r).value_or(Cell{c, r}) : Cell{c, r};
                         editor.ShowNotePreview(source.category, source.row);
                         navigators.ShowPreview(false);
                     });

    // A found note, once the editor holds it (the window has shown and focused the
    // editor), shows where the last Find Notes' first term is.
    QObject::connect(&navigators, &NavigatorPanes::gridEntryChosen, context,
                     [&session, &findWindow](int) {
                         if (session.view.GridChooserIndex == Index(GridView::FoundNotes))
                             findWindow.SelectFoundNoteTerm();
                     });

    auto* clicks = new EditorBoxClicks(session, editor, findWindow.LastFindLines(), &navigators);
    QObject::connect(&navigators, &NavigatorPanes::editorEntryChosen, clicks,
                     [clicks](int item, int tag) { clicks->Click(item, tag); });
    // "Notes in this category": the list keeps its place while the editor loads the note.
    QObject::connect(
        clicks, &EditorBoxClicks::noteChosen, context, [&navigators, &grid, &editor](int tag) {
            editor.StoreIfModified();
            editor.setColumnChanged(false);
            navigators.KeepEditorBoxPlace([&grid, tag] {
                grid.JumpTo({CellCategory(tag), std::max(CellRow(tag), 1), std::nullopt});
            });
            editor.setColumnChanged(true);
        });

    const std::pair<Act, PopKind> pops[] = {
        {Act::PopCategories, PopKind::Categories},
        {Act::PopBookmarks, PopKind::Bookmarks},
        {Act::PopOutbox, PopKind::Outbox},
        {Act::PopFoundNotes, PopKind::FoundNotes},
        {Act::PopBroadcasters, PopKind::Broadcasters},
        {Act::PopReceivers, PopKind::Receivers},
        {Act::PopSynchroNotes, PopKind::SynchroNotes},
    };
    for (const auto& [act, kind] : pops)
        actions.On(act, context, [&session, &grid, kind] {
            PickList list = PopEntries(session, kind);
            const std::string_view caption = kPopCaptions[static_cast<std::size_t>(kind)];
            const CellRef ref = PickCell(session, list, caption);
            if (ref < 0 || !PickJumps(caption)) return;
            grid.JumpTo({CellCategory(ref), std::max(CellRow(ref), 1), std::nullopt});
        });
    return *clicks;
}

} // namespace tessary
