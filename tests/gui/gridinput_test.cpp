// The grid's keys and mouse in the main window, driven by real key and mouse events on
// the offscreen platform: loading on key release, the editing keys, the editor following
// a moved note, the Outbox toggles of the mouse, and the focus after Ins.
#include "app/actions.h"
#include "app/gridinput.h"
#include "app/mainwindow.h"
#include "app/qtuiport.h"
#include "core/model/options.h"
#include "editor/noteeditor.h"
#include "grid/notegrid.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"
#include "windows/trayscratchpad.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

using namespace tessary;

namespace {

// A document with one category of 12 notes "n1".."n12" and a second, shorter one.
std::string Document() {
    // The header and the category "First". The loop below fills it, so row r of category 1 holds
    // "n" followed by r, and the tests rely on this.
    std::string text = "0 0\r\nCatCount=2\r\n~end~\r\n1 0 \r\nFirst~end~\r\n";
    for (int i = 1; i <= 12; ++i)
        text += "0 0 \r\nn" + std::to_string(i) + "~end~\r\n";
    // The second category, "Second", holds one note, "x".
    text += "1 0 \r\nSecond~end~\r\n0 0 \r\nx~end~\r\n";
    return text;
}

using Notes = std::vector<std::string>;

} // namespace

// As in the find window tests, each slot builds its own Fixture, with the settings and document
// files written fresh.
class GridInputTest : public QObject {
    Q_OBJECT

    struct Fixture {
        test::ScriptedPort port;
        QtUiPort qtPort;
        Session session{port};
        test::TempDir dir;
        TJB2 window{session, qtPort, dir.File("JB2e.cfg")};
        // grid and editor stay null until Start finds them by object name.
        NoteGrid* grid = nullptr;
        NoteEditor* editor = nullptr;

        // Tests that need another setting pass a whole settings text that repeats these two lines.
        explicit Fixture(const std::string& config = "SaveOnExit=0\r\nKeepOldCopy=0\r\n") {
            test::WriteAll(dir.File("JB2e.cfg"), config);
            test::WriteAll(dir.File("d.tyx"), Document());
        }
        void Start() {
            window.FormCreate({QString::fromStdString(dir.File("d.tyx"))});
            window.resize(1000, 800);
            window.show();
            // Unlike the exposed-window wait used elsewhere, this waits until the window is
            // active.
            QVERIFY(QTest::qWaitForWindowActive(&window));
            grid = window.findChild<NoteGrid*>("NoteGrid");
            editor = window.findChild<NoteEditor*>("Editor");
            QVERIFY(grid && editor);
            grid->setFocus();
        }
        // Key events go straight to the grid, whatever widget has the focus.
        void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            QTest::keyClick(grid, Qt::Key(key), mods);
        }
        void Char(char ch) { QTest::keyClicks(grid, QString(QChar(ch))); }
        // setCurrentCell takes the column first. The check shows the session's current row follows
        // at once.
        void GoTo(int c, int r) {
            grid->setCurrentCell(c, r);
            QCOMPARE(session.view.CurrentRow, r);
        }
        // Rows run from 1 through RowCount, so an empty category gives an empty list.
        Notes NotesOf(int c) {
            Notes out;
            for (int r = 1; r <= session.doc.RowCount(c); ++r)
                out.push_back(session.doc.NoteText(c, r));
            return out;
        }
        QPoint At(int c, int r) { return grid->cellRect(c, r).center(); }
        // The event is built by hand so that button, the one that changed, can differ from held,
        // all buttons down. For example, a drag's moves carry NoButton with LeftButton held.
        void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint pos,
                   Qt::KeyboardModifiers mods = Qt::NoModifier) {
            QWidget* target = grid->viewport();
            QMouseEvent event(type, pos, target->mapToGlobal(pos), button, held, mods);
            QApplication::sendEvent(target, &event);
        }
        // A press and a release at the same cell, with no move in between.
        void Click(int c, int r, Qt::KeyboardModifiers mods = Qt::NoModifier,
                   Qt::MouseButton button = Qt::LeftButton) {
            Mouse(QEvent::MouseButtonPress, button, button, At(c, r), mods);
            Mouse(QEvent::MouseButtonRelease, button, Qt::NoButton, At(c, r), mods);
        }
    };

