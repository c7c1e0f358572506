// The note editor bound to a document: loading, storing (plain or RTF), receivers,
// SynchroNotes, linked files, backgrounds, the remembered caret, discarding changes,
// the co-editor's binding and the note preview.
#include "core/model/operations.h"
#include "core/model/options.h"
#include "core/rtf/reader.h"
#include "editor/noteeditor.h"
#include "editor/rtfadapter.h"
#include "support/scripted_editor_host.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

using namespace tessary;

namespace {

// Key presses carrying any characters (a line break as Return).
void TypeInto(QWidget* widget, const QString& text) {
    // A high surrogate and the unit after it are sent as one key event, so a character outside the
    // Basic Multilingual Plane arrives whole and is not split into halves.
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString chars(text[i]);
        if (text[i].isHighSurrogate() && i + 1 < text.size()) chars += text[++i];
        // A line break is sent as the Return key with "\r", like a real key press. Every other
        // character goes as Key_unknown carrying only its text, which the editor inserts.
        const bool ret = chars == "\n";
        QKeyEvent press(QEvent::KeyPress, ret ? Qt::Key_Return : Qt::Key_unknown, Qt::NoModifier,
                        ret ? QString("\r") : chars);
        // sendEvent delivers the event synchronously, so the text is in place when TypeInto
        // returns.
        QApplication::sendEvent(widget, &press);
    }
}

// Fixture binding a NoteEditor to a session over a scripted port and host. The grid size of 11 by
// 20 is set before the editor is created.
struct Fixture {
    test::ScriptedPort port;
    test::ScriptedEditorHost host;
    Session session{port};
    TessaryDocument& doc = session.doc;
    std::unique_ptr<NoteEditor> editor;

    Fixture() {
        session.view.GridColCount = 11;
        session.view.GridRowCount = 20;
        editor = std::make_unique<NoteEditor>(session, host);
    }
    void Category(int c, const std::string& name, std::vector<std::string> notes) {
        // Row 0 holds the category name and notes follow from row 1, each with an option line " ".
        // assign drops whatever the category held before.
        doc.CategoryNotes[c].assign(1, {name, 0});
        doc.OptionLines[c].assign(1, " ");
        for (auto& n : notes) {
            doc.CategoryNotes[c].push_back({std::move(n), 0});
            doc.OptionLines[c].push_back(" ");
        }
    }
    // Replaces the editor's text as a user would: select all, type.
    void Type(const QString& text) {
        editor->selectAll();
        TypeInto(editor.get(), text);
    }
    const std::string& Note(int c, int r) { return doc.NoteText(c, r); }
};

// Only bold is set. Callers pass rtf::kBold as the mask so that no other attribute is applied.
rtf::CharFormat Bold() {
    rtf::CharFormat f;
    f.bold = true;
    return f;
}

} // namespace

class NoteEditorTest : public QObject {
    Q_OBJECT
private slots:
    void storesPlainOrStyled_data();
    void storesPlainOrStyled();
    void loadsWithoutMarkingModified();
    void storeFollowsWithLabelAndText();
    void storesBeyondTheEndOfACategory();
    void receiverEditsLandInTheBroadcaster();
    void synchroNotesFollowAcrossCategories();
    void linkedWriteFailureIsShownOnce();
    void charactersBeyondWindows1252AreKept();
    void typingAppliesTheParagraphIndent();
    void backgroundFollowsTheNoteColours_data();
    void backgroundFollowsTheNoteColours();
    void tracksCaretPositions();
    void discardAllChanges();
    void coEditorBindsOnItsFirstChange();
    void rowsMovingUnderADirtyEditor();
    void notePreview();
};

