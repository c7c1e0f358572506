// The navigators on the offscreen platform: clicks on the editor navigator's entries
// inserting into the editor, the grid navigator's list making texts only for the entries
// drawn, the picker, and the "&Pop" menu jumping to the chosen note.
#include "app/editorboxclicks.h"
#include "app/mainwindow.h"
#include "app/navigators.h"
#include "app/qtuiport.h"
#include "core/model/cellref.h"
#include "core/model/navigation.h"
#include "core/model/options.h"
#include "editor/editor.h"
#include "editor/noteeditor.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"
#include "windows/findwindow.h"
#include "windows/picker.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tessary;

namespace {

// Fixture for clicks on the editor navigator. Members are built in declaration order, so port
// comes before the session that takes it, and session, editor and foundLines come before the
// EditorBoxClicks that takes references to them.
struct Clicks {
    test::ScriptedPort port;
    Session session{port};
    Editor editor;
    FindLinesResult foundLines;
    EditorBoxClicks clicks{session, editor, foundLines, nullptr};

    Clicks() {
        // A fixed clock makes the inserted date and time texts exact, so the data rows can compare
        // them literally.
        clicks.clock = [] { return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)); };
    }
    // Click acts on the entry according to this page, so each test sets the page before clicking.
    void Page(EditorPage page) { session.view.EditorChooserIndex = Index(page); }
    // The caret or selection set here is where a click inserts or what it replaces; a length of 0
    // leaves only a caret.
    void SetText(const QString& text, int selStart, int selLength) {
        editor.setPlainText(text);
        editor.SetSelection(selStart, selLength);
    }
    QString Text() const { return editor.toPlainText(); }
};

} // namespace

class NavigatorsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        Q_INIT_RESOURCE(tessary);
        // The locale fixes the locale-dependent formats that the expected date and time strings in
        // the data rows assume.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }

    void specialDatesAndTimes_data() {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("inserted");
        // Each tag selects one format. For example, tag 3 gives date then time on a 12-hour clock,
        // while tag 2 gives a 24-hour short time.
        QTest::newRow("date, time") << 3 << "07 Mar 2026, 02:05:09 PM";
        QTest::newRow("time, date") << 4 << "02:05:09 PM, 07 Mar 2026";
        QTest::newRow("short date") << 1 << "07/03/2026";
        QTest::newRow("short time") << 2 << "14:05";
    }
    void specialDatesAndTimes() {
        QFETCH(int, tag);
        QFETCH(QString, inserted);
        Clicks f;
        f.Page(EditorPage::Special);
        f.SetText("ab", 1, 0);
        // The entry's row is passed as tag - 1, so row and tag agree as the list would pass them.
        f.clicks.Click(tag - 1, tag);
        QCOMPARE(f.Text(), "a" + inserted + "b");
        QVERIFY(f.port.messages.empty());
    }

    void listOfNumbersIsInsertedAndSelected() {
        Clicks f;
        f.Page(EditorPage::Special);
        f.SetText("x\ny", 2, 0);
        // The scripted answer "10-8" runs downward. The list is 10, 9 and 8, each followed by a
        // period and a line break, inserted at the caret at position 2, the start of "y".
        f.port.inputs.push_back("10-8");
        f.clicks.Click(4, 5);
        QCOMPARE(f.Text(), "x\n10.\n9.\n8.\ny");
        // The whole inserted block stays selected. QTextCursor::selectedText reports line breaks
        // as paragraph separators, hence the QChar::ParagraphSeparator in the expected text.
        QCOMPARE(f.editor.textCursor().selectedText(), QString("10.") + QChar::ParagraphSeparator +
                                                           "9." + QChar::ParagraphSeparator + "8." +
                                                           QChar::ParagraphSeparator);
        QCOMPARE(f.port.messages, std::vector<std::string>{"Enter as start,end or start-end"});
        // A cancelled or empty answer inserts nothing.
        for (std::optional<std::string> answer :
             {std::optional<std::string>{}, std::optional<std::string>{""}}) {
            // An empty optional stands for a cancelled prompt and "" for an empty answer. Both
            // leave the text as it was.
            f.port.inputs.push_back(answer);
            f.clicks.Click(4, 5);
            QCOMPARE(f.Text(), "x\n10.\n9.\n8.\ny");
        }
    }

    void boilerplateAndKeywordsReplaceTheSelectionWhenAllowed() {
        Clicks f;
        // The boilerplate entry holds the single byte 0xE9, and the expected text shows it
        // inserted as é. List entries are therefore taken as Windows-1252 text.
        f.session.doc.BoilerplateList = {"Dear Sir,", "caf\xe9 there"};
        f.session.doc.KeywordList = {"~alpha"};
        f.Page(EditorPage::BoilerplateText);
        f.SetText("hello world", 6, 5);
        // With a selection, the click asks "Replace selection?". A No answer leaves the text
        // untouched.
        f.port.answers.push_back(Answer::No);
        f.clicks.Click(1, 2);
        QCOMPARE(f.Text(), "hello world");
        QCOMPARE(f.port.messages, std::vector<std::string>{"Replace selection?"});
        f.port.answers.push_back(Answer::Yes);
        // Yes replaces the selection "world" (start 6, length 5) with entry 1 of the boilerplate
        // list.
        f.clicks.Click(1, 2);
        QCOMPARE(f.Text(), QString::fromUtf8("hello caf\u00e9 there"));
        // Nothing selected: at the caret, without a question.
        f.Page(EditorPage::Keywords);
        f.SetText("ab", 1, 0);
        f.port.messages.clear();
        // Keyword entry 0 goes in at caret 1 between "a" and "b", and no question is asked.
        f.clicks.Click(0, 1);
        QCOMPARE(f.Text(), "a~alphab");
        QVERIFY(f.port.messages.empty());
    }

    void insertionPastTheLimitIsRefused() {
        Clicks f;
        f.session.doc.KeywordList = {"1234567"};
        f.Page(EditorPage::Keywords);
        // 65530 characters plus the 7-character keyword make 65537. The message says this is 1 too
        // many, so the limit works out to 65536 characters and the text is left as it was.
        const QString full(65530, 'x');
        f.SetText(full, 0, 0);
        f.clicks.Click(0, 1);
        QCOMPARE(f.Text(), full);
        QCOMPARE(f.port.messages,
                 std::vector<std::string>{"Selected keyword text is too large by 1 characters!"});
    }

    void notesInThisCategoryAsksForTheNote() {
        Clicks f;
        f.Page(EditorPage::NotesInCategory);
        f.SetText("keep", 0, 0);
        QList<int> chosen;
        QObject::connect(&f.clicks, &EditorBoxClicks::noteChosen,
                         [&chosen](int tag) { chosen.push_back(tag); });
        // On this page the click emits noteChosen with the tag, here a cell reference, unchanged,
        // and leaves the editor text alone.
        f.clicks.Click(2, MakeCellRef(4, 3));
        QCOMPARE(chosen, QList<int>{MakeCellRef(4, 3)});
        QCOMPARE(f.Text(), "keep");
    }

    void foundLineSelectsItsFirstTerm_data() {
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("selected");
        QTest::newRow("first term of the list that the line holds") << false << 1 << "Beta";
        QTest::newRow("case kept when asked") << true << 1 << "alp";
        QTest::newRow("line without a term: the caret at its start") << false << 0 << "";
    }
    void foundLineSelectsItsFirstTerm() {
        QFETCH(bool, matchCase);
        QFETCH(int, line);
        QFETCH(QString, selected);
        Clicks f;
        f.Page(EditorPage::FoundLines);
        f.foundLines.terms = {"beta", "alp"};
        f.foundLines.matchCase = matchCase;
        f.SetText("one\nalpha Beta alp\nbeta", 0, 0);
        f.clicks.Click(0, line);
        QCOMPARE(f.editor.textCursor().selectedText(), selected);
        if (selected.isEmpty()) QCOMPARE(f.editor.SelStart(), f.editor.LineStartPosition(line));
    }

    void listTextsAreMadeOnlyForTheEntriesDrawn() {
        int made = 0;
        // The model takes a text maker called with (row, tag) and a predicate that chooses a bold
        // font for a tag. Texts come from the maker only when a row's display text is asked for.
        NavigatorModel model(
            [&made](int row, int tag) {
                ++made;
                return QString("%1/%2").arg(row).arg(tag);
            },
            [](int tag) { return tag == 7; }, nullptr);
        // One million tags with tag = 2 × row. Row 500000 therefore reads "500000/1000000" and row
        // 3 has tag 6.
        std::vector<int> tags(1000000);
        for (std::size_t i = 0; i < tags.size(); ++i)
            tags[i] = static_cast<int>(i) * 2;
        model.Reset(tags);
        QCOMPARE(model.rowCount(), 1000000);
        // Reset only takes the tags; no text is made yet.
        QCOMPARE(made, 0);
        QCOMPARE(model.data(model.index(500000), Qt::DisplayRole).toString(), "500000/1000000");
        // Reading the same row again reuses the text made the first time, and UserRole returns the
        // tag without making any text, so made stays 1.
        QCOMPARE(model.data(model.index(500000), Qt::DisplayRole).toString(), "500000/1000000");
        QCOMPARE(model.data(model.index(3), Qt::UserRole).toInt(), 6);
        QCOMPARE(made, 1);
        // A reset forgets the texts made for the entries before.
        model.Reset({7});
        QCOMPARE(model.data(model.index(0), Qt::DisplayRole).toString(), "0/7");
        // Tag 7 passes the predicate, so FontRole reports a bold font.
        QVERIFY(model.data(model.index(0), Qt::FontRole).value<QFont>().bold());
        QCOMPARE(made, 2);
    }

    void pickerChoosesByDoubleClickAndPreselects() {
        PickerDialog picker(nullptr);
        int shownRow = -1;
        QString shownTitle;
        // What the user does while the dialog shows; a dialog left open is cancelled so
        // that a failure cannot hang the test.
        const auto whileShown = [&picker](const std::function<void()>& act) {
            QTimer::singleShot(0, &picker, [&picker, act] {
                act();
                if (picker.isVisible()) picker.reject();
            });
        };
        whileShown([&] {
            QListWidget& list = picker.list();
            shownRow = list.currentRow();
            shownTitle = picker.windowTitle();
            // The press and release make item 1 current. The double click then chooses it, and a
            // single-choice Pick closes with {1}.
            const QPoint at = list.visualItemRect(list.item(1)).center();
            QTest::mousePress(list.viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
        });
        // Pick is given a caption, the items, whether several may be chosen and the row to
        // preselect. Row 2 was current when the dialog was shown.
        QCOMPARE(picker.Pick("Bookmarks", {"a", "b", "c"}, false, 2), std::vector<int>{1});
        QCOMPARE(shownRow, 2);
        QCOMPARE(shownTitle, "Bookmarks");
        // Several entries in list order; a double click does not close.
        bool stayed = false;
        whileShown([&] {
            QListWidget& list = picker.list();
            list.item(2)->setSelected(true);
            list.item(0)->setSelected(true);
            // With several choices allowed, a double click leaves the dialog open. Unselecting
            // item 1 before accepting leaves rows 0 and 2, returned in list order even though row
            // 2 was selected first.
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier,
                               list.visualItemRect(list.item(1)).center());
            stayed = picker.isVisible();
            list.item(1)->setSelected(false);
            picker.accept();
        });
        QCOMPARE(picker.Pick("Insert Keywords", {"a", "b", "c"}, true, 0),
                 (std::vector<int>{0, 2}));
        QVERIFY(stayed);
        whileShown([] {});
        // A rejected dialog gives an empty result.
        QVERIFY(picker.Pick("Categories", {"a"}, false, 0).empty());
    }

    void popMenuJumpsToTheChosenNote() {
        // The port records the caption and items it is asked with and always chooses entry 1.
        struct Port : test::ScriptedPort {
            std::vector<int> Pick(std::string_view caption, const std::vector<std::string>& items,
                                  bool, int) override {
                asked.emplace_back(caption);
                shown = items;
                return {1};
            }
            std::vector<std::string> asked, shown;
        } port;
        QtUiPort qtPort;
        Session session{port};
        test::TempDir dir;
        test::WriteAll(dir.File("JB2e.cfg"), "SaveOnExit=0\r\n");
        // The document the window opens. Its bookmarked notes are expected to be "two" at (1, 2)
        // and "three".
        test::WriteAll(dir.File("d.tyx"), "0 0\r\nCatCount=2\r\n~end~\r\n1 0 \r\nA~end~\r\n0 0 "
                                          "\r\none~end~\r\n0 0 [B]\r\ntwo~end~\r\n1 0 \r\nB~end~"
                                          "\r\n0 0 [B]\r\nthree~end~\r\n");
        TJB2 window{session, qtPort, dir.File("JB2e.cfg")};
        window.FormCreate({QString::fromStdString(dir.File("d.tyx"))});
        window.resize(1000, 700);
        window.show();
        // The window must be exposed before its menu actions are triggered.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QMenu* pop = nullptr;
        for (QAction* a : window.menuBar()->actions())
            if (a->text() == "&Pop") pop = a->menu();
        QVERIFY(pop);
        QAction* bookmarks = nullptr;
        for (QAction* a : pop->actions())
            if (a->text() == "Bookmarks") bookmarks = a;
        QVERIFY(bookmarks && bookmarks->isEnabled());
        // trigger runs the action directly, and the Pick it leads to goes through the scripted
        // port, so no dialog appears.
        bookmarks->trigger();
        QCOMPARE(port.asked, std::vector<std::string>{"Bookmarks"});
        // Sorted by text; the second is (1, 2).
        QCOMPARE(port.shown, (std::vector<std::string>{"three", "two"}));
        // Entry 1 of the sorted list, "two", moves the current cell and the editor to (1, 2).
        QCOMPARE(session.view.CurrentCol, 1);
        QCOMPARE(session.view.CurrentRow, 2);
        QCOMPARE(session.view.EditorCell, (Cell{1, 2}));
        window.close();
    }
    void gridMenuClassifiesEntriesAndShowsThePreviewInstead() {
        test::ScriptedPort port;
        QtUiPort qtPort;
        Session session{port};
        test::TempDir dir;
        test::WriteAll(dir.File("JB2e.cfg"), "SaveOnExit=0\r\n");
        test::WriteAll(dir.File("d.tyx"), "0 0\r\nCatCount=2\r\n~end~\r\n1 0 \r\nA~end~\r\n0 0 "
                                          "\r\none~end~\r\n0 0 [B]\r\ntwo~end~\r\n1 0 [B]\r\nB~end~"
                                          "\r\n0 0 \r\nthree~end~\r\n0 0 \r\nfour~end~\r\n");
        TJB2 window{session, qtPort, dir.File("JB2e.cfg")};
        window.FormCreate({QString::fromStdString(dir.File("d.tyx"))});
        window.resize(1000, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* chooser = window.findChild<QComboBox*>("GridChooser");
        auto* list = window.findChild<QListView*>("GridBox");
        auto* menu = window.findChild<QMenu*>("GridNavPopupMenu");
        QVERIFY(chooser && list && menu);
        // Choosing the Bookmarks view fills the list. Its second row reads " B", category 2 shown
        // by its name with a leading space.
        chooser->setCurrentIndex(Index(GridView::Bookmarks));
        // Note (1, 2) and category 2 as a whole.
        QCOMPARE(list->model()->rowCount(), 2);
        QCOMPARE(list->model()->index(1, 0).data().toString(), " B");
        // Emitting aboutToShow runs the menu's update as if it were opening. Classify All is
        // enabled, while Classify Selected is disabled because nothing in the list is selected.
        emit menu->aboutToShow();
        auto* all = window.findChild<QMenu*>("ClassifyAll");
        auto* selected = window.findChild<QMenu*>("ClassifySelected");
        QVERIFY(all && selected);
        QVERIFY(all->menuAction()->isEnabled());
        QVERIFY(!selected->menuAction()->isEnabled());
        // The class name is changed before the submenu's aboutToShow, so the rebuilt submenu shows
        // "Urgent". Name index 1 sets class 2.
        session.doc.ClassNames[1] = "Urgent";
        emit all->aboutToShow();
        QAction* second = nullptr;
        for (QAction* a : all->actions())
            if (a->text() == "Urgent") second = a;
        QVERIFY(second);
        second->trigger();
        // Every bookmarked entry gets class 2: note (1, 2) and rows 1 and 2 of the bookmarked
        // category 2. Note (1, 1) is not bookmarked and keeps 0.
        QCOMPARE(GetNoteClass(session.doc, 1, 2), 2);
        QCOMPARE(GetNoteClass(session.doc, 2, 1), 2);
        QCOMPARE(GetNoteClass(session.doc, 2, 2), 2);
        QCOMPARE(GetNoteClass(session.doc, 1, 1), 0);
        QVERIFY(session.doc.DocumentChanged);

        auto* preview = window.findChild<QWidget*>("NavPreview");
        QAction* inNavBox = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == "Note Preview in Nav Box") inNavBox = a;
        QVERIFY(preview && inNavBox);
        // The setting swaps the list for the preview widget in the same place. A second trigger
        // swaps them back.
        inNavBox->trigger();
        QVERIFY(session.settings.NotePreviewInNavBox);
        QVERIFY(preview->isVisible());
        QVERIFY(!list->isVisible());
        // On opening, the menu takes its check mark from the setting.
        emit menu->aboutToShow();
        QVERIFY(inNavBox->isChecked());
        inNavBox->trigger();
        QVERIFY(!preview->isVisible());
        QVERIFY(list->isVisible());
        window.close();
    }
    void foundNoteShowsTheFirstTermOfTheLastFindNotes() {
        test::ScriptedPort port;
        QtUiPort qtPort;
        Session session{port};
        test::TempDir dir;
        test::WriteAll(dir.File("JB2e.cfg"), "SaveOnExit=0\r\n");
        test::WriteAll(dir.File("d.tyx"),
                       "0 0\r\nCatCount=1\r\n~end~\r\n1 0 \r\nA~end~\r\n0 0 \r\nalpha beta~end~"
                       "\r\n0 0 \r\ngamma BETA delta~end~\r\n");
        TJB2 window{session, qtPort, dir.File("JB2e.cfg")};
        window.FormCreate({QString::fromStdString(dir.File("d.tyx"))});
        window.resize(1000, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* find = window.findChild<TFRWindow*>("FRWindow");
        auto* panes = window.findChild<NavigatorPanes*>();
        auto* editor = window.findChild<NoteEditor*>();
        QVERIFY(find && panes && editor);
        // Finding notes switches the grid navigator to the found-notes view, which records the
        // terms used.
        find->findChild<QLineEdit*>("TextToFind")->setText("beta");
        find->FindNotesClick();
        QCOMPARE(session.view.GridChooserIndex, Index(GridView::FoundNotes));
        // Choosing (1, 2) loads "gamma BETA delta" and selects the first occurrence of the term
        // regardless of case. That is "BETA" at 6, after the six characters of "gamma ", and the
        // note is not marked modified.
        emit panes->gridEntryChosen(MakeCellRef(1, 2));
        QCOMPARE(session.view.EditorCell, (Cell{1, 2}));
        QCOMPARE(editor->textCursor().selectedText(), "BETA");
        QCOMPARE(editor->SelStart(), 6);
        QVERIFY(!editor->isModified());
        // A note that no longer holds the term says so in the find window.
        session.doc.CategoryNotes[1][1].text = "nothing";
        emit panes->gridEntryChosen(MakeCellRef(1, 1));
        QCOMPARE(find->StatusText(), "?: beta");
        window.close();
    }
};

QTEST_MAIN(NavigatorsTest)
#include "navigators_test.moc"
