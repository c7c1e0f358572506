/*
 * Builds the View menu's count submenus and setting switches from two tables, binding each item to
 * a Settings member through a member pointer. A triggered item writes its value into
 * session.settings and then runs the table's refresh callback. aboutToShow reads the settings back
 * into the check marks, so changes made elsewhere show the next time the menu opens. Count items
 * carry their position as data, and that position is the stored mode.
 */
#include "app/viewsettings.h"

#include "app/countpanels.h"
#include "app/navigators.h"
#include "editor/noteeditor.h"
#include "grid/notegrid.h"

#include <QActionGroup>
#include <QMenu>
#include <functional>
#include <vector>

namespace tessary {

void AddViewSettings(QMenu& view, Session& session, const ViewTargets& t) {
    // The init-capture binds the NoteGrid itself rather than t, so the callback stays usable after
    // this function returns.
    const std::function<void()> repaint = [&grid = t.grid] { grid.syncFromSession(); };
    struct CountMenu {
        const char* title;
        std::vector<const char*> items;
        int Settings::*mode;
        std::function<void()> refresh;
    };
    const CountMenu countMenus[] = {
        {"&Tessary Count",
         {"Off", "Words", "Characters", "Notes"},
         &Settings::TessaryCountFmt,
         [&counts = t.counts] { counts.UpdateDocumentCount(); }},
        {"&Category Count",
         {"Off", "Words", "Characters", "Notes"},
         &Settings::CatCountFmt,
         repaint},
        {"Notes &In Cat Count", {"Off", "Words", "Characters"}, &Settings::GridCountFmt, repaint},
        {"Note Editor &Text Count",
         {"Off", "Words", "Characters", "Lines"},
         &Settings::EditorCountFmt,
         [&counts = t.counts] { counts.UpdateEditorCount(); }},
    };
    for (const CountMenu& spec : countMenus) {
        QMenu* m = view.addMenu(spec.title);
        // The group makes the items exclusive and is owned by the submenu.
        auto* group = new QActionGroup(m);
        int tag = 0;
        for (const char* item : spec.items) {
            QAction* a = m->addAction(item);
            a->setCheckable(true);
            // Position is the mode: in Category Count, Characters is the third item and stores 2.
            a->setData(tag++);
            group->addAction(a);
            QObject::connect(a, &QAction::triggered, m,
                             [&session, a, mode = spec.mode, refresh = spec.refresh] {
                                 session.settings.*mode = a->data().toInt();
                                 refresh();
                             });
        }
        QObject::connect(m, &QMenu::aboutToShow, m, [&session, m, mode = spec.mode] {
            for (QAction* a : m->actions())
                a->setChecked(a->data().toInt() == session.settings.*mode);
        });
    }

    // The editor takes the new background when its note loads again.
    const std::function<void()> reload = [&editor = t.editor] {
        // The note is stored if modified before SelectNote(true) loads it again.
        editor.StoreIfModified();
        editor.SelectNote(true);
    };
    struct Switch {
        const char* title;
        bool Settings::*flag;
        std::function<void()> after;
    };
    const Switch switches[] = {
        {"Prefer Word Count Goals", &Settings::VMPreferGoals, repaint},
        {"Word Count Goal Progress Bars", &Settings::VMProgressBars, repaint},
        {"Show Linked File Names", &Settings::VMShowLinkedFileNames, repaint},
        {"Track editor cursor positions", &Settings::ScrollLastPosn, [] {}},
        {"Color Editor BG (Plaintext notes)", &Settings::SyncPlainBGColor, reload},
        {"Color Editor BG (Styled notes)", &Settings::SyncRTFBGColor, reload},
        {"Note Preview in Nav Box", &Settings::NotePreviewInNavBox,
         [&session, &navigators = t.navigators] {
             navigators.ShowPreview(session.settings.NotePreviewInNavBox);
         }},
    };
    view.addSeparator();
    for (const Switch& s : switches) {
        QAction* a = view.addAction(s.title);
        a->setCheckable(true);
        // triggered carries the new checked state, which is written as it comes.
        QObject::connect(a, &QAction::triggered, &view,
                         [&session, flag = s.flag, after = s.after](bool on) {
                             session.settings.*flag = on;
                             after();
                         });
        // Each switch adds its own handler to the View menu's aboutToShow, with the action as
        // context.
        QObject::connect(&view, &QMenu::aboutToShow, a,
                         [&session, a, flag = s.flag] { a->setChecked(session.settings.*flag); });
    }
}

} // namespace tessary
