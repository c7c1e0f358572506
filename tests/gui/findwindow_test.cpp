// The find window on the offscreen platform: Ctrl+F opens it, Find Notes marks the notes.
#include "app/actions.h"
#include "app/mainwindow.h"
#include "app/qtuiport.h"
#include "core/model/navigation.h"
#include "core/model/options.h"
#include "editor/noteeditor.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"
#include "windows/findwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace tessary;

// Each slot builds its own Fixture, so every test starts from the same two-category document and a
// fresh settings file, and nothing carries over from one test to the next.
class FindWindowTest : public QObject {
    Q_OBJECT

    struct Fixture {
        test::ScriptedPort port;
        QtUiPort qtPort;
        // Session is built from port, so port has to be declared above it; members are constructed
        // in declaration order, and window in turn needs session, qtPort and dir before it.
        Session session{port};
        test::TempDir dir;
        TJB2 window{session, qtPort, dir.File("JB2e.cfg")};
        Fixture() {
            // Both files are written in the constructor body, after window has been constructed
            // with the settings path, and before Start passes the document to FormCreate.
            test::WriteAll(dir.File("JB2e.cfg"), "SaveOnExit=0\r\n");
            // Two categories: "A" with the notes "red apple" and "red", and "B" with "apple and
            // red". The tag checks below index them as CategoryNotes[category][row], with rows
            // counted from 1.
            test::WriteAll(dir.File("d.tyx"),
                           "0 0\r\nCatCount=2\r\n~end~\r\n1 0 \r\nA~end~\r\n0 0 \r\nred "
                           "apple~end~\r\n0 0 \r\nred~end~\r\n1 0 \r\nB~end~\r\n0 0 \r\napple "
                           "and red~end~\r\n");
        }
        void Start() {
            window.FormCreate({QString::fromStdString(dir.File("d.tyx"))});
            window.resize(1000, 700);
            window.show();
            // A failed QVERIFY here returns from Start only, not from the calling slot, but the
            // failure is still recorded for the test.
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        // The find window is looked up by object name among the main window's children. It already
        // exists, hidden, before Ctrl+F, as the first test checks.
        TFRWindow* Find() { return window.findChild<TFRWindow*>("FRWindow"); }
    };

private slots:
    void initTestCase() { Q_INIT_RESOURCE(tessary); }

    void ctrlFOpensTheWindowAndFindNotesMarksTheNotes() {
        Fixture f;
        f.Start();
        TFRWindow* find = f.Find();
        QVERIFY(find);
        QVERIFY(!find->isVisible());
        // The shortcut is sent to the main window, not to the hidden find window.
        QTest::keyClick(&f.window, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(find->isVisible());
        QVERIFY(find->FindWindowOpen());

        // With two comma-separated words and XTag checked, the test expects the two notes that
        // hold both words to be tagged 2, and the note holding only "red" to stay at 0.
        find->findChild<QLineEdit*>("TextToFind")->setText("red, apple");
        find->findChild<QCheckBox*>("XTag")->setChecked(true);
        QTest::mouseClick(find->findChild<QPushButton*>("FindNotes"), Qt::LeftButton);
        // Only the prefix is compared, so the rest of the status is left free. The full text goes
        // into the failure message.
        QVERIFY2(find->StatusText().startsWith("2 found in "), qPrintable(find->StatusText()));
        QVERIFY(!find->StatusIsAlert());
        QCOMPARE(f.session.doc.CategoryNotes[1][1].tag, 2);
        QCOMPARE(f.session.doc.CategoryNotes[1][2].tag, 0);
        QCOMPARE(f.session.doc.CategoryNotes[2][1].tag, 2);
        // A successful search also switches the grid chooser to the found-notes view.
        QCOMPARE(f.session.view.GridChooserIndex, kFoundNotesView);
        QVERIFY(f.window.isEnabled());

        // A search with no match shows the query in quotes after a question mark as an alert, and
        // it clears the tag the first search left on CategoryNotes[1][1].
        find->findChild<QLineEdit*>("TextToFind")->setText("plum");
        QTest::mouseClick(find->findChild<QPushButton*>("FindNotes"), Qt::LeftButton);
        QCOMPARE(find->StatusText(), QString("? \"plum\""));
        QVERIFY(find->StatusIsAlert());
        QCOMPARE(f.session.doc.CategoryNotes[1][1].tag, 0);

        // Esc hides it again.
        QTest::keyClick(find, Qt::Key_Escape);
        QVERIFY(!find->isVisible());
        QVERIFY(!find->FindWindowOpen());
    }

    // Find Notes In: the categories chosen in the "Find In..." dialog are the scope.
    void findNotesInSearchesTheChosenCategories() {
        Fixture f;
        f.Start();
        TFRWindow* find = f.Find();
        find->EditorFindClick();
        find->findChild<QLineEdit*>("TextToFind")->setText("apple");
        // The timer fires from the next event loop that runs, which is meant to be the "Find
        // In..." dialog's own loop. If no modal dialog is active, or its list does not hold
        // exactly the two categories, the lambda returns without doing anything.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            auto* list = dialog->findChild<QListWidget*>("FindInList");
            if (!list || list->count() != 2) return;
            // Row 1 of the list is the second category, "B". Only its note "apple and red" should
            // then match, and the assertions below check exactly that.
            list->item(1)->setSelected(true);
            dialog->accept();
        });
        find->SetLimitsClick();
        QVERIFY2(find->StatusText().startsWith("1 found in "), qPrintable(find->StatusText()));
        QCOMPARE(f.session.doc.CategoryNotes[1][1].tag, 0);
        // The single match in B is tagged 1, and "red apple" in A is left untouched because A is
        // out of scope.
        QCOMPARE(f.session.doc.CategoryNotes[2][1].tag, 1);
        QVERIFY(IsInFindScope(f.session.doc, 2, 0));
        QVERIFY(!IsInFindScope(f.session.doc, 1, 0));
    }

