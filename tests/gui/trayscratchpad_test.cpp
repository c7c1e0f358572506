// The TessaryPad window: filing its text, clearing after a save, its keys, the paste
// limit, the count panel and the status line's fallbacks.
#include "core/model/options.h"
#include "core/model/wordcount.h"
#include "support/scripted_port.h"
#include "windows/trayscratchpad.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using namespace tessary;
using test::ScriptedPort;

namespace {

// A fixed moment for the pad's clock, so the stamp F5 inserts is known text: its 15:04:05 shows as
// 03:04:05 PM.
QDateTime FixedClock() {
    return QDateTime(QDate(2026, 12, 6), QTime(15, 4, 5));
}

} // namespace

class TrayScratchPadTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Members are built in declaration order, so the port exists before the session that takes
        // it, and the session exists before the pad that takes the session.
        ScriptedPort port;
        Session session{port};
        TTrayScratchPad pad{session};
        Fixture() {
            session.view.GridColCount = 6;
            session.settings.WordCountMethod = 1; // Space-Tab-Return
            // The comma group separator is why the free count reads 65,533 in the status test.
            SetCountGroupSeparator(",");
        }
    };

private slots:
    // The pad's line breaks are filed as CR LF pairs, in a category named Notes at column 1, and a
    // save clears the modified flag.
    void savingToNotesFilesTheTextAndMarksTheNewNote() {
        Fixture f;
        f.pad.setText("first line\nsecond line");
        f.pad.setModified(true);
        QVERIFY(f.pad.Save2NotesBClick());
        QCOMPARE(f.session.doc.Name(1), std::string("Notes"));
        QCOMPARE(f.session.doc.NoteText(1, 1), std::string("first line\r\nsecond line"));
        QVERIFY(IsPadNote(f.session.doc, 1, 1));
        QVERIFY(!f.pad.isModified());
        // Clear after save is off: the text stays.
        QCOMPARE(f.pad.text(), QString("first line\nsecond line"));
    }

    void clearAfterSaveEmptiesOnlyAfterASuccess() {
        Fixture f;
        f.session.settings.TrayPadClearAfterSave = true;
        f.pad.setText("kept when it fails");
        // Every category gets one entry, so there is no column left for Notes and the save fails;
        // emptying column 7 then makes room.
        for (int c = 1; c <= kMaxCategories; ++c)
            f.session.doc.CategoryNotes[c].assign(1, {"C" + std::to_string(c), 0});
        QVERIFY(!f.pad.Save2NotesBClick());
        QCOMPARE(f.pad.text(), QString("kept when it fails"));
        QCOMPARE(f.port.messages.back(), std::string("Failed to add TrayPad to Notes!"));

        f.session.doc.CategoryNotes[7].clear();
        QVERIFY(f.pad.Save2NotesBClick());
        QCOMPARE(f.pad.text(), QString());
    }

    void saveTessaryAfterSaveAsksForTheSave() {
        Fixture f;
        f.session.settings.TrayPadSaveTessaryAfterSave = true;
        // The request goes out as this signal, counted once for the one successful save.
        QSignalSpy saves(&f.pad, &TTrayScratchPad::saveDocumentRequested);
        f.pad.setText("x");
        QVERIFY(f.pad.Save2NotesBClick());
        QCOMPARE(saves.count(), 1);
    }

    // While the pad is open, Resave rewrites the note it filed; after the pad is closed, Resave
    // adds a second note instead.
    void rewriteAfterClosingFilesANewNote() {
        Fixture f;
        f.pad.setText("draft");
        f.pad.Open();
        QVERIFY(f.pad.Save2NotesBClick());
        f.pad.setText("draft 2");
        f.pad.ResaveClick();
        QCOMPARE(f.session.doc.RowCount(1), 1);
        QCOMPARE(f.session.doc.NoteText(1, 1), std::string("draft 2"));
        f.pad.close();
        QVERIFY(!f.pad.isOpen());
        f.pad.ResaveClick();
        QCOMPARE(f.session.doc.RowCount(1), 2);
        QCOMPARE(f.session.doc.NoteText(1, 1), std::string("draft 2"));
    }

    void pasteBeyondTheLimitIsRefusedAndChangesNothing() {
        Fixture f;
        // 65530 characters plus a 10-character paste is refused whole and leaves the text as it
        // was; the 5-character paste that follows fits.
        const QString full(65530, u'a');
        f.pad.setText(full);
        QApplication::clipboard()->setText("0123456789");
        f.pad.EditorPasteClick();
        QCOMPARE(f.pad.text().size(), full.size());
        QCOMPARE(f.port.messages.back(),
                 std::string("Too much text to paste: overflow would occur."));
        QApplication::clipboard()->setText("01234");
        f.pad.EditorPasteClick();
        QCOMPARE(f.pad.text().size(), full.size() + 5);
    }

    void keysStampDeleteToLineEndAndWipe() {
        Fixture f;
        f.pad.clock = &FixedClock;
        f.pad.setText("one two\nthree");
        QPlainTextEdit& e = f.pad.editor();
        QTextCursor c = e.textCursor();
        // Position 4 is just after "one ", so Ctrl+Y removes "two" up to the line end, and F5 then
        // stamps at that spot.
        c.setPosition(4);
        e.setTextCursor(c);
        QTest::keyClick(&e, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(f.pad.text(), QString("one \nthree"));
        QTest::keyClick(&e, Qt::Key_F5);
        QCOMPARE(f.pad.text(), QString("one 03:04:05 PM, 06 Dec 2026\nthree"));
        // Ctrl+W empties the pad and also clears its modified flag.
        QTest::keyClick(&e, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(f.pad.text(), QString());
        QVERIFY(!f.pad.isModified());
    }

    void aStampThatDoesNotFitIsRefused() {
        Fixture f;
        f.pad.clock = &FixedClock;
        // At the end of 65530 characters the 24-character stamp does not fit; it is refused whole,
        // and the message gives the overshoot.
        f.pad.setText(QString(65530, u'a'));
        QTextCursor c = f.pad.editor().textCursor();
        c.movePosition(QTextCursor::End);
        f.pad.editor().setTextCursor(c);
        f.pad.InsertTimeStamp();
        QCOMPARE(f.port.messages.back(),
                 std::string("Inserted text would be too large by 18 characters!"));
        QCOMPARE(f.pad.text().size(), 65530);
    }

    void countPanelCyclesThroughItsModes() {
        Fixture f;
        f.pad.setText("alpha beta");
        // The default mode counts words; Space-Tab-Return splitting of "alpha beta" gives 2.
        QCOMPARE(f.pad.countText(), QString::fromUtf8("\xC2\xB1"
                                                      "2 words"));
        f.pad.setCountMode(3);
        QCOMPARE(f.pad.countText(), QString("1 line"));
        f.pad.setText("alpha\nbeta");
        QCOMPARE(f.pad.countText(), QString("2 lines"));
        f.pad.setCountMode(2);
        // The text holds 10 characters but counts as 11, so the line break counts for more than
        // one.
        QCOMPARE(f.pad.countText(), QString("11 chars"));
        auto* panel = f.pad.findChild<QLabel*>("DPCount");
        QVERIFY(panel);
        // Each click moves to the next mode and wraps from 3 back to 1.
        QTest::mouseClick(panel, Qt::LeftButton);
        QCOMPARE(f.pad.countMode(), 3);
        QTest::mouseClick(panel, Qt::LeftButton);
        QCOMPARE(f.pad.countMode(), 1);
    }

    void aNarrowWindowShowsTheFreeCountAlone() {
        Fixture f;
        // A wide window shows both the pad's free count for 3 characters and the clipboard's 4
        // characters.
        QApplication::clipboard()->setText("clip");
        f.pad.setText("abc");
        f.pad.resize(900, 300);
        f.pad.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.pad));
        QCOMPARE(f.pad.statusText(), QString("65,533 free; 4 on clipboard. "));
        // The narrowest the window goes, in a large font.
        QFont large = f.pad.font();
        large.setPointSize(24);
        f.pad.setFont(large);
        f.pad.resize(185, 300);
        // The font change and the narrow resize take effect through events, so the text is polled
        // until the clipboard part is gone.
        QTRY_COMPARE(f.pad.statusText(), QString("65,533 "));
    }

    void fileMenuNeedsTextAndPreviousNeedsALastCategory() {
        Fixture f;
        // PadFileClick sets the menu items' enabled states when the menu opens, so it is called
        // again after each change.
        f.pad.PadFileClick();
        auto item = [&](const char* name) { return f.pad.findChild<QAction*>(name); };
        QVERIFY(!item("SavetoNotes1")->isEnabled());
        f.pad.setText("x");
        f.pad.PadFileClick();
        QVERIFY(item("SavetoNotes1")->isEnabled());
        QVERIFY(!item("Save2Previous")->isEnabled());
        f.session.view.LastUsedCategoryName = "Ideas";
        f.pad.PadFileClick();
        QVERIFY(item("Save2Previous")->isEnabled());
    }

    void theTrayMenuEndsAShortPadWithALineBreak() {
        Fixture f;
        f.pad.setText("note");
        // The pad text gains a trailing line break once, and a second call leaves it unchanged.
        f.pad.PrepareForTrayMenu();
        QCOMPARE(f.pad.text(), QString("note\n"));
        f.pad.PrepareForTrayMenu();
        QCOMPARE(f.pad.text(), QString("note\n"));
    }
};

// QTEST_MAIN builds the QApplication that the clipboard and widgets need, then runs each private
// slot as a test.
QTEST_MAIN(TrayScratchPadTest)
#include "trayscratchpad_test.moc"
