// The co-editor on the offscreen platform: choosing notes, "< Save" and "Cancel", the
// binding following its note when rows and categories move, and the main editor and
// the co-editor on one note.
#include "core/model/edits.h"
#include "core/model/options.h"
#include "core/organise/gridedit.h"
#include "editor/commands.h"
#include "editor/noteeditor.h"
#include "support/scripted_editor_host.h"
#include "support/scripted_port.h"
#include "windows/coeditor.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

using namespace tessary;

namespace {

void TypeInto(QWidget* widget, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
    }
}

struct Fixture {
    test::ScriptedPort port;
    test::ScriptedEditorHost host;
    Session session{port};
    TessaryDocument& doc = session.doc;
    std::unique_ptr<NoteEditor> main;
    std::unique_ptr<EditorCommands> commands;
    std::unique_ptr<TCoEditor> co;

    Fixture() {
        session.view.GridColCount = 5;
        session.view.GridRowCount = 10;
        Category(1, "One", {"a1", "a2", "a3"});
        Category(2, "Two", {"b1", "b2", "b3"});
        main = std::make_unique<NoteEditor>(session, host);
        commands = std::make_unique<EditorCommands>(*main, host, host);
        co = std::make_unique<TCoEditor>(session, *main, *commands, nullptr);
        // The main editor starts on a cell without a note.
        main->SelectNote(3, 1);
    }
    ~Fixture() {
        co.reset();
        commands.reset();
    }
    void Category(int c, const std::string& name, std::vector<std::string> notes) {
        doc.CategoryNotes[c].assign(1, {name, 0});
        doc.OptionLines[c].assign(1, " ");
        for (auto& n : notes) {
            doc.CategoryNotes[c].push_back({std::move(n), 0});
            doc.OptionLines[c].push_back(" ");
        }
    }
    // The user picks category c and then row r.
    void Choose(int c, int r) {
        co->catBox().setCurrentIndex(c - 1);
        co->CatBoxChange(c - 1);
        co->noteListBox().setCurrentIndex(r - 1);
        co->NoteListBoxChange(r - 1);
    }
    QString CoText() const { return co->editor().toPlainText(); }
    const std::string& Note(int c, int r) { return doc.NoteText(c, r); }
    bool HasMark(int c, int r) {
        return doc.OptionLines[c].size() > std::size_t(r) &&
               doc.OptionLines[c][r].find("[CoEditor]") != std::string::npos;
    }
    int MarkCount() {
        int n = 0;
        for (int c = 1; c <= 2; ++c)
            for (int r = 1; r <= 3; ++r)
                n += HasMark(c, r);
        return n;
    }
    QPushButton* Button(const char* name) { return co->findChild<QPushButton*>(name); }
};

} // namespace

class CoEditorTest : public QObject {
    Q_OBJECT
private slots:
    // Showing fills the lists and shows the first note; the first change binds it, and
    // "< Save" stores it through the main editor's store.
    void firstShowingAndSave() {
        Fixture f;
        f.co->CoEditor1Click();
        QVERIFY(f.co->isVisible());
        QCOMPARE(f.co->catBox().count(), 2);
        QCOMPARE(f.co->noteListBox().count(), 3);
        QCOMPARE(f.co->noteListBox().itemText(1), QString(" 2:   a2"));
        QCOMPARE(f.CoText(), QString("a1"));
        QCOMPARE(f.co->bound(), 0);
        QCOMPARE(f.MarkCount(), 0);
        QVERIFY(!f.Button("CoEditorSave")->isEnabled());

        TypeInto(&f.co->editor(), "X");
        QCOMPARE(f.co->bound(), MakeCellRef(1, 1));
        QVERIFY(f.HasMark(1, 1));
        QCOMPARE(GetCoEditorMark(f.doc, 1, 1), MakeCellRef(1, 1));
        QVERIFY(f.Button("CoEditorSave")->isEnabled());
        QVERIFY(!f.co->catBox().isEnabled()); // bound by a change: the lists wait

        QTest::mouseClick(f.Button("CoEditorSave"), Qt::LeftButton);
        QCOMPARE(f.Note(1, 1), std::string("Xa1"));
        QCOMPARE(f.co->bound(), 0);
        QCOMPARE(f.MarkCount(), 0);
        QVERIFY(!f.Button("CoEditorSave")->isEnabled());
        QVERIFY(f.co->catBox().isEnabled());
        QVERIFY(f.doc.DocumentChanged);
        f.co->hide();
    }