    // Find and Replace All in the note editor, in plain and in rich text, with positions
    // past paragraph marks.
    void findAndReplaceInTheEditor() {
        Fixture f;
        f.Start();
        auto* editor = f.window.findChild<NoteEditor*>();
        QVERIFY(editor);
        TFRWindow* find = f.Find();
        find->EditorFindClick();
        auto* text = find->findChild<QLineEdit*>("TextToFind");
        auto* replacement = find->findChild<QLineEdit*>("TextToReplace");
        auto click = [&](const char* name) {
            QTest::mouseClick(find->findChild<QPushButton*>(name), Qt::LeftButton);
        };

        // Positions below count each paragraph mark as one character, the same way SelStart
        // reports them.
        editor->StreamIntoEditor("one pip\r\ntwo pip", true);
        editor->SetSelection(0, 0);
        text->setText("pip");
        click("Find");
        // The search starts at the collapsed selection at 0. The first "pip" begins after "one ",
        // at 4, and is 3 long.
        QCOMPARE(editor->SelStart(), 4);
        QCOMPARE(editor->SelLength(), 3);
        click("Find");
        // "one pip" is 7 characters, the mark adds 1 and "two " adds 4, so 7 + 1 + 4 = 12.
        QCOMPARE(editor->SelStart(), 12); // the paragraph mark counts one
        click("Find");
        QCOMPARE(find->StatusText(), QString("Text not found."));
        QVERIFY(find->StatusIsAlert());
        // A failed Find leaves the last match selected rather than moving the cursor.
        QCOMPARE(editor->SelStart(), 12);

        // FromStart makes Replace All cover both matches even though the cursor sits at the last
        // one.
        find->findChild<QRadioButton*>("FromStart")->setChecked(true);
        replacement->setText("PIPS");
        click("ReplaceAll");
        QCOMPARE(find->StatusText(), QString("Replaced 2"));
        QCOMPARE(editor->PlainText(), std::string("one PIPS\r\ntwo PIPS"));
        // The replacement counts as an edit of the editor's document.
        QVERIFY(editor->document()->isModified());

        // Rich text: the Replace steps keep each run's format.
        editor->SetSelection(0, 3);
        // "one" becomes bold, so the first "o" lies in a bold run and the second in a plain one.
        rtf::CharFormat bold;
        bold.bold = true;
        editor->SetSelectionCharFormat(bold, rtf::kBold);
        text->setText("o");
        replacement->setText("0");
        click("ReplaceAll");
        QCOMPARE(find->StatusText(), QString("Replaced 2"));
        // The only lowercase "o"s are in "one" and "two". "PIPS" has none, which gives the count
        // of 2.
        QCOMPARE(editor->PlainText(), std::string("0ne PIPS\r\ntw0 PIPS"));
        editor->SetSelection(0, 1);
        // The replaced first character keeps the bold of the run it replaced.
        QVERIFY(editor->SelectionCharFormat().format.bold);

        text->setText("zzz");
        click("ReplaceAll");
        // A Replace All with no match reports an alert that names the editor, which differs from
        // Find's "Text not found.".
        QCOMPARE(find->StatusText(), QString("Text not found in Editor"));
        QVERIFY(find->StatusIsAlert());

        // Swapping the two texts.
        QTest::mouseClick(find->findChild<QPushButton*>("SwapFR"), Qt::LeftButton);
        QCOMPARE(text->text(), QString("0"));
        QCOMPARE(replacement->text(), QString("zzz"));
    }

