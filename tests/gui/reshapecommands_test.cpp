// The reshaping commands through the main window's menus: SynchroNotes from the "&Note"
// menu, rearranging categories through the rearrange window, the menus' changing captions
// and check marks.
#include "app/actions.h"
#include "app/mainwindow.h"
#include "app/qtuiport.h"
#include "core/model/options.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tessary;

class ReshapeCommandsTest : public QObject {
    Q_OBJECT

    struct Fixture {
        test::ScriptedPort port;
        QtUiPort qtPort;
        Session session{port};
        test::TempDir dir;
        TJB2 window{session, qtPort, dir.File("JB2e.cfg")};
        Fixture() {
            test::WriteAll(dir.File("JB2e.cfg"), "SaveOnExit=0\r\nAutoSave=0\r\n");
            test::WriteAll(dir.File("d.tyx"),
                           "0 0\r\nCatCount=2\r\n~end~\r\n1 0 \r\nGarden~end~\r\n0 0 \r\nPlant "
                           "tulips~end~\r\n0 0 \r\nWater~end~\r\n1 0 \r\nKitchen~end~\r\n0 0 "
                           "\r\nBake bread~end~\r\n");
        }
        void Start() {
            window.FormCreate({QString::fromStdString(dir.File("d.tyx"))});
            window.resize(1000, 700);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        void GoTo(int c, int r) {
            session.view.CurrentCol = c;
            session.view.CurrentRow = r;
        }
        // The menu bar's menu of that title, opened (with its submenus) so that its rules
        // run.
        QMenu* Menu(const QString& title) {
            for (QAction* a : window.menuBar()->actions())
                if (a->menu() && a->menu()->title() == title) {
                    Open(a->menu());
                    return a->menu();
                }
            return nullptr;
        }
        static void Open(QMenu* menu) {
            emit menu->aboutToShow();
            for (QAction* a : menu->actions())
                if (a->menu()) Open(a->menu());
        }
        static QAction* Find(const QMenu* menu, const QString& text) {
            for (QAction* a : menu->actions()) {
                if (a->text() == text) return a;
                if (a->menu())
                    if (QAction* inner = Find(a->menu(), text)) return inner;
            }
            return nullptr;
        }
    };

private slots:
    void initTestCase() { Q_INIT_RESOURCE(tessary); }

    // F11 makes a group of the first note; "Sync With..." on another note joins it, which
    // then holds the group's text; the check mark shows the membership.
    void synchroNoteFromTheNoteMenu() {
        Fixture f;
        f.Start();
        TessaryDocument& doc = f.session.doc;
        f.GoTo(1, 1);
        QMenu* note = f.Menu("&Note");
        QVERIFY(note);
        QAction* toggle = Fixture::Find(note, "Add to/Remove from Sync List");
        QVERIFY(toggle && toggle->isEnabled() && !toggle->isChecked());
        toggle->trigger();
        const std::string id = GetSyncId(doc, 1, 1);
        QCOMPARE(id.size(), std::size_t(8));

        f.GoTo(2, 1);
        f.port.answers = {Answer::Yes}; // overwrite "Bake bread"
        f.port.choices = {0};
        QAction* with = Fixture::Find(f.Menu("&Note"), "Sync With...");
        QVERIFY(with && with->isEnabled());
        with->trigger();
        QCOMPARE(doc.NoteText(2, 1), std::string("Plant tulips"));
        QCOMPARE(GetSyncId(doc, 2, 1), id);
        QVERIFY(doc.DocumentChanged);
        f.Menu("&Note");
        QVERIFY(toggle->isChecked());
        // A SynchroNote neither broadcasts nor receives from the menu.
        QVERIFY(!f.window.findChild<QAction*>("SetBroadcast")->isEnabled());
    }

    // "Rearrange Categories" through the rearrange window: Down on the first entry swaps
    // the two categories; the delete item's caption follows the current category.
    void rearrangeCategoriesThroughTheWindow() {
        Fixture f;
        f.Start();
        TessaryDocument& doc = f.session.doc;
        f.GoTo(1, 1);
        QMenu* category = f.Menu("&Category");
        QVERIFY(category);
        QVERIFY(Fixture::Find(category, "&Destroy"));
        QTimer::singleShot(0, [] {
            auto* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            auto* list = dialog->findChild<QListWidget*>("NOList");
            QVERIFY(list && list->count() >= 2);
            QCOMPARE(list->item(0)->text(), QString("Garden"));
            list->clearSelection();
            list->item(0)->setSelected(true);
            dialog->findChild<QPushButton*>("Button2")->click();
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        Fixture::Find(category, "Rearrange Categories")->trigger();
        QCOMPARE(doc.Name(1), std::string("Kitchen"));
        QCOMPARE(doc.Name(2), std::string("Garden"));
        QCOMPARE(doc.NoteText(2, 2), std::string("Water"));
        QVERIFY(doc.DocumentChanged);
    }
};

QTEST_MAIN(ReshapeCommandsTest)
#include "reshapecommands_test.moc"