    // "Cancel" drops the edits and the mark; the editor shows the stored text, so that
    // the next change starts from it.
    void cancelDropsTheEdits() {
        Fixture f;
        f.co->CoEditor1Click();
        f.Choose(1, 2);
        QCOMPARE(f.co->bound(), MakeCellRef(1, 2));
        TypeInto(&f.co->editor(), "junk");
        QTest::mouseClick(f.Button("CoEditorCancel"), Qt::LeftButton);
        QCOMPARE(f.Note(1, 2), std::string("a2"));
        QCOMPARE(f.MarkCount(), 0);
        QCOMPARE(f.CoText(), QString("a2"));
        QVERIFY(!f.doc.DocumentChanged);
        TypeInto(&f.co->editor(), "Y");
        QTest::mouseClick(f.Button("CoEditorSave"), Qt::LeftButton);
        QCOMPARE(f.Note(1, 2), std::string("Ya2"));
        f.co->hide();
    }

    // Choosing another note stores the pending edits into the note they were made in.
    void choosingAnotherNoteStoresFirst() {
        Fixture f;
        f.co->CoEditor1Click();
        f.Choose(1, 3);
        TypeInto(&f.co->editor(), "Z");
        f.Choose(2, 1);
        QCOMPARE(f.Note(1, 3), std::string("Za3"));
        QCOMPARE(f.co->bound(), MakeCellRef(2, 1));
        QCOMPARE(f.CoText(), QString("b1"));
        QCOMPARE(f.MarkCount(), 1);
        QVERIFY(f.HasMark(2, 1));
        f.co->hide();
    }

    // The binding follows its note through a row swap and a category move, with the
    // unsaved edits, and stores into the note at its new place.
    void followsItsNoteWhenRowsAndCategoriesMove() {
        Fixture f;
        f.co->CoEditor1Click();
        f.Choose(1, 2);
        TypeInto(&f.co->editor(), "E");

        SwapWithNeighbourRow(f.session, {1, 2}, 1);
        QCOMPARE(f.co->bound(), MakeCellRef(1, 3));
        QCOMPARE(f.co->noteListBox().currentIndex(), 2);
        QCOMPARE(f.Note(1, 3), std::string("Ea2")); // the edits went with the note
        QCOMPARE(f.Note(1, 2), std::string("a3"));
        QCOMPARE(GetCoEditorMark(f.doc, 1, 3), MakeCellRef(1, 3));

        TypeInto(&f.co->editor(), "F");
        SwapWithNeighbourCategory(f.session, {1, 3}, 1);
        QCOMPARE(f.co->bound(), MakeCellRef(2, 3));
        QCOMPARE(f.co->catBox().currentIndex(), 1);
        QCOMPARE(f.co->noteListBox().currentIndex(), 2);
        QCOMPARE(GetCoEditorMark(f.doc, 2, 3), MakeCellRef(2, 3));
        QCOMPARE(f.MarkCount(), 1);

        TypeInto(&f.co->editor(), "G");
        QTest::mouseClick(f.Button("CoEditorSave"), Qt::LeftButton);
        QVERIFY(QString::fromStdString(f.Note(2, 3)).endsWith("Ea2"));
        QVERIFY(QString::fromStdString(f.Note(2, 3)).contains('G'));
        QCOMPARE(f.Note(1, 3), std::string("b3")); // what came into the old place is intact
        f.co->hide();
    }

    // A note inserted above moves the binding down with its note; a removed note lets
    // the binding go, and nothing is stored into the note that took its place.
    void insertedAboveAndRemoved() {
        Fixture f;
        f.co->CoEditor1Click();
        f.Choose(1, 2);
        InsertNote(f.session, {1, 1}, false);
        QCOMPARE(f.co->bound(), MakeCellRef(1, 3));
        QCOMPARE(f.co->noteListBox().count(), 4);
        QCOMPARE(f.co->noteListBox().currentIndex(), 2);

        TypeInto(&f.co->editor(), "lost?");
        // The note goes (as a destroy of the Outbox would take it).
        f.doc.CategoryNotes[1].erase(f.doc.CategoryNotes[1].begin() + 3);
        f.doc.OptionLines[1].erase(f.doc.OptionLines[1].begin() + 3);
        MarkDocumentChanged(f.session);
        QCOMPARE(f.co->bound(), 0);
        QVERIFY(f.co->editor().isReadOnly());
        QTest::mouseClick(f.Button("CoEditorSave"), Qt::LeftButton);
        QCOMPARE(f.Note(1, 3), std::string("a3"));
        f.co->hide();
    }