    // Replace All in rich text (the Replace steps) leaves the text the single-string
    // replace leaves in plain text, whatever the paragraph marks around the matches and
    // in the replacement.
    void richReplaceAllAgreesWithThePlainReplace() {
        Fixture f;
        f.Start();
        auto* editor = f.window.findChild<NoteEditor*>();
        TFRWindow* find = f.Find();
        find->EditorFindClick();
        auto* text = find->findChild<QLineEdit*>("TextToFind");
        auto* replacement = find->findChild<QLineEdit*>("TextToReplace");
        auto* substitute = find->findChild<QCheckBox*>("UseSimReturn");
        // cursor uses the SelStart counting. In "xx\r\nxx\r\nxx" the lines hold 0-1, 3-4 and 6-7,
        // with the marks at 2 and 5. So 7 sits between the last two x's, and 3 is the start of the
        // second line.
        const struct {
            const char* name;
            std::string note;
            const char* find;
            const char* replace;
            const char* from; // the radio button
            int cursor;
            bool substitute;
        } cases[] = {
            {"matches at paragraph ends", "ab\r\nab\r\n\r\nxab", "ab", "Q", "FromStart", 0, false},
            {"a growing replacement", "a\r\na a\r\n", "a", "bcd", "FromStart", 0, false},
            {"a replacement that breaks lines", "one, two, three", ",", "!", "FromStart", 0, true},
            {"line breaks replaced by blanks", "a\r\nb\r\nc", "!", " ", "FromStart", 0, true},
            {"up from the cursor", "xx\r\nxx\r\nxx", "x", "yy", "FromCursorUp", 7, false},
            {"down from the cursor", "xx\r\nxx\r\nxx", "xx", "z", "FromCursorDown", 3, false},
        };
        for (const auto& c : cases) {
            // In the two cases that check UseSimReturn, "!" stands for a line break, as their
            // names describe.
            substitute->setChecked(c.substitute);
            text->setText(c.find);
            replacement->setText(c.replace);
            find->findChild<QRadioButton*>(c.from)->setChecked(true);
            // Index 0 holds the plain pass and index 1 the rich pass, chosen by the bool rich.
            std::string results[2];
            QString statuses[2];
            for (const bool rich : {false, true}) {
                // The note is streamed in again for each pass, so both passes start from the same
                // text.
                editor->StreamIntoEditor(c.note, true);
                if (rich) {
                    // The first character bold: the formatting is not uniform.
                    editor->SetSelection(0, 1);
                    rtf::CharFormat bold;
                    bold.bold = true;
                    editor->SetSelectionCharFormat(bold, rtf::kBold);
                }
                // The cursor is placed after the bolding, because bolding moved the selection to
                // the first character.
                editor->SetSelection(c.cursor, 0);
                QTest::mouseClick(find->findChild<QPushButton*>("ReplaceAll"), Qt::LeftButton);
                results[rich] = editor->PlainText();
                statuses[rich] = find->StatusText();
            }
            QVERIFY2(results[1] == results[0],
                     qPrintable(QString("%1: rich '%2', plain '%3'")
                                    .arg(c.name, QString::fromStdString(results[1]),
                                         QString::fromStdString(results[0]))));
            QVERIFY2(statuses[1] == statuses[0], c.name);
            // Each case must actually replace something; otherwise both passes could agree only
            // because neither touched the text.
            QVERIFY2(statuses[0].startsWith("Replaced "), c.name);
        }
        // The check box is unchecked again after the last case, which set it.
        substitute->setChecked(false);
    }