// The rows show the rule. A note stays plain at 10 points in either face with nothing changed. It
// becomes RTF at 12 points or with any formatting, even explicit black or centring, and stays
// plain when formatting is forbidden, even at 12 points with a bold word.
void NoteEditorTest::storesPlainOrStyled_data() {
    QTest::addColumn<QString>("font");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("forbid");
    QTest::addColumn<int>("change"); // 0 none, 1 bold word, 2 explicit black, 3 centre
    QTest::addColumn<bool>("rtf");
    QTest::newRow("standard font") << "Courier New" << 10 << false << 0 << false;
    QTest::newRow("another face at 10 points") << "DejaVu Sans" << 10 << false << 0 << false;
    QTest::newRow("12 points") << "Courier New" << 12 << false << 0 << true;
    QTest::newRow("one bold word") << "Courier New" << 10 << false << 1 << true;
    QTest::newRow("explicit black") << "Courier New" << 10 << false << 2 << true;
    QTest::newRow("centred") << "Courier New" << 10 << false << 3 << true;
    QTest::newRow("formatting forbidden") << "Courier New" << 12 << true << 1 << false;
}

void NoteEditorTest::storesPlainOrStyled() {
    QFETCH(QString, font);
    QFETCH(int, size);
    QFETCH(bool, forbid);
    QFETCH(int, change);
    QFETCH(bool, rtf);
    Fixture f;
    f.session.settings.EditorFontName = font.toStdString();
    f.session.settings.EditorFontSize = size;
    f.session.settings.ForbidFormatting = forbid;
    f.Category(1, "One", {"old"});
    f.editor->SelectNote(1, 1);
    // The typed text replaces "old", and the "\n" arrives as a Return key press.
    f.Type("one two\nthree");
    switch (change) {
    case 1:
        // Start 4, length 3 selects the word "two".
        f.editor->SetSelection(4, 3);
        f.editor->SetSelectionCharFormat(Bold(), rtf::kBold);
        break;
    case 2: {
        rtf::CharFormat black;
        black.color = rtf::Color::Rgb(0, 0, 0);
        f.editor->SelectAll();
        f.editor->SetSelectionCharFormat(black, rtf::kColor);
        break;
    }
    case 3:
        f.editor->SetAlignment(rtf::Align::Center);
        break;
    }
    QVERIFY(f.editor->isModified());
    f.editor->StoreEditor();
    QVERIFY(!f.editor->isModified());
    const std::string stored = f.Note(1, 1);
    QCOMPARE(IsRtf(stored), rtf);
    // A plain note is stored with CRLF line ends.
    if (!rtf) QCOMPARE(stored, std::string("one two\r\nthree"));
    // An RTF note reads back to the same plain text, CRLF included.
    if (rtf) QCOMPARE(rtf::ReadRtf(stored).PlainText1252(), std::string("one two\r\nthree"));
    QVERIFY(f.doc.DocumentChanged);

    // Loading the stored note and storing it untouched gives the same text.
    f.editor->SelectNote(1, 1);
    f.editor->StoreEditor();
    QCOMPARE(f.Note(1, 1), stored);
}