    // The main editor and the co-editor on one note never hold different unsaved texts.
    void twoEditorsOnOneNote() {
        Fixture f;
        f.co->CoEditor1Click();
        // The main editor has unsaved edits of (2, 3) when the co-editor takes it: they are
        // stored first, and the co-editor shows them read-only.
        f.main->SelectNote(2, 3);
        f.main->selectAll();
        TypeInto(f.main.get(), "main");
        QVERIFY(f.main->isModified());
        f.Choose(2, 3);
        QCOMPARE(f.Note(2, 3), std::string("main"));
        QCOMPARE(f.CoText(), QString("main"));
        QVERIFY(f.co->editor().isReadOnly());
        TypeInto(&f.co->editor(), "ignored");
        QCOMPARE(f.CoText(), QString("main"));

        // The main editor moves on: the co-editor may edit again.
        f.main->StoreIfModified();
        f.main->SelectNote(1, 1);
        QVERIFY(!f.co->editor().isReadOnly());
        TypeInto(&f.co->editor(), "co ");
        QVERIFY(f.co->editor().isModified());

        // The main editor comes to the note the co-editor holds edits of: they are
        // stored first, and the main editor shows them.
        f.main->SelectNote(2, 3);
        QCOMPARE(f.Note(2, 3), std::string("co main"));
        QCOMPARE(f.main->toPlainText(), QString("co main"));
        QVERIFY(!f.co->editor().isModified());
        QVERIFY(f.co->editor().isReadOnly());
        f.co->hide();
    }

    // A receiver is edited as its broadcaster, and listed with it; a receiver whose
    // broadcaster is gone is listed as a broken connection; line breaks show as "¶".
    void receiversAndListTexts() {
        Fixture f;
        f.doc.CategoryNotes[1][2].text = "line one\r\nline two";
        SetBroadcaster(f.doc, 2, 1, "0000abcd");
        SetReceiver(f.doc, 1, 1, "0000abcd");
        SetReceiver(f.doc, 1, 3, "ffff0000");
        f.session.view.BroadcasterListChanged = true;
        f.co->CoEditor1Click();
        QComboBox& notes = f.co->noteListBox();
        QCOMPARE(notes.itemText(0), QString::fromUtf8(" 1\u00bb   b1"));
        QCOMPARE(notes.itemText(1), QString::fromUtf8(" 2:   line one\u00b6line two"));
        QCOMPARE(notes.itemText(2), QString::fromUtf8("\u00bbbroken connection"));
        f.co->catBox().setCurrentIndex(1);
        f.co->CatBoxChange(1);
        QCOMPARE(notes.itemText(0), QString::fromUtf8("\u00a71:   b1"));

        f.Choose(1, 1);
        QCOMPARE(f.CoText(), QString("b1"));
        TypeInto(&f.co->editor(), "R");
        QTest::mouseClick(f.Button("CoEditorSave"), Qt::LeftButton);
        QCOMPARE(f.Note(2, 1), std::string("Rb1"));
        f.co->hide();
    }

    // With TESSARY_SCREENSHOTS set to a folder: the co-editor on a note, as a PNG file.
    void screenshot() {
        const QString folder = qEnvironmentVariable("TESSARY_SCREENSHOTS");
        if (folder.isEmpty()) QSKIP("TESSARY_SCREENSHOTS not set");
        Fixture f;
        f.co->CoEditor1Click();
        f.co->resize(640, 260);
        QVERIFY(QTest::qWaitForWindowExposed(f.co.get()));
        f.Choose(2, 2);
        TypeInto(&f.co->editor(), "Edited beside the main editor. ");
        QTest::qWait(50);
        QVERIFY(f.co->grab().save(QString("%1/coeditor-x%2.png")
                                      .arg(folder, qEnvironmentVariable("QT_SCALE_FACTOR", "1"))));
        f.co->hide();
    }
};

QTEST_MAIN(CoEditorTest)
#include "coeditor_test.moc"