private slots:
    // Ctrl+C, Ctrl+V, Ctrl+Shift+V, Ctrl+X and Ctrl+Shift+X move whole notes with their
    // marks; the editor follows what the grid shows.
    void clipboardKeysMoveWholeNotes() {
        Fixture f;
        f.Start();
        // The bookmark on (1, 2) should travel with the copied note.
        SetBookmark(f.session.doc, 1, 2);
        f.GoTo(1, 2);
        f.Key(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(f.port.clipboardText, std::string("n2"));
        f.GoTo(2, 1);
        // Ctrl+V overwrites "x", the single note of category 2, and brings the bookmark along.
        f.Key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.NotesOf(2), (Notes{"n2"}));
        QVERIFY(IsBookmarked(f.session.doc, 2, 1));
        QCOMPARE(f.editor->toPlainText(), QString("n2"));
        f.port.SetClipboard("other", "");
        // Ctrl+Shift+V inserts "other" above, so "n2" and its bookmark move down to row 2.
        f.Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.NotesOf(2), (Notes{"other", "n2"}));
        QVERIFY(!IsBookmarked(f.session.doc, 2, 1));
        QVERIFY(IsBookmarked(f.session.doc, 2, 2));

        f.GoTo(1, 3);
        // Ctrl+X blanks the note but keeps its row, so the count stays at 12.
        f.Key(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(f.session.doc.NoteText(1, 3), std::string());
        QCOMPARE(f.session.doc.RowCount(1), 12);
        QCOMPARE(f.port.clipboardText, std::string("n3"));
        f.GoTo(1, 4);
        // Ctrl+Shift+X removes the row: 12 rows become 11 and "n5" moves up to row 4.
        f.Key(Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.port.clipboardText, std::string("n4"));
        QCOMPARE(f.session.doc.RowCount(1), 11);
        QCOMPARE(f.session.doc.NoteText(1, 4), std::string("n5"));
        QVERIFY(f.session.doc.DocumentChanged);
    }

    // The note menus enable the pastes by the clipboard, and the tray files it with the
    // window hidden.
    void pasteItemsFollowTheClipboardAndTheTrayFilesIt() {
        Fixture f;
        f.Start();
        ActionRegistry& a = f.window.actions();
        f.port.SetClipboard("", "");
        // Refresh re-reads the clipboard, so the enabled state follows only after it is called.
        a.Refresh(Act::NotePasteOverwrite);
        QVERIFY(!a[Act::NotePasteOverwrite]->isEnabled());
        f.port.SetClipboard("filed from the tray", "");
        a.Refresh(Act::NotePasteOverwrite);
        QVERIFY(a[Act::NotePasteOverwrite]->isEnabled());

        f.window.HideToTray();
        a[Act::TrayAddClipboardToNotes]->trigger();
        // Filing from the tray creates a third category, "Notes", for the clipboard text.
        QCOMPARE(f.session.doc.Name(3), std::string("Notes"));
        QCOMPARE(f.NotesOf(3), (Notes{"filed from the tray"}));
        QVERIFY(f.session.doc.DocumentChanged);

        // Rich text alone goes onto the TessaryPad as its plain text.
        TTrayScratchPad* pad = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TTrayScratchPad*>(w)) pad = p;
        QVERIFY(pad);
        // Only the rich-text part of the clipboard is filled. The pad gets its plain text, with
        // each paragraph ending as a newline.
        f.port.SetClipboard("", "{\\rtf1\\ansi \\b Bold\\b0  words\\par two\\par }");
        a[Act::TrayAppendClipboardToPad]->trigger();
        QCOMPARE(pad->text(), QString("Bold words\ntwo"));
        QVERIFY(pad->isModified());
    }

    void initTestCase() { Q_INIT_RESOURCE(tessary); }

    void holdingDownLoadsOnceOnRelease() {
        Fixture f;
        f.Start();
        QSignalSpy loads(f.editor, &NoteEditor::noteLoaded);
        // Held down: one press, then repeated release/press pairs, then the release.
        auto send = [&](QEvent::Type type, bool repeat) {
            QKeyEvent event(type, Qt::Key_Down, Qt::NoModifier, QString(), repeat);
            QApplication::sendEvent(f.grid, &event);
        };
        // One first press and nine repeated presses make ten moves, from row 1 to row 11.
        send(QEvent::KeyPress, false);
        for (int i = 1; i < 10; ++i) {
            send(QEvent::KeyRelease, true);
            send(QEvent::KeyPress, true);
        }
        QCOMPARE(f.session.view.CurrentRow, 11);
        // While the repeats last, nothing is loaded and the load is only pending.
        QCOMPARE(loads.count(), 0);
        QVERIFY(f.editor->loadPending());
        // The final, non-repeated release triggers exactly one load, of the note the cursor
        // reached.
        send(QEvent::KeyRelease, false);
        QCOMPARE(loads.count(), 1);
        QCOMPARE(f.editor->toPlainText(), QString("n11"));
        QCOMPARE(f.session.view.EditorCell, (Cell{1, 11}));
    }

    void editingKeys_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("character");
        // A blank note shows as an empty field, so "n1  n2" has two spaces.
        QTest::addColumn<QString>("expected"); // the first six notes afterwards
        QTest::addColumn<bool>("changed");
        // A key of 0 means the row's character column is typed instead of a key.
        QTest::newRow("slash brings row 4 to the top by rotating") << 4 << 0 << 0 << "/"
                                                                   << "n4 n5 n6 n7 n8 n9" << true;
        QTest::newRow("one moves row 4 to the top") << 4 << 0 << 0 << "1"
                                                    << "n4 n1 n2 n3 n5 n6" << true;
        QTest::newRow("plus rotates down") << 2 << 0 << 0 << "+"
                                           << "n12 n1 n2 n3 n4 n5" << true;
        QTest::newRow("ctrl+down swaps with the note below")
            << 2 << int(Qt::Key_Down) << int(Qt::ControlModifier) << ""
            << "n1 n3 n2 n4 n5 n6" << true;
        // Delete leaves a note that has text in place and does not mark the document changed.
        QTest::newRow("del refuses a note with text") << 2 << int(Qt::Key_Delete) << 0 << ""
                                                      << "n1 n2 n3 n4 n5 n6" << false;
        QTest::newRow("ins inserts an empty note") << 2 << int(Qt::Key_Insert) << 0 << ""
                                                   << "n1  n2 n3 n4 n5" << true;
        QTest::newRow("backspace blanks") << 3 << int(Qt::Key_Backspace) << 0 << ""
                                          << "n1 n2  n4 n5 n6" << true;
    }
    void editingKeys() {
        QFETCH(int, row);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, character);
        QFETCH(QString, expected);
        QFETCH(bool, changed);
        Fixture f;
        f.Start();
        f.GoTo(1, row);
        if (key)
            f.Key(key, Qt::KeyboardModifiers(modifiers));
        else
            f.Char(character.at(0).toLatin1());
        Notes notes = f.NotesOf(1);
        // Fills with empty strings, or trims, to exactly six notes for the comparison.
        notes.resize(6);
        QString got;
        for (std::size_t i = 0; i < notes.size(); ++i)
            got += (i ? " " : "") + QString::fromStdString(notes[i]);
        QCOMPARE(got, expected);
        QCOMPARE(f.session.doc.DocumentChanged, changed);
        // The editor shows the note under the current cell, which follows a swapped note.
        QCOMPARE(f.editor->toPlainText().toStdString(),
                 f.session.doc.NoteText(1, f.session.view.CurrentRow));
    }

    void delOnEmptyNotePullsTheRestUp() {
        Fixture f;
        f.Start();
        f.GoTo(1, 3);
        // Backspace blanks row 3 first, so that Delete then meets an empty note.
        f.Key(Qt::Key_Backspace);
        f.Key(Qt::Key_Delete);
        QCOMPARE(f.session.doc.RowCount(1), 11);
        QCOMPARE(f.session.doc.NoteText(1, 3), std::string("n4"));
        QCOMPARE(f.editor->toPlainText(), QString("n4"));
        // The empty note is removed without any message through the port.
        QVERIFY(f.port.messages.empty());
    }

    void ctrlRightCarriesTheNoteAndTheEditor() {
        Fixture f;
        f.Start();
        f.GoTo(1, 5);
        // The note loads on the key release, as in the held-key test.
        QTest::keyRelease(f.grid, Qt::Key_Down); // loads n5
        QCOMPARE(f.editor->toPlainText(), QString("n5"));
        QSignalSpy loads(f.editor, &NoteEditor::noteLoaded);
        f.Key(Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(f.session.doc.NoteText(2, 5), std::string("n5"));
        // Category 2 had one row, so four empty notes pad it out to row 5.
        QCOMPARE(f.session.doc.RowCount(2), 5); // padded with empty notes
        QCOMPARE(f.grid->currentCol(), 2);
        QCOMPARE(f.session.view.EditorCell, (Cell{2, 5}));
        QCOMPARE(loads.count(), 0); // the editor keeps its note, now in its new place
        QVERIFY(f.editor->caption().contains("Second:5"));
        // Typing goes into the moved note.
        f.editor->setFocus();
        QTest::keyClicks(f.editor, "!");
        f.grid->setFocus();
        // Ctrl+Left moves the note back. The "!" typed in the editor is found in (1, 5), so the
        // editor stayed bound to the moved note.
        f.Key(Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(f.session.doc.NoteText(1, 5).find('!') != std::string::npos, true);
    }

    void unsavedEditsAreStoredBeforeAKeyCommand() {
        Fixture f;
        f.Start();
        f.GoTo(1, 2);
        QTest::keyRelease(f.grid, Qt::Key_Down);
        f.editor->setFocus();
        QTest::keyClick(f.editor, Qt::Key_End);
        QTest::keyClicks(f.editor, " edited");
        f.grid->setFocus();
        // Insert at row 2 pushes the edited note down. Row 3 holding " edited" shows the editor's
        // text was stored before the insert.
        f.Key(Qt::Key_Insert);
        QCOMPARE(f.session.doc.NoteText(1, 3), std::string("n2 edited"));
        QCOMPARE(f.session.doc.NoteText(1, 2), std::string());
    }

    void mouseTogglesTheOutbox() {
        Fixture f;
        f.Start();
        // A plain click toggles nothing.
        f.Click(1, 2);
        QVERIFY(!IsOutboxed(f.session.doc, 1, 2));
        // Dragging from one note to another toggles the whole block.
        f.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, f.At(1, 2));
        // A drag sends moves with no changed button and the left button held.
        f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, f.At(1, 3));
        f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, f.At(1, 4));
        f.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, f.At(1, 4));
        for (int r = 2; r <= 4; ++r)
            QVERIFY(IsOutboxed(f.session.doc, 1, r));
        QVERIFY(!IsOutboxed(f.session.doc, 1, 5));
        // The QRect is (column, row, width, height), a single cell at column 1, row 4.
        QCOMPARE(f.grid->selection(), QRect(1, 4, 1, 1)); // shrunk to the current cell
        // The drag did not load every note it passed: the pressed one stays bound.
        QCOMPARE(f.session.view.EditorCell, (Cell{1, 2}));
        // Ctrl+click takes one note out again.
        f.Click(1, 3, Qt::ControlModifier);
        QVERIFY(!IsOutboxed(f.session.doc, 1, 3));
        // The space bar toggles the selection.
        f.Char(' ');
        QVERIFY(IsOutboxed(f.session.doc, 1, 3));
    }

    void headerClickGoesToTheFirstRow() {
        Fixture f;
        f.Start();
        f.GoTo(1, 6);
        // Row 0 is the header. The click lands on column 2 row 1, whose note is "x".
        f.Click(2, 0);
        QCOMPARE(f.grid->currentCol(), 2);
        QCOMPARE(f.grid->currentRow(), 1);
        QCOMPARE(f.editor->toPlainText(), QString("x"));
        // A header click toggles nothing, even after a drag elsewhere.
        QVERIFY(!IsOutboxed(f.session.doc, 2, 1));
    }

    void middleClickLaunches() {
        Fixture f;
        f.Start();
        f.session.doc.CategoryNotes[1][7].text = "see below\r\nhttp://example.org/x";
        f.session.doc.CategoryNotes[1][8].text = "http://a.example";
        // The window's own answers, except that targets are recorded, not opened.
        struct RecordingHost : GridInputHost {
            explicit RecordingHost(GridInputHost& w) : window(w) {}
            void FocusEditor() override { window.FocusEditor(); }
            void PopupMenu(QPoint at) override { window.PopupMenu(at); }
            void RefillGridBox() override { window.RefillGridBox(); }
            void UpdateCount() override { window.UpdateCount(); }
            void Open(const std::string& t) override { opened.push_back(t); }
            void Escape() override { window.Escape(); }
            bool FindWindowFocused() override { return window.FindWindowFocused(); }
            void ShowNavigatorPreview() override { window.ShowNavigatorPreview(); }
            GridInputHost& window;
            std::vector<std::string> opened;
        } host(f.window.gridInput()->host());
        std::vector<std::string>& opened = host.opened;
        f.window.gridInput()->setHost(host);
        f.Click(1, 7, Qt::NoModifier, Qt::MiddleButton);
        // The address in note 7 is on its second line, so nothing is opened.
        QVERIFY(opened.empty()); // the note does not begin with an address
        f.Click(1, 8, Qt::NoModifier, Qt::MiddleButton);
        QCOMPARE(opened, (std::vector<std::string>{"http://a.example"}));
        // The middle click also moves the current cell to the clicked note.
        QCOMPARE(f.grid->currentRow(), 8);
        // host was declared after f, so it is destroyed first. The window's own host is put back
        // before that happens.
        f.window.gridInput()->setHost(host.window);
    }

    void previewFollowsThePointer() {
        // NotePreviewInNavBox=1 makes the pointer show notes in the navigator preview.
        Fixture f("SaveOnExit=0\r\nKeepOldCopy=0\r\nNotePreviewInNavBox=1\r\n");
        f.Start();
        auto* tip = f.window.findChild<QLabel*>("GridTipLabel");
        auto* preview = f.window.findChild<QTextEdit*>("NavPreview");
        QVERIFY(tip && preview);
        f.Mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton, f.At(1, 3));
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->toPlainText(), QString("n3"));
        QVERIFY(tip->text().contains("n3"));
        QVERIFY(!tip->font().bold());
        // Over the window's free areas the path comes back and the list with it.
        QWidget* bar = f.window.findChild<QWidget*>("Gridbar");
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), bar->mapToGlobal(QPointF(2, 2)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // The move is sent to Gridbar, off the grid: the preview hides, and the tip turns bold and
        // shows the document path.
        QApplication::sendEvent(bar, &move);
        QVERIFY(!preview->isVisible());
        QVERIFY(tip->font().bold());
        QVERIFY(tip->text().endsWith("d.tyx"));
    }

    void insImpliesEditDecidesTheFocus_data() {
        QTest::addColumn<bool>("insImpliesEdit");
        QTest::newRow("off") << false;
        QTest::newRow("on") << true;
    }
    void insImpliesEditDecidesTheFocus() {
        QFETCH(bool, insImpliesEdit);
        Fixture f(std::string("SaveOnExit=0\r\nKeepOldCopy=0\r\nInsImpliesEdit=") +
                  (insImpliesEdit ? "1" : "0") + "\r\n");
        f.Start();
        QCOMPARE(f.session.settings.InsImpliesEdit, insImpliesEdit);
        f.GoTo(1, 2);
        f.Key(Qt::Key_Insert);
        QCOMPARE(f.editor->hasFocus(), insImpliesEdit);
        f.grid->setFocus();
        // With the setting either way, Ctrl+Insert gives the opposite focus to that of a plain
        // Insert.
        f.Key(Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(f.editor->hasFocus(), !insImpliesEdit);
    }

    void enterAndDoubleClickGoToTheEditor() {
        Fixture f;
        f.Start();
        f.window.TweakGridClick();
        f.grid->setFocus();
        // Return on the grid shows the editor and gives it the focus. A double-click on a cell
        // does the same.
        f.Key(Qt::Key_Return);
        QVERIFY(f.editor->isVisible());
        QVERIFY(f.editor->hasFocus());
        f.grid->setFocus();
        QTest::mouseDClick(f.grid->viewport(), Qt::LeftButton, {}, f.At(1, 3));
        QVERIFY(f.editor->hasFocus());
    }

    void saveKeyStoresAndKeepsTheSelection() {
        Fixture f;
        f.Start();
        f.GoTo(1, 1);
        QTest::keyRelease(f.grid, Qt::Key_Down);
        f.editor->setFocus();
        QTest::keyClick(f.editor, Qt::Key_End);
        QTest::keyClicks(f.editor, "abc");
        // Shift+Left selects the last typed character, "c".
        QTest::keyClick(f.editor, Qt::Key_Left, Qt::ShiftModifier);
        // Ctrl+S goes to whichever widget has the focus, which here is the editor.
        QTest::keyClick(f.window.focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.session.doc.NoteText(1, 1), std::string("n1abc"));
        QVERIFY(!f.session.doc.DocumentChanged);
        QCOMPARE(f.editor->textCursor().selectedText(), QString("c"));
        // The save stores the note, clears DocumentChanged, keeps the selection and writes the
        // text into d.tyx.
        QVERIFY(test::ReadAll(f.dir.File("d.tyx")).find("n1abc~end~") != std::string::npos);
    }
};

QTEST_MAIN(GridInputTest)
#include "gridinput_test.moc"
