// The main window on the offscreen platform: views, the row-height buttons, the count
// panels and closing.
#include "app/actions.h"
#include "app/editorhost.h"
#include "app/mainwindow.h"
#include "app/progress.h"
#include "app/qtuiport.h"
#include "core/model/cellref.h"
#include "core/model/navigation.h"
#include "core/model/options.h"
#include "core/storage/save.h"
#include "editor/editoractions.h"
#include "editor/noteeditor.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"
#include "windows/findwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <memory>

using namespace tessary;

// Each test builds its own Fixture, so no window, document or configuration state carries over
// between tests.
class MainWindowTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Tests queue replies in port.answers and read back port.questions and port.messages.
        test::ScriptedPort port;
        QtUiPort qtPort;
        Session session{port};
        test::TempDir dir;
        TJB2 window{session, qtPort, dir.File("JB2e.cfg")};
        Fixture() {
            // SaveOnExit=1 lets closing write the document back. TessaryCountFmt=3 makes the count
            // panel start on its notes form, the "2 notes" that the open test reads.
            test::WriteAll(dir.File("JB2e.cfg"), "SaveOnExit=1\r\nTessaryCountFmt=3\r\n");
            test::WriteAll(dir.File("d.tyx"),
                           "0 0\r\nCatCount=1\r\n~end~\r\n1 0 \r\nA~end~\r\n0 0 \r\none two "
                           "three~end~\r\n0 0 [B]\r\nfour~end~\r\n");
        }
        // Kept out of the constructor so a test can change the files first, as
        // firstStartFitsTheScreen does by deleting the configuration. Waiting for exposure lets
        // the focus and visibility checks see a window that is really shown.
        void Start() {
            window.FormCreate({QString::fromStdString(dir.File("d.tyx"))});
            window.resize(1000, 700);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        // Finds a descendant by object name; returns nullptr when none has that name.
        QWidget* Child(const char* name) { return window.findChild<QWidget*>(name); }
    };

