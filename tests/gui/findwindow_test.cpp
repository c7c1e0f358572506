// The find window on the offscreen platform: Ctrl+F opens it, Find Notes marks the notes.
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

class FindWindowTest : public QObject {
    Q_OBJECT

    struct Fixture {
        test::ScriptedPort port;
        QtUiPort qtPort;
        Session session{port};
        test::TempDir dir;
        TJB2 window{session, qtPort, dir.File("JB2e.cfg")};
        Fixture() {
            test::WriteAll(dir.File("JB2e.cfg"), "SaveOnExit=0\r\n");
            test::WriteAll(dir.File("d.tyx"),
                           "0 0\r\nCatCount=2\r\n~end~\r\n1 0 \r\nA~end~\r\n0 0 \r\nred "
                           "apple~end~\r\n0 0 \r\nred~end~\r\n1 0 \r\nB~end~\r\n0 0 \r\napple "
                           "and red~end~\r\n");
        }
        void Start() {
            window.FormCreate({QString::fromStdString(dir.File("d.tyx"))});
            window.resize(1000, 700);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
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
        QTest::keyClick(&f.window, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(find->isVisible());
        QVERIFY(find->FindWindowOpen());

        find->findChild<QLineEdit*>("TextToFind")->setText("red, apple");
        find->findChild<QCheckBox*>("XTag")->setChecked(true);
        QTest::mouseClick(find->findChild<QPushButton*>("FindNotes"), Qt::LeftButton);
        QVERIFY2(find->StatusText().startsWith("2 found in "), qPrintable(find->StatusText()));
        QVERIFY(!find->StatusIsAlert());
        QCOMPARE(f.session.doc.CategoryNotes[1][1].tag, 2);
        QCOMPARE(f.session.doc.CategoryNotes[1][2].tag, 0);
        QCOMPARE(f.session.doc.CategoryNotes[2][1].tag, 2);
        QCOMPARE(f.session.view.GridChooserIndex, kFoundNotesView);
        QVERIFY(f.window.isEnabled());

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
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            auto* list = dialog->findChild<QListWidget*>("FindInList");
            if (!list || list->count() != 2) return;
            list->item(1)->setSelected(true);
            dialog->accept();
        });
        find->SetLimitsClick();
        QVERIFY2(find->StatusText().startsWith("1 found in "), qPrintable(find->StatusText()));
        QCOMPARE(f.session.doc.CategoryNotes[1][1].tag, 0);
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

        editor->StreamIntoEditor("one pip\r\ntwo pip", true);
        editor->SetSelection(0, 0);
        text->setText("pip");
        click("Find");
        QCOMPARE(editor->SelStart(), 4);
        QCOMPARE(editor->SelLength(), 3);
        click("Find");
        QCOMPARE(editor->SelStart(), 12); // the paragraph mark counts one
        click("Find");
        QCOMPARE(find->StatusText(), QString("Text not found."));
        QVERIFY(find->StatusIsAlert());
        QCOMPARE(editor->SelStart(), 12);

        find->findChild<QRadioButton*>("FromStart")->setChecked(true);
        replacement->setText("PIPS");
        click("ReplaceAll");
        QCOMPARE(find->StatusText(), QString("Replaced 2"));
        QCOMPARE(editor->PlainText(), std::string("one PIPS\r\ntwo PIPS"));
        QVERIFY(editor->document()->isModified());

        // Rich text: the Replace steps keep each run's format.
        editor->SetSelection(0, 3);
        rtf::CharFormat bold;
        bold.bold = true;
        editor->SetSelectionCharFormat(bold, rtf::kBold);
        text->setText("o");
        replacement->setText("0");
        click("ReplaceAll");
        QCOMPARE(find->StatusText(), QString("Replaced 2"));
        QCOMPARE(editor->PlainText(), std::string("0ne PIPS\r\ntw0 PIPS"));
        editor->SetSelection(0, 1);
        QVERIFY(editor->SelectionCharFormat().format.bold);

        text->setText("zzz");
        click("ReplaceAll");
        QCOMPARE(find->StatusText(), QString("Text not found in Editor"));
        QVERIFY(find->StatusIsAlert());

        // Swapping the two texts.
        QTest::mouseClick(find->findChild<QPushButton*>("SwapFR"), Qt::LeftButton);
        QCOMPARE(text->text(), QString("0"));
        QCOMPARE(replacement->text(), QString("zzz"));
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
        QCOMPARE(f.session.doc.FoundLines, (StringList{"     0", "     2"}));
        QCOMPARE(f.session.view.EditorChooserIndex, Index(EditorPage::FoundLines));
        QVERIFY2(find->StatusText().startsWith("2 found in "), qPrintable(find->StatusText()));
    }
};

QTEST_MAIN(FindWindowTest)
#include "findwindow_test.moc"