    // The snippet keys of the two edits: choosing from the boilerplate and keyword lists,
    // and adding to them.
    void snippetKeysOfTheEdits() {
        Fixture f;
        f.Start();
        TFRWindow* find = f.Find();
        find->EditorFindClick();
        auto* edit = find->findChild<QLineEdit*>("TextToFind");
        TessaryDocument& doc = f.session.doc;
        // By the case names, Ctrl+Shift chooses from a list and Ctrl+Alt adds to it, with B for
        // the boilerplate list and K for the keyword list.
        const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        const auto ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
        // The cases share one document and run in order. The last case picks the boilerplate "red
        // apple", which an earlier case added.
        const struct {
            const char* name;
            QString text;
            int selectFrom, selectLength; // -1: nothing selected
            int key;
            Qt::KeyboardModifiers modifiers;
            QString status; // empty: the message box "Space?"
            bool alert;
            QString textAfter;
        } cases[] = {
            {"no boilerplate to choose", "x", -1, 0, Qt::Key_B, ctrlShift,
             "No boilerplate text defined.", true, "x"},
            {"no keyword to choose", "x", -1, 0, Qt::Key_K, ctrlShift, "No keywords defined.", true,
             "x"},
            {"the whole text to boilerplate", "  red apple  ", -1, 0, Qt::Key_B, ctrlAlt,
             "Text added to Boilerplate", false, "  red apple  "},
            {"the selection to boilerplate", "red pear", 4, 4, Qt::Key_B, ctrlAlt,
             "Selection added to Boilerplate", false, "red pear"},
            {"the selection to keywords", "red plum", 4, 4, Qt::Key_K, ctrlAlt,
             "Selection added to Keywords", false, "red plum"},
            {"blanks to keywords", "a   b", 1, 3, Qt::Key_K, ctrlAlt, "", false, "a   b"},
            {"a boilerplate text chosen for the selection", "one two", 4, 3, Qt::Key_B, ctrlShift,
             "", false, "one red apple"},
        };
        for (const auto& c : cases) {
            // Only this case scripts the port's answer: choice 0 picks the first boilerplate
            // entry, "red apple", to replace the selected "two".
            if (QString(c.name).startsWith("a boilerplate text chosen")) f.port.choices = {0};
            edit->setText(c.text);
            if (c.selectFrom >= 0)
                edit->setSelection(c.selectFrom, c.selectLength);
            else
                edit->deselect();
            // The status and the message count are captured first, so the blank case can show that
            // only a message box appeared.
            const QString before = find->StatusText();
            const std::size_t messages = f.port.messages.size();
            QTest::keyClick(edit, static_cast<Qt::Key>(c.key), c.modifiers);
            QCOMPARE(edit->text(), c.textAfter);
            if (!c.status.isEmpty()) {
                QVERIFY2(find->StatusText() == c.status, c.name);
                QCOMPARE(find->StatusIsAlert(), c.alert);
            } else if (QString(c.name).startsWith("blanks")) {
                QVERIFY2(f.port.messages.size() == messages + 1 &&
                             f.port.messages.back() == "Space?",
                         c.name);
                QCOMPARE(find->StatusText(), before);
            }
        }
        // The whole text "  red apple  " is stored trimmed, and the selection (4, 4) of "red pear"
        // gives "pear".
        QCOMPARE(doc.BoilerplateList, (StringList{"red apple", "pear"}));
        // The selected "plum" is stored as "~plum", and the blank selection added nothing.
        QCOMPARE(doc.KeywordList, (StringList{"~plum"}));
    }

    // Find from the tray menu opens the find window once the event loop is idle.
    void findFromTheTrayOpensTheFindWindow() {
        Fixture f;
        f.Start();
        TFRWindow* find = f.Find();
        QVERIFY(!find->isVisible());
        // The tray action is triggered directly, with no tray icon involved.
        f.window.actions().get(Act::TrayFind)->trigger();
        // QTRY_VERIFY keeps running the event loop until the window shows, because it opens only
        // once the loop is idle.
        QTRY_VERIFY(find->isVisible());
        QVERIFY(find->FindWindowOpen());
    }

    // Find Lines lists the editor's lines holding the text on the editor navigator's
    // Found Lines page.
    void findLinesListsTheEditorLines() {
        Fixture f;
        f.Start();
        auto* editor = f.window.findChild<NoteEditor*>();
        editor->StreamIntoEditor("apple\r\npear\r\ncrab apple", true);
        TFRWindow* find = f.Find();
        find->EditorFindClick();
        find->findChild<QLineEdit*>("TextToFind")->setText("apple");
        QTest::mouseClick(find->findChild<QPushButton*>("FindAll"), Qt::LeftButton);
        // Each found line is listed by its zero-based number, right-aligned in six characters.
        QCOMPARE(f.session.doc.FoundLines, (StringList{"     0", "     2"}));
        // The editor navigator is switched to its Found Lines page.
        QCOMPARE(f.session.view.EditorChooserIndex, Index(EditorPage::FoundLines));
        QVERIFY2(find->StatusText().startsWith("2 found in "), qPrintable(find->StatusText()));
    }
};

QTEST_MAIN(FindWindowTest)
#include "findwindow_test.moc"