private slots:
    void initTestCase() { Q_INIT_RESOURCE(tessary); }

    // The font dialog opens on the face the editor really shows (not a default the
    // dialog falls back to for a name it cannot list), and OK keeps the note's face.
    void fontDialogOpensOnTheEditorsFace() {
        Fixture f;
        f.Start();
        auto* editor = f.window.findChild<QTextEdit*>("Editor");
        QVERIFY(editor);
        EditorHost host(f.window);
        QString opened;
        // ChooseFont runs the dialog modally and blocks, so this check is queued to run from
        // inside the dialog's event loop. It records the face the dialog opened on and accepts; if
        // no font dialog is the active modal widget, opened stays empty and the comparison below
        // fails.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            opened = dialog->currentFont().family();
            dialog->accept();
        });
        // Courier New at size 10 is asked for and the dialog accepted unchanged, so the result
        // must keep that name and size rather than the face the dialog displayed.
        const auto chosen = host.ChooseFont("Courier New", 10);
        QCOMPARE(opened, QFontInfo(editor->font()).family());
        QVERIFY(chosen);
        QCOMPARE(chosen->first, std::string("Courier New"));
        QCOMPARE(chosen->second, 10.0);
    }
    // The Outbox menu's commands act on the document: a duplicate lands above the current
    // note, and "Outbox Special" in the grid's pop-up destroys the outboxed notes after a Yes.
    void outboxMenuCommandsChangeTheDocument() {
        Fixture f;
        f.Start();
        TessaryDocument& doc = f.session.doc;
        QCOMPARE(doc.RowCount(1), 2);
        // Outboxes "four" at row 2. With the current cell on row 1, the duplicate is inserted at
        // row 1, pushing "one two three" to row 2 and the original "four" to row 3. That is why
        // row 3 is the outboxed note and row 1 the unmarked copy.
        AddToOutbox(doc, 1, 2);
        f.session.view.CurrentCol = 1;
        f.session.view.CurrentRow = 1;
        auto find = [](const QMenu* menu, const QString& text) -> QAction* {
            for (QAction* a : menu->actions())
                if (a->text() == text) return a;
            return nullptr;
        };
        auto* outbox = f.window.findChild<QMenu*>("OutboxM");
        QVERIFY(outbox);
        QAction* duplicate = find(outbox, "Duplicate Outbox Here");
        QVERIFY(duplicate && duplicate->isEnabled());
        duplicate->trigger(); // both questions answered No: the copy is not outboxed
        QCOMPARE(doc.RowCount(1), 3);
        QCOMPARE(doc.NoteText(1, 1), std::string("four"));
        QCOMPARE(doc.NoteText(1, 3), std::string("four"));
        QVERIFY(doc.DocumentChanged);
        QVERIFY(IsOutboxed(doc, 1, 3));
        QVERIFY(!IsOutboxed(doc, 1, 1));

        QMenu* special = nullptr;
        // Finds the submenu by title among the pop-up's child menus; if several share the title,
        // the last one wins.
        for (QMenu* m : f.window.gridPopupMenu()->findChildren<QMenu*>())
            if (m->title() == "Outbox Special") special = m;
        QVERIFY(special);
        QAction* destroy = find(special, "Destroy Outboxed Notes");
        QVERIFY(destroy);
        // A single Yes answers the confirmation. Destroying empties the outboxed note at row 3 in
        // place, so the copy at row 1 keeps its text and the row count stays 3.
        f.port.answers = {Answer::Yes};
        destroy->trigger();
        QCOMPARE(doc.NoteText(1, 3), std::string());
        QCOMPARE(doc.NoteText(1, 1), std::string("four"));
        QCOMPARE(doc.RowCount(1), 3);
    }
    // A menu command is one step, named in the Note menu; Ctrl+Z in the grid undoes it and
    // Ctrl+Shift+Z redoes it, while Ctrl+Z in the editor stays the editor's.
    void ctrlZInTheGridUndoesTheLastCommand() {
        Fixture f;
        f.Start();
        TessaryDocument& doc = f.session.doc;
        // Outboxes "four" so that Destroy has a note to empty.
        AddToOutbox(doc, 1, 2);
        ActionRegistry& actions = f.window.actions();
        QMenu* special = nullptr;
        for (QMenu* m : f.window.gridPopupMenu()->findChildren<QMenu*>())
            if (m->title() == "Outbox Special") special = m;
        QVERIFY(special);
        QAction* destroy = nullptr;
        for (QAction* a : special->actions())
            if (a->text() == "Destroy Outboxed Notes") destroy = a;
        QVERIFY(destroy);
        f.port.answers = {Answer::Yes};
        destroy->trigger();
        QCOMPARE(doc.NoteText(1, 2), std::string());

        QMenu* noteMenu = f.window.findChild<QMenu*>("NoteM");
        QVERIFY(noteMenu);
        // Emitting aboutToShow runs the menu's refresh without opening the menu on screen. That
        // refresh is what names the last command in the Undo and Redo items.
        emit noteMenu->aboutToShow();
        QCOMPARE(actions.get(Act::Undo)->text(), QString("U&ndo Destroy Outboxed Notes"));
        QCOMPARE(actions.get(Act::Redo)->text(), QString("R&edo"));

        auto* editor = f.window.findChild<QTextEdit*>("Editor");
        QWidget* grid = f.Child("NoteGrid");
        QVERIFY(editor && grid);
        // Pressed in the editor, Ctrl+Z stays the editor's own, so the destroyed note is still
        // empty afterwards.
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(doc.NoteText(1, 2), std::string());

        grid->setFocus();
        // Pressed in the grid, the same keys go to the document's history: the note returns with
        // its outbox mark, and the change flag stays set.
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(doc.NoteText(1, 2), std::string("four"));
        QVERIFY(IsOutboxed(doc, 1, 2));
        QVERIFY(doc.DocumentChanged);
        emit noteMenu->aboutToShow();
        QCOMPARE(actions.get(Act::Redo)->text(), QString("R&edo Destroy Outboxed Notes"));

        // Ctrl+Shift+Z in the grid redoes the destroy, emptying the note again.
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(doc.NoteText(1, 2), std::string());
    }
    // "Navigator -> Outbox" takes the grid navigator's entries: the bookmarked note.
    void navigatorEntriesJoinTheOutbox() {
        Fixture f;
        f.Start();
        TessaryDocument& doc = f.session.doc;
        ActionRegistry& actions = f.window.actions();
        // Enabled states are applied by Refresh, so it runs before each isEnabled check. The
        // Bookmarks view lists "four" at row 2, the note written with [B] in the fixture.
        actions.Refresh(Act::NavigatorToOutbox);
        QVERIFY(!actions.get(Act::NavigatorToOutbox)->isEnabled()); // the Categories view
        auto* chooser = f.window.findChild<QComboBox*>("GridChooser");
        QVERIFY(chooser);
        chooser->setCurrentIndex(Index(GridView::Bookmarks));
        actions.Refresh(Act::NavigatorToOutbox);
        QVERIFY(actions.get(Act::NavigatorToOutbox)->isEnabled());
        f.port.answers = {Answer::No}; // "Just the one?" No: every entry
        actions.get(Act::NavigatorToOutbox)->trigger();
        QVERIFY(IsOutboxed(doc, 1, 2));
        QVERIFY(!IsOutboxed(doc, 1, 1));
        QVERIFY(doc.DocumentChanged);
    }
    // The Edit menu's Strip Returns item, found by object name, must be the very QAction held by
    // the editor pop-up.
    void editorMenuAndEditorPopShareTheirActions() {
        Fixture f;
        f.Start();
        auto* editorMenu = f.window.findChild<QMenu*>("EditM");
        QVERIFY(editorMenu);
        QAction* strip = nullptr;
        for (QAction* a : editorMenu->actions())
            if (a->objectName() == "StripReturns") strip = a;
        QVERIFY(strip);
        QVERIFY(f.window.editorCommands()->actions().editorPop()->actions().contains(strip));
    }
    // The registry's names for the editor's commands give the editor's own actions, so the
    // menu bar, the formatting bar and EditorPop trigger and enable the same QAction.
    void registryNamesTheEditorsOwnActions() {
        Fixture f;
        f.Start();
        const EditorActions& editor = f.window.editorCommands()->actions();
        // Each pair maps a registry name to the editor's own action. The loop compares pointers,
        // so a separate action with the same text and state would fail.
        const std::pair<Act, EditorAction> shared[] = {
            {Act::EditorCut, EditorAction::Cut},
            {Act::Bold, EditorAction::Bold},
            {Act::FontDialog, EditorAction::Font},
            {Act::StripReturns, EditorAction::StripReturns},
            {Act::RawRtfCode, EditorAction::RTFCode},
        };
        for (const auto& [act, which] : shared)
            QCOMPARE(f.window.actions().get(act), editor.action(which));
    }
    void opensTheDocumentGivenOnTheCommandLine() {
        Fixture f;
        f.Start();
        QCOMPARE(f.session.doc.NoteText(1, 2), std::string("four"));
        QCOMPARE(f.window.windowTitle(), QString("d.tyx"));
        // "2 notes" is the count panel form chosen by TessaryCountFmt=3. The empty message list
        // shows that loading raised no message.
        QCOMPARE(static_cast<QLabel*>(f.Child("TYXWordCountLabel"))->text(), QString("2 notes"));
        QVERIFY(f.port.messages.empty());
    }

    void viewsShowAndHideThePanes_data() {
        // view is the expected GEView value (1 grid only, 2 editor only, 3 both). grid and editor
        // are the expected visibility of the grid host with its bar, and of the editor host.
        QTest::addColumn<int>("view");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("editor");
        QTest::newRow("grid only") << 1 << true << false;
        QTest::newRow("editor only") << 2 << false << true;
        QTest::newRow("both") << 3 << true << true;
    }
    void viewsShowAndHideThePanes() {
        QFETCH(int, view);
        QFETCH(bool, grid);
        QFETCH(bool, editor);
        Fixture f;
        f.Start();
        switch (view) {
        case 1:
            f.window.TweakGridClick();
            break;
        case 2:
            f.window.TweakEditorClick();
            break;
        // Both panes are reached from grid-only, so this case shows NormalProportionClick bringing
        // the editor back rather than reading the starting layout.
        default:
            f.window.TweakGridClick();
            f.window.NormalProportionClick();
            break;
        }
        QCOMPARE(f.Child("GridHost")->isVisible(), grid);
        QCOMPARE(f.Child("Gridbar")->isVisible(), grid);
        QCOMPARE(f.Child("EditHost")->isVisible(), editor);
        QCOMPARE(f.session.settings.GEView, view);
    }

    void rowFactorCycles() {
        Fixture f;
        f.Start();
        // The first QToolButton child is taken to be the shrink button; at the smallest factor it
        // is disabled.
        auto* shrink = f.window.findChildren<QToolButton*>().at(0);
        QCOMPARE(f.session.settings.RowHeightFactor, 1);
        QVERIFY(!shrink->isEnabled());
        // Each grow multiplies the factor by 4 and each shrink divides it by 4: 1, 4, 16, then
        // back to 4 and 1, where shrink is disabled again.
        f.window.RowGrowClick();
        QCOMPARE(f.session.settings.RowHeightFactor, 4);
        f.window.RowGrowClick();
        QCOMPARE(f.session.settings.RowHeightFactor, 16);
        f.window.RowShrinkClick();
        QCOMPARE(f.session.settings.RowHeightFactor, 4);
        f.window.RowShrinkClick();
        QCOMPARE(f.session.settings.RowHeightFactor, 1);
        QVERIFY(!shrink->isEnabled());
    }

    void countPanelCyclesOnClick() {
        Fixture f;
        f.Start();
        auto* label = static_cast<QLabel*>(f.Child("TYXWordCountLabel"));
        // The panel starts on the notes form, so the first click goes to the blank form and the
        // fourth comes back round to "2 notes". "17 chars" is 13 + 4 for the two notes.
        const QStringList expected = {" ", QString::fromUtf8("±20 words"), "17 chars", "2 notes"};
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(label, Qt::LeftButton);
            QCOMPARE(label->text(), expected[i]);
        }
    }

    void editorStatusShowsSelectionAndCaret() {
        Fixture f;
        f.Start();
        auto* editor = f.window.findChild<QTextEdit*>("Editor");
        // The window is made active and the focus is awaited with QTRY, because focus arrives only
        // after events have been processed.
        QApplication::setActiveWindow(&f.window);
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        QTextCursor cursor = editor->textCursor();
        // Places the caret at offset 4 of the first line. The status panels are read only after
        // IdleHousekeeping has refreshed them.
        cursor.setPosition(4);
        editor->setTextCursor(cursor);
        f.window.IdleHousekeeping();
        // Column 5: four characters before the caret. The first line's indent of 36
        // points is a margin, not characters.
        QCOMPARE(static_cast<QLabel*>(f.Child("ColLinB"))->text(), QString("1:5"));
        // Selecting offsets 0 to 8 selects 8 characters, the count the editor label is expected to
        // report.
        cursor.setPosition(0);
        cursor.setPosition(8, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        f.window.IdleHousekeeping();
        QCOMPARE(static_cast<QLabel*>(f.Child("EditorLabel"))->text(),
                 QString::fromUtf8(" 8 characters/10 words (±10) in selection"));
    }

    void withoutANotificationAreaHidingMinimises() {
        Fixture f;
        f.Start();
        // The offscreen platform has no notification area, so HideToTray must not leave the window
        // marked as hidden in the tray.
        f.window.HideToTray();
        QVERIFY(!f.window.hiddenInTray());
    }

    void formattingFollowsTheFocus() {
        Fixture f;
        f.Start();
        auto* editor = f.window.findChild<QTextEdit*>("Editor");
        QWidget* bar = f.Child("StatusBarN");
        auto* bold = f.window.findChild<QToolButton*>("BoldB");
        QMenu* noteMenu = f.window.findChild<QMenu*>("NoteM");
        QVERIFY(editor && bar && bold && noteMenu);
        // IdleHousekeeping applies the focus rules. With the grid focused, the formatting bar is
        // disabled and the Note menu enabled; with the editor focused, the reverse holds.
        f.Child("NoteGrid")->setFocus();
        f.window.IdleHousekeeping();
        QVERIFY(!bar->isEnabled());
        QVERIFY(noteMenu->isEnabled());
        editor->setFocus();
        f.window.IdleHousekeeping();
        QVERIFY(bar->isEnabled());
        QVERIFY(!noteMenu->isEnabled());
        // The bar's Bold acts on the editor's selection.
        editor->selectAll();
        bold->click();
        QVERIFY(editor->textCursor().charFormat().fontWeight() >= QFont::Bold);
        // The modified flag shows that the bar's Bold reached the editor's document, not just the
        // button.
        QVERIFY(editor->document()->isModified());
    }

    void oneActionServesTheMenuBarTheTrayAndThePopUp() {
        Fixture f;
        f.Start();
        // Separators are dropped so that contains and last() look only at real items.
        auto itemsOf = [](QMenu* menu) {
            QList<QAction*> all;
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) all.push_back(a);
            return all;
        };
        // The same QAction pointer must sit in both the Tools menu and the tray menu, so one
        // enabled or checked state serves both.
        QAction* debug = f.window.actions().get(Act::ShowDebugMessages);
        QMenu* tools = nullptr;
        for (QAction* top : f.window.menuBar()->actions())
            if (top->text() == "&Tools") tools = top->menu();
        QVERIFY(tools);
        QVERIFY(itemsOf(tools).contains(debug));
        QVERIFY(itemsOf(f.window.trayMenu()).contains(debug));
        // The Note menu's Launch is the pop-up's, with one enabled state.
        QAction* launch = f.window.actions().get(Act::NoteLaunch);
        QVERIFY(itemsOf(f.window.findChild<QMenu*>("NoteM")).contains(launch));
        QVERIFY(itemsOf(f.window.gridPopupMenu()).contains(launch));
        // The tray menu still ends with leaving the program.
        QCOMPARE(itemsOf(f.window.trayMenu()).last()->text(), QString("Exit JB2"));
    }

    void aMenuOpeningAppliesItsActionsRules() {
        Fixture f;
        f.Start();
        auto* view = f.window.findChild<QMenu*>("ViewM");
        QVERIFY(view);
        ActionRegistry& actions = f.window.actions();
        // With grid-only chosen, its own item is disabled and the other two are enabled. After
        // NormalProportionClick, the both-panes item is the disabled one.
        f.window.TweakGridClick();
        emit view->aboutToShow();
        QVERIFY(!actions.get(Act::GridOnly)->isEnabled());
        QVERIFY(actions.get(Act::EditorOnly)->isEnabled());
        QVERIFY(actions.get(Act::GridAndEditor)->isEnabled());
        f.window.NormalProportionClick();
        emit view->aboutToShow();
        QVERIFY(actions.get(Act::GridOnly)->isEnabled());
        QVERIFY(!actions.get(Act::GridAndEditor)->isEnabled());
    }

    void theWritersProgressReachesTheWindow() {
        Fixture f;
        f.Start();
        // A zero delay makes the progress window appear from the first line of progress.
        f.window.progress().setShowAfter(0);
        // What the window shows at each line of progress.
        struct Watcher : DocumentObserver {
            explicit Watcher(TJB2& w) : window(w) {}
            void Status(std::string_view text) override {
                if (text.empty()) return;
                shown.push_back(window.progress().lastLine());
                QWidget* progress = window.progress().window();
                inProgressWindow.push_back(progress && progress->isVisible() &&
                                           window.progress().busy());
            }
            TJB2& window;
            QStringList shown;
            QList<bool> inProgressWindow;
        } watcher(f.window);
        // ScopedObservation keeps the watcher registered only within this scope, so the save below
        // reports to it.
        ScopedObservation watching(f.session.observers, watcher);
        // Saves to a new .tye file in the temporary directory. The document has one category,
        // hence "category 1 of 1".
        QVERIFY(SaveDocumentSafely(f.session, f.dir.File("d.tye")));
        QVERIFY(!watcher.shown.isEmpty());
        QCOMPARE(watcher.shown.first(), QString("Processing category 1 of 1..."));
        QVERIFY(!watcher.inProgressWindow.contains(false));
        // Afterwards the window takes input again and the progress window is gone.
        QVERIFY(!f.window.progress().busy());
        QVERIFY(!f.window.progress().window());
    }

    void navigatorsListWhatTheirPageShows() {
        Fixture f;
        f.Start();
        auto* gridBox = f.window.findChild<QListView*>("GridBox");
        auto* editorBox = f.window.findChild<QListView*>("EditorBox");
        auto* editorChooser = f.window.findChild<QComboBox*>("EditorChooser");
        QVERIFY(gridBox && editorBox && editorChooser);
        // The categories view lists each category with its number.
        QCOMPARE(gridBox->model()->rowCount(), 1);
        QCOMPARE(gridBox->model()->index(0, 0).data().toString(), QString("1: A"));
        // Each entry carries its cell in Qt::UserRole; category A's name sits at column 1, row 0.
        QCOMPARE(gridBox->model()->index(0, 0).data(Qt::UserRole).toInt(), MakeCellRef(1, 0));
        // The "Special" page lists its five insertions; the scratchpad page has no list.
        editorChooser->setCurrentIndex(Index(EditorPage::Special));
        QCOMPARE(editorBox->model()->rowCount(), 5);
        QCOMPARE(editorBox->model()->index(0, 0).data().toString(), QString(" Date"));
        editorChooser->setCurrentIndex(Index(EditorPage::EditorScratchpad));
        // Choosing the scratchpad page hides the list, shows the Scratchpad widget and stores the
        // page index in the settings.
        QVERIFY(editorBox->isHidden());
        QVERIFY(f.Child("Scratchpad")->isVisible());
        QCOMPARE(f.session.settings.EditorChooser, Index(EditorPage::EditorScratchpad));
    }

    // The grid navigator follows the document and the chosen view, and a click on an
    // entry alone goes to its note.
    void gridNavigatorFollowsAndJumps() {
        Fixture f;
        f.Start();
        auto* gridBox = f.window.findChild<QListView*>("GridBox");
        auto* chooser = f.window.findChild<QComboBox*>("GridChooser");
        auto* editor = f.window.findChild<NoteEditor*>("Editor");
        QVERIFY(gridBox && chooser && editor);
        QAbstractItemModel& model = *gridBox->model();

        // A category named in an empty column is listed as soon as it is stored.
        editor->binding().Store(Cell{2, 0}, "B");
        QTRY_COMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(1, 0).data(Qt::UserRole).toInt(), MakeCellRef(2, 0));

        // Bookmarks lists only "four". Turning on ShowCatsInGridBox and refilling prefixes its
        // category name, giving " A: four".
        chooser->setCurrentIndex(Index(GridView::Bookmarks));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, 0).data().toString(), QString(" four"));
        f.session.settings.ShowCatsInGridBox = true;
        f.window.RefillGridBox();
        QCOMPARE(model.index(0, 0).data().toString(), QString(" A: four"));

        // Ctrl+click only selects; a plain click goes to the note and loads it.
        const QPoint at = gridBox->visualRect(model.index(0, 0)).center();
        QCOMPARE(f.session.view.CurrentRow, 1);
        QTest::mouseClick(gridBox->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        QCOMPARE(f.session.view.CurrentRow, 1);
        // The selection left by the Ctrl+click is cleared before the plain click.
        gridBox->clearSelection();
        QTest::mouseClick(gridBox->viewport(), Qt::LeftButton, {}, at);
        // The plain click moves to column 1, row 2 (the note "four") and loads it into the editor.
        QCOMPARE(f.session.view.CurrentCol, 1);
        QCOMPARE(f.session.view.CurrentRow, 2);
        QCOMPARE(editor->toPlainText(), QString("four"));

        // A command that chooses another view takes the chooser along.
        f.session.view.GridChooserIndex = Index(GridView::FoundNotes);
        f.session.Notify([](DocumentObserver& o) { o.NavigatorsChanged(); });
        QCOMPARE(chooser->currentIndex(), Index(GridView::FoundNotes));
        QCOMPARE(f.session.settings.GridChooser, Index(GridView::FoundNotes));
    }

    // The grid navigator's pop-up menu follows the view and adds its entries to the Outbox.
    void gridNavigatorMenu() {
        Fixture f;
        f.Start();
        auto* gridBox = f.window.findChild<QListView*>("GridBox");
        auto* chooser = f.window.findChild<QComboBox*>("GridChooser");
        auto* menu = f.window.findChild<QMenu*>("GridNavPopupMenu");
        QVERIFY(gridBox && chooser && menu);
        const auto item = [menu](const QString& text) -> QAction* {
            for (QAction* a : menu->actions())
                if (a->text() == text) return a;
            return nullptr;
        };
        QAction* addAll = item("Add All to Outbox");
        QAction* addSelected = item("Add Selected to Outbox");
        QAction* showCats = item("Show Cats");
        QVERIFY(addAll && addSelected && showCats && item("Alphabetized"));
        // aboutToShow runs the menu's enabling rules. In the Categories view, Show Cats is checked
        // and disabled.
        emit menu->aboutToShow();
        QVERIFY(!showCats->isEnabled()); // the Categories view
        QVERIFY(showCats->isChecked());

        // In Bookmarks, Show Cats is enabled and unchecked. With nothing selected, Add Selected is
        // disabled while Add All is enabled.
        chooser->setCurrentIndex(Index(GridView::Bookmarks));
        emit menu->aboutToShow();
        QVERIFY(showCats->isEnabled());
        QVERIFY(!showCats->isChecked());
        QVERIFY(addAll->isEnabled());
        QVERIFY(!addSelected->isEnabled());
        showCats->trigger();
        QVERIFY(f.session.settings.ShowCatsInGridBox);
        QCOMPARE(gridBox->model()->index(0, 0).data().toString(), QString(" A: four"));
        // Add All outboxes every listed entry, which here is only "four" at row 2.
        addAll->trigger();
        QVERIFY(IsOutboxed(f.session.doc, 1, 2));
        QVERIFY(!IsOutboxed(f.session.doc, 1, 1));
        QVERIFY(f.session.doc.DocumentChanged);

        // The Outbox view disables Add All.
        chooser->setCurrentIndex(Index(GridView::Outbox));
        emit menu->aboutToShow();
        QVERIFY(!addAll->isEnabled());
    }

    // Alt+Del in the Categories view empties the selected categories once confirmed.
    void altDelInTheCategoriesViewEmptiesCategories() {
        Fixture f;
        f.Start();
        auto* gridBox = f.window.findChild<QListView*>("GridBox");
        auto* chooser = f.window.findChild<QComboBox*>("GridChooser");
        QVERIFY(gridBox && chooser);
        TessaryDocument& doc = f.session.doc;
        // The category is selected again before each key press. The question count on the scripted
        // port tells an ignored key from an asked question.
        gridBox->setFocus();
        gridBox->selectionModel()->select(gridBox->model()->index(0, 0),
                                          QItemSelectionModel::Select);
        // In another view the key does nothing.
        chooser->setCurrentIndex(Index(GridView::Bookmarks));
        gridBox->selectionModel()->select(gridBox->model()->index(0, 0),
                                          QItemSelectionModel::Select);
        // Outside Categories, no question is asked and category 1 stays in use.
        QTest::keyClick(gridBox, Qt::Key_Delete, Qt::AltModifier);
        QVERIFY(f.port.questions.empty());
        QVERIFY(doc.InUse(1));

        chooser->setCurrentIndex(Index(GridView::Categories));
        gridBox->selectionModel()->select(gridBox->model()->index(0, 0),
                                          QItemSelectionModel::Select);
        // Cancel leaves the category and the change flag untouched. Ok then empties it, marks the
        // document changed, and the list drops to no entries once refilled.
        f.port.answers = {Answer::Cancel};
        QTest::keyClick(gridBox, Qt::Key_Delete, Qt::AltModifier);
        QCOMPARE(f.port.questions.size(), std::size_t(1));
        QVERIFY(doc.InUse(1));
        QVERIFY(!doc.DocumentChanged);

        gridBox->selectionModel()->select(gridBox->model()->index(0, 0),
                                          QItemSelectionModel::Select);
        f.port.answers = {Answer::Ok};
        QTest::keyClick(gridBox, Qt::Key_Delete, Qt::AltModifier);
        QVERIFY(!doc.InUse(1));
        QVERIFY(doc.DocumentChanged);
        QTRY_COMPARE(gridBox->model()->rowCount(), 0);
    }

    void viewMenuOpensSetCategoryWidths() {
        Fixture f;
        f.Start();
        auto* view = f.window.findChild<QMenu*>("ViewM");
        QVERIFY(view);
        QAction* item = nullptr;
        for (QAction* a : view->actions())
            if (a->text() == "Set Category Widths") item = a;
        QVERIFY(item);
        // The Set Category Widths window, named SCW, exists hidden from the start; the menu item
        // shows it without making it modal.
        QWidget* scw = f.Child("SCW");
        QVERIFY(scw && !scw->isVisible());
        item->trigger();
        QVERIFY(scw->isVisible());
        QVERIFY(!scw->isModal());
    }

    // Without a configuration the window takes most of the screen it starts on, and
    // never more than the screen.
    void firstStartFitsTheScreen() {
        Fixture f;
        // With the configuration deleted before FormCreate, no saved bounds exist. The window must
        // lie within the screen's available area and cover at least four fifths of its width and
        // height, for example 800 of 1000 pixels.
        std::remove(f.dir.File("JB2e.cfg").c_str());
        f.window.FormCreate({QString::fromStdString(f.dir.File("d.tyx"))});
        const QRect area = f.window.screen()->availableGeometry();
        const QRect bounds = f.window.geometry();
        QVERIFY2(area.contains(bounds),
                 qPrintable(QString("%1x%2").arg(bounds.width()).arg(bounds.height())));
        QVERIFY(bounds.width() >= area.width() * 4 / 5);
        QVERIFY(bounds.height() >= area.height() * 4 / 5);
    }

    // The line:column panel shows the caret's place while the editor has the focus, the
    // column counting characters; elsewhere it shows ":".
    void lineColumnPanelFollowsTheFocus() {
        Fixture f;
        f.Start();
        auto* editor = f.window.findChild<QTextEdit*>("Editor");
        auto* panel = static_cast<QLabel*>(f.Child("ColLinB"));
        QApplication::setActiveWindow(&f.window);
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(2);
        editor->setTextCursor(cursor);
        f.window.IdleHousekeeping();
        QCOMPARE(panel->text(), QString("1:3"));
        f.Child("NoteGrid")->setFocus();
        QTRY_VERIFY(f.Child("NoteGrid")->hasFocus());
        f.window.IdleHousekeeping();
        QCOMPARE(panel->text(), QString(":"));
    }

    // Esc closes a menu of the menu bar and gives the focus back to the editor at once.
    void escapeFromAMenuGivesTheFocusBack() {
        Fixture f;
        f.Start();
        auto* editor = f.window.findChild<QTextEdit*>("Editor");
        QApplication::setActiveWindow(&f.window);
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        auto* menu = f.window.findChild<QMenu*>("EditM");
        QVERIFY(menu);
        // Alt+E opens the Edit menu through its mnemonic, and Esc then closes it.
        QTest::keyClick(&f.window, Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
        // The window's focus goes back to the editor, not to the menu bar. (Offscreen,
        // the closed pop-up keeps the activation, so the window's own focus child is
        // what shows it.)
        QTRY_COMPARE(f.window.focusWidget(), static_cast<QWidget*>(editor));
    }

    // The window can go while the find window is shown and has the focus.
    void goesWhileTheFindWindowShows() {
        // Held by a unique_ptr so the fixture can be destroyed at a chosen point, with the find
        // window shown and its text field focused. The test passes if that teardown completes.
        auto f = std::make_unique<Fixture>();
        f->Start();
        // The find window is a child of the main window and is found by type.
        auto* find = f->window.findChild<TFRWindow*>();
        QVERIFY(find);
        find->show();
        QApplication::setActiveWindow(find);
        f->Child("TextToFind")->setFocus();
        QTRY_VERIFY(f->Child("TextToFind")->hasFocus());
        f.reset();
    }

    void closingSavesAChangedDocument() {
        Fixture f;
        f.Start();
        // Writing the text directly bypasses the editor, so the change flag is set by hand.
        f.session.doc.CategoryNotes[1][1].text = "changed";
        f.session.doc.DocumentChanged = true;
        // With SaveOnExit=1, closing writes the document back to d.tyx, where the new text ends
        // with its ~end~ marker. It also rewrites the configuration, which now holds the view
        // setting.
        QVERIFY(f.window.close());
        QVERIFY(test::ReadAll(f.dir.File("d.tyx")).find("changed~end~") != std::string::npos);
        QVERIFY(test::ReadAll(f.dir.File("JB2e.cfg")).find("GEView=") != std::string::npos);
    }
};

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