void NoteEditorTest::loadsWithoutMarkingModified() {
    Fixture f;
    f.Category(1, "One",
               {"plain\r\nnote", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs28\\b rich\\par}"});
    QSignalSpy changes(f.editor.get(), &Editor::EditorChange);
    QSignalSpy captions(f.editor.get(), &NoteEditor::captionChanged);
    f.editor->SelectNote(1, 1);
    // The stored CRLF shows in the editor as a single line break.
    QCOMPARE(f.editor->toPlainText(), QString("plain\nnote"));
    QVERIFY(!f.editor->isModified());
    QCOMPARE(changes.count(), 0);
    // The caption is a space, the category name, a colon and the row.
    QCOMPARE(captions.last().at(0).toString(), QString(" One:1"));
    // A plain note takes the standard font and the paragraph indent.
    const rtf::RichText plain = f.editor->Content();
    QCOMPARE(plain.CharFormatOf(0, 5).format.face, std::string("Courier New"));
    // Sizes are in half-points, so the standard 10 points reads 20.
    QCOMPARE(plain.CharFormatOf(0, 5).format.size, 20);
    // The second paragraph, "note", gets a first-line indent of 36 × 20 = 720, the same 36 points
    // expressed in twentieths of a point.
    QCOMPARE(plain.Paragraphs()[1].format.firstIndent, 36 * 20);

    f.editor->SelectNote(1, 2);
    const rtf::RichText rich = f.editor->Content();
    QCOMPARE(rich.PlainText1252(), std::string("rich"));
    QVERIFY(rich.CharFormatOf(0, 4).format.bold);
    QCOMPARE(rich.CharFormatOf(0, 4).format.face, std::string("Arial"));
    QVERIFY(!f.editor->isModified());
    // Loading leaves nothing to undo and emits no EditorChange.
    QVERIFY(!f.editor->document()->isUndoAvailable());
    QCOMPARE(changes.count(), 0);

    // Each load brings a new document; the old ones do not pile up.
    for (int i = 0; i < 5; ++i)
        f.editor->SelectNote(1, 2 - i % 2);
    // Five loads alternate rows 2 and 1 and end on row 2. At most two QTextDocument children
    // remain.
    QVERIFY(f.editor->findChildren<QTextDocument*>().size() <= 2);

    // Caret moves and selections raise the flag the idle-time status update consumes.
    f.editor->clearSelectionChangedFlag();
    f.editor->SetSelection(1, 0);
    QVERIFY(f.editor->selectionChangedFlag());
    f.editor->clearSelectionChangedFlag();
    f.editor->SetSelection(1, 2);
    QVERIFY(f.editor->selectionChangedFlag());

    // Selecting without loading leaves the load for later.
    f.editor->SelectNote(1, 1, false);
    QVERIFY(f.editor->loadPending());
    QCOMPARE(f.editor->toPlainText(), QString("rich"));
    f.editor->LoadEditor();
    QVERIFY(!f.editor->loadPending());
    QCOMPARE(f.editor->toPlainText(), QString("plain\nnote"));
}

void NoteEditorTest::storeFollowsWithLabelAndText() {
    Fixture f;
    f.Category(2, "Two", {"a"});
    f.editor->SelectNote(2, 1);
    f.Type("changed");
    QSignalSpy stored(f.editor.get(), &NoteEditor::noteStored);
    // A store emits noteStored once and updates the binding's copy of the note text. Afterwards
    // the editor is unmodified, so StoreIfModified returns false.
    f.editor->StoreEditor();
    QCOMPARE(stored.count(), 1);
    QCOMPARE(f.editor->binding().EditorNoteText, std::string("changed"));
    QCOMPARE(f.editor->caption(), QString(" Two:1"));
    QVERIFY(!f.editor->StoreIfModified());
}

void NoteEditorTest::storesBeyondTheEndOfACategory() {
    Fixture f;
    // Category 3 holds only an empty name, and row 4 lies beyond its end, so the caption shows
    // "(unnamed)".
    f.doc.CategoryNotes[3] = {{"", 0}};
    f.editor->SelectNote(3, 4);
    QCOMPARE(f.editor->caption(), QString(" (unnamed):4"));
    QCOMPARE(f.editor->toPlainText(), QString());
    f.Type("fourth");
    QVERIFY(f.editor->StoreIfModified());
    // Storing grows the category so that row 4 exists and gives the nameless category the name
    // "Untitled 3", which the caption then shows.
    QCOMPARE(f.doc.RowCount(3), 4);
    QCOMPARE(f.Note(3, 4), std::string("fourth"));
    QCOMPARE(f.doc.Name(3), std::string("Untitled 3"));
    QCOMPARE(f.editor->caption(), QString(" Untitled 3:4"));
}

void NoteEditorTest::receiverEditsLandInTheBroadcaster() {
    Fixture f;
    f.Category(1, "Receivers", {"own text"});
    f.Category(4, "Broadcasts", {"broadcast"});
    // The same id joins broadcaster (4, 1) and receiver (1, 1). The list is rebuilt before
    // selecting so that the receiver resolves to the broadcaster's text.
    SetBroadcaster(f.doc, 4, 1, "0000beef");
    SetReceiver(f.doc, 1, 1, "0000beef");
    RebuildBroadcasterList(f.session);
    f.editor->SelectNote(1, 1);
    QCOMPARE(f.editor->toPlainText(), QString("broadcast"));
    QCOMPARE(f.editor->caption(), QString(" Broadcasts:1"));
    f.Type("edited by the receiver");
    f.editor->StoreEditor();
    QCOMPARE(f.Note(4, 1), std::string("edited by the receiver"));
    QCOMPARE(f.Note(1, 1), std::string("own text"));
    // The caption names the broadcaster, but the editor stays on the receiver's cell, and its
    // store writes to the broadcaster.
    QCOMPARE(f.editor->editorCell(), (Cell{1, 1}));
}

void NoteEditorTest::synchroNotesFollowAcrossCategories() {
    Fixture f;
    f.Category(1, "A", {"s"});
    f.Category(2, "B", {"unrelated", "s"});
    f.Category(9, "C", {"s"});
    // The three notes share a sync id. Storing (2, 2) copies the same stored RTF to the other two,
    // while (2, 1) has no id and is left alone.
    for (auto [c, r] : {std::pair{1, 1}, {2, 2}, {9, 1}})
        SetSyncId(f.doc, c, r, "0000cafe");
    f.editor->SelectNote(2, 2);
    f.Type("together");
    f.editor->SetSelection(0, 3);
    f.editor->SetSelectionCharFormat(Bold(), rtf::kBold);
    f.editor->StoreEditor();
    const std::string stored = f.Note(2, 2);
    QVERIFY(IsRtf(stored));
    QCOMPARE(f.Note(1, 1), stored);
    QCOMPARE(f.Note(9, 1), stored);
    QCOMPARE(f.Note(2, 1), std::string("unrelated"));
}

void NoteEditorTest::linkedWriteFailureIsShownOnce() {
    Fixture f;
    test::TempDir dir;
    const std::string path = dir.File("gone/note.txt");
    // A linked note holds the path, the byte 0x01 and its own text. The path lies in a directory
    // that does not exist, so the editor shows the path as unreadable.
    f.Category(1, "Links", {path + "\x01old\r\n"});
    SetLinked(f.doc, 1, 1, path);
    f.editor->SelectNote(1, 1);
    QCOMPARE(f.editor->caption(), QString::fromStdString(" Links:1 -- " + path));
    QCOMPARE(f.editor->toPlainText(), QString::fromStdString("\"" + path + "\"\nis unreadable"));
    f.Type("my edit");
    f.editor->StoreEditor();
    // The store keeps the edit after the separator in the note and marks the link as unsaved.
    QCOMPARE(f.Note(1, 1), path + "\x01my edit");
    QVERIFY(IsLinkedUnsaved(f.doc, 1, 1));
    f.editor->ShowLinkedWriteProblem();
    f.editor->ShowLinkedWriteProblem();
    // Two calls show the problem only once, as a message that starts with the quoted path and a
    // CRLF.
    QCOMPARE(f.port.messages.size(), std::size_t(1));
    QVERIFY(f.port.messages[0].starts_with("\"" + path + "\"\r\n"));
}

// A character a user types that Windows-1252 cannot hold is never lost.
void NoteEditorTest::charactersBeyondWindows1252AreKept() {
    Fixture f;
    f.Category(1, "One", {""});
    f.editor->SelectNote(1, 1);
    // Characters outside Windows-1252 force RTF even with no formatting. After reloading, the text
    // is the same and the attributes still count as plain.
    const QString typed =
        QString::fromUtf8("price 5 \xe2\x82\xac, \xce\xb1\xce\xb2 \xf0\x9f\x99\x82");
    f.Type(typed);
    f.editor->StoreEditor();
    QVERIFY(IsRtf(f.Note(1, 1)));
    f.editor->SelectNote(1, 1);
    QCOMPARE(f.editor->toPlainText(), typed);
    QVERIFY(f.editor->HasPlainAttributes());
    // The euro sign alone is Windows-1252: plain.
    f.Type(QString::fromUtf8("5 \xe2\x82\xac"));
    f.editor->StoreEditor();
    // The euro sign is stored as the single byte 0x80, and the note stays plain.
    QCOMPARE(f.Note(1, 1), std::string("5 \x80"));
}

void NoteEditorTest::typingAppliesTheParagraphIndent() {
    Fixture f;
    // The note's paragraph has a left indent of 720.
    f.Category(1, "One", {"{\\rtf1\\pard\\li720 indented\\par}"});
    f.editor->SelectNote(1, 1);
    QCOMPARE(f.editor->Content().Paragraphs()[0].format.leftIndent, 720);
    QSignalSpy changes(f.editor.get(), &Editor::EditorChange);
    f.editor->moveCursor(QTextCursor::End);
    TypeInto(f.editor.get(), "x");
    // Typing raises one EditorChange and turns the paragraph's left indent into a first-line
    // indent of 720.
    QCOMPARE(changes.count(), 1);
    const rtf::ParaFormat p = f.editor->Content().Paragraphs()[0].format;
    QCOMPARE(p.firstIndent, 720);
    QCOMPARE(p.leftIndent, 0);
    // Undoing gets back to the note as it was loaded; the indent is not put back.
    int steps = 0;
    // The loop is capped at 10 undos so that an endless undo stack fails the test instead of
    // hanging it.
    while (f.editor->document()->isUndoAvailable() && steps < 10) {
        f.editor->undo();
        ++steps;
    }
    QVERIFY(steps < 10);
    QCOMPARE(f.editor->toPlainText(), QString("indented"));
    QCOMPARE(f.editor->Content().Paragraphs()[0].format.leftIndent, 720);
}

void NoteEditorTest::backgroundFollowsTheNoteColours_data() {
    QTest::addColumn<bool>("syncPlain");
    QTest::addColumn<bool>("syncRtf");
    QTest::addColumn<int>("row");
    // Colours are 0xBBGGRR values, so the red byte is lowest. NormalBackground 0xCCBBAA gives
    // QColor(0xAA, 0xBB, 0xCC), and the second colour 0x302010 gives QColor(0x10, 0x20, 0x30).
    QTest::addColumn<QColor>("expected"); // invalid: the system colour
    // Row 1: plain with own colours; row 2: plain without; row 3: RTF with own colours.
    QTest::newRow("plain, own colours") << true << false << 1 << QColor(0x10, 0x20, 0x30);
    // A plain note without its own colours falls back to NormalBackground. When the sync flag for
    // the note's kind is off, the system colour is used, shown here as an invalid QColor.
    QTest::newRow("plain, no colours") << true << false << 2 << QColor(0xAA, 0xBB, 0xCC);
    QTest::newRow("plain, mark off") << false << true << 1 << QColor();
    QTest::newRow("styled, own colours") << false << true << 3 << QColor(0x10, 0x20, 0x30);
    QTest::newRow("styled, mark off") << true << false << 3 << QColor();
}

void NoteEditorTest::backgroundFollowsTheNoteColours() {
    QFETCH(bool, syncPlain);
    QFETCH(bool, syncRtf);
    QFETCH(int, row);
    QFETCH(QColor, expected);
    Fixture f;
    Editor scratchpad;
    f.editor->setScratchpad(&scratchpad);
    f.session.settings.SyncPlainBGColor = syncPlain;
    f.session.settings.SyncRTFBGColor = syncRtf;
    f.session.settings.NormalBackground = 0xCCBBAA;
    f.Category(1, "One", {"plain", "plain", "{\\rtf1\\b bold\\par}"});
    SetNoteColors(f.doc, 1, 1, 0x0000FF, 0x302010);
    SetNoteColors(f.doc, 1, 3, 0x0000FF, 0x302010);
    f.editor->SelectNote(1, row);
    QCOMPARE(f.editor->background().value_or(QColor()), expected);
    // The scratchpad takes the same background as the note editor.
    QCOMPARE(scratchpad.background().value_or(QColor()), expected);
}

void NoteEditorTest::tracksCaretPositions() {
    Fixture f;
    f.session.settings.ScrollLastPosn = true;
    f.Category(1, "One", {"0123456789", "short"});
    SetCursorPosn(f.doc, 1, 1, 7);
    // 99 lies beyond the 5 characters of "short", so the caret goes to 0 and is not clamped to the
    // end.
    SetCursorPosn(f.doc, 1, 2, 99);
    f.editor->SelectNote(1, 1);
    QCOMPARE(f.editor->textCursor().position(), 7);
    f.editor->SelectNote(1, 2);
    QCOMPARE(f.editor->textCursor().position(), 0);
    f.editor->SetSelection(3, 0);
    // Saving writes the current caret, 3, to the note.
    f.editor->SaveCaretPosition();
    QCOMPARE(GetCursorPosn(f.doc, 1, 2), 3);
    f.session.settings.ScrollLastPosn = false;
    f.editor->SelectNote(1, 1);
    // With ScrollLastPosn off, the saved position is ignored and the caret starts at 0.
    QCOMPARE(f.editor->textCursor().position(), 0);
}

void NoteEditorTest::discardAllChanges() {
    Fixture f;
    f.Category(1, "One", {"original"});
    f.editor->SelectNote(1, 1);
    f.Type("edited");
    // With no scripted answer, the port answers Cancel, and the text and modified flag stay as
    // they are.
    f.editor->UndoAllChanges(f.editor.get()); // answered Cancel
    QCOMPARE(f.port.messages.back(), std::string("Mercilessly discard all changes to the text?"));
    QCOMPARE(f.editor->toPlainText(), QString("edited"));
    QVERIFY(f.editor->isModified());
    f.port.answers.push_back(Answer::Ok);
    // Ok reloads the stored note, clears the modified flag and leaves the document note unchanged.
    f.editor->UndoAllChanges(f.editor.get());
    QCOMPARE(f.editor->toPlainText(), QString("original"));
    QVERIFY(!f.editor->isModified());
    QCOMPARE(f.Note(1, 1), std::string("original"));

    Editor scratchpad;
    f.editor->setScratchpad(&scratchpad);
    scratchpad.insertPlainText("scribble");
    f.port.answers.push_back(Answer::Ok);
    // For the scratchpad, Ok empties it. A null editor asks nothing, which leaves 3 questions in
    // all.
    f.editor->UndoAllChanges(&scratchpad);
    QVERIFY(scratchpad.toPlainText().isEmpty());
    f.editor->UndoAllChanges(nullptr); // no active editor: nothing happens
    QCOMPARE(f.port.messages.size(), std::size_t(3));
}

void NoteEditorTest::coEditorBindsOnItsFirstChange() {
    Fixture f;
    f.Category(1, "One", {"a", "b"});
    Editor co;
    std::vector<bool> enabled;
    int bound = 0;
    CellRef selected = MakeCellRef(1, 2);
    // The port records each EnableSaveCancel call, reports which note is selected and counts
    // bindings.
    struct CoEditor : CoEditorPort {
        std::vector<bool>& enabled;
        CellRef& selected;
        int& bound;
        CoEditor(std::vector<bool>& e, CellRef& s, int& b) : enabled(e), selected(s), bound(b) {}
        void EnableSaveCancel(bool on) override { enabled.push_back(on); }
        CellRef SelectedNote() override { return selected; }
        void NoteBound() override { ++bound; }
    } port(enabled, selected, bound);
    f.editor->setCoEditor(&co, port);
    f.editor->binding().CoEditorNoteText = "b";
    // Loading into the co-editor changes nothing. Its tag stays unbound and EnableSaveCancel is
    // not called.
    f.editor->LoadEditor(co, {1, 2});
    QCOMPARE(co.toPlainText(), QString("b"));
    QVERIFY(enabled.empty()); // loading is no change
    TypeInto(&co, "X");
    // The first typed change binds the co-editor to the selected note (1, 2). It calls NoteBound
    // once and EnableSaveCancel with false and then true.
    QCOMPARE(co.tag(), MakeCellRef(1, 2));
    QCOMPARE(bound, 1);
    QCOMPARE(enabled, (std::vector<bool>{false, true}));
    f.editor->StoreEditor(co);
    // The X went in at caret 0 before "b". Storing writes to (1, 2) only and resets the tag to 0.
    QCOMPARE(f.Note(1, 2), std::string("Xb"));
    QCOMPARE(co.tag(), 0);
    QCOMPARE(f.Note(1, 1), std::string("a"));

    co.setTag(-1);
    TypeInto(&co, "Y");
    // A tag of -1 does not bind on typing, and the store that follows writes nothing.
    QCOMPARE(co.tag(), -1);
    f.editor->StoreEditor(co); // bound to nothing: no store
    QCOMPARE(f.Note(1, 2), std::string("Xb"));
}

// A note added at the top of the editor's category moves its note down one row: the
// editor keeps its edits and its label follows.
void NoteEditorTest::rowsMovingUnderADirtyEditor() {
    Fixture f;
    f.Category(1, "Notes", {"first"});
    f.editor->SelectNote(1, 1);
    f.Type("unsaved");
    f.editor->SetSelection(2, 3);
    // The new note goes in at row 1 of "Notes". The editor's cell moves from (1, 1) to (1, 2), and
    // its caption, modified flag and selection all carry over.
    QVERIFY(AddNoteToCategory(f.session, "Notes", "new on top"));
    QCOMPARE(f.editor->editorCell(), (Cell{1, 2}));
    QCOMPARE(f.editor->caption(), QString(" Notes:2"));
    QVERIFY(f.editor->isModified());
    QCOMPARE(f.editor->SelStart(), 2);
    QCOMPARE(f.editor->SelLength(), 3);
    f.editor->StoreEditor();
    QCOMPARE(f.Note(1, 2), std::string("unsaved"));
    QCOMPARE(f.Note(1, 1), std::string("new on top"));
}

void NoteEditorTest::notePreview() {
    Fixture f;
    f.Category(1, "Cat", {"note text"});
    QString tip, window, nav;
    bool bold = false;
    // The host callbacks record what each preview target receives.
    f.host.gridTip = [&](const QString& t, bool b) {
        tip = t;
        bold = b;
    };
    f.host.previewWindow = [&](const QString& caption, const QString& text) {
        window = caption + "|" + text;
    };
    f.host.navigatorPreview = [&](const QString& text) { nav = text; };
    f.host.documentTitle = "Doc";

    f.session.settings.NotePreviewInNavBox = true;
    // With only the nav-box option on, the tip and navigator preview are filled. The tip is not
    // bold and the preview window is left alone.
    f.editor->ShowNotePreview(1, 1);
    QCOMPARE(tip, QString(" Cat:note text"));
    QVERIFY(!bold);
    QCOMPARE(nav, QString("note text"));
    QVERIFY(window.isEmpty());
    f.session.settings.PreviewShouldBeVisible = true;
    f.editor->ShowNotePreview(1, 1);
    QCOMPARE(window, QString(" Cat:1|note text"));
    // For a cell with no note, the tip shows the document title in bold, and the window gets an
    // empty caption and empty text.
    f.editor->ShowNotePreview(2, 5);
    QCOMPARE(tip, QString(" Doc"));
    QVERIFY(bold);
    QCOMPARE(window, QString("|"));

    // Characters that Windows-1252 lacks reach every preview.
    f.session.doc.CategoryNotes[1][1].text = "{\\rtf1 na\\'efve \\u26085?\\u26412?\\par \\u10003?}";
    // Escaped characters reach every preview. The paragraph break becomes CRLF in the window and
    // navigator text and a single mark character in the one-line tip.
    f.editor->ShowNotePreview(1, 1);
    QCOMPARE(window, QString::fromUtf8(" Cat:1|na\u00efve \u65e5\u672c\r\n\u2713"));
    QCOMPARE(tip, QString::fromUtf8(" Cat:na\u00efve \u65e5\u672c\u00b6\u2713"));
    f.session.settings.PreviewShouldBeVisible = false;
    f.editor->ShowNotePreview(1, 1);
    QCOMPARE(nav, QString::fromUtf8("na\u00efve \u65e5\u672c\r\n\u2713"));

    const QFontMetrics metrics(QApplication::font());
    const QString long_ = " " + QString(200, 'w');
    // For width 120, the result is the longest start of the text narrower than 110 pixels, since
    // one more character reaches 110. A text that fits comes back unchanged.
    const QString fitted = FitTipText(long_, metrics, 120);
    QVERIFY(metrics.horizontalAdvance(fitted) < 110);
    QVERIFY(metrics.horizontalAdvance(long_.left(fitted.size() + 1)) >= 110);
    QCOMPARE(FitTipText(" ok", metrics, 500), QString(" ok"));
}

QTEST_MAIN(NoteEditorTest)
#include "noteeditor_test.moc"
