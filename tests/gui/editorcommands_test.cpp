// The editor commands and the editor key table.
#include "core/model/options.h"
#include "core/rtf/reader.h"
#include "editor/commands.h"
#include "editor/fonts.h"
#include "editor/rtfadapter.h"
#include "support/scripted_editor_host.h"
#include "support/scripted_port.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

using namespace tessary;

// Registering Qt::KeyboardModifiers as a meta-type lets the data-driven tests use it as a QTest
// column type and read it back with QFETCH.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// Builds one session with a 4 by 4 grid and a NoteEditor opened on cell (1, 1). EditorCommands is
// wired to that editor, with the scripted host filling both host roles. The scripted port records
// the messages, clipboard contents and answers the commands use, so each test can script the
// inputs and inspect the results.
struct Fixture {
    test::ScriptedPort port;
    test::ScriptedEditorHost host;
    // Members are built in declaration order, so port and host already exist when the session is
    // constructed from the port.
    Session session{port};
    // A reference into the session's document; it relies on session being declared above it.
    TessaryDocument& doc = session.doc;
    std::unique_ptr<NoteEditor> editor;
    std::unique_ptr<EditorCommands> commands;
    // An alias for the host's list of cells that the grid was asked to focus; the Esc test
    // compares it after leaving the editor.
    std::vector<Cell>& focusedGridAt = host.focusedGridAt;

    Fixture() {
        // The grid size is set before the editor is created, which is why the editor and commands
        // are held by unique_ptr and built in the constructor body.
        session.view.GridColCount = 4;
        session.view.GridRowCount = 4;
        editor = std::make_unique<NoteEditor>(session, host);
        commands = std::make_unique<EditorCommands>(*editor, host, host);
        // The main editor is the active editor (as when the grid has the focus).
        host.gridHasFocus = true;
        // Category 1 gets four entries: the first holds "One", the name the choice list in
        // selectionTransfers shows. Note (1, 1) is the empty second entry.
        doc.CategoryNotes[1] = {{"One", 0}, {"", 0}, {"", 0}, {"", 0}};
        // One option line per entry of category 1, matching the four entries above.
        doc.OptionLines[1] = {" ", " ", " ", " "};
        editor->SelectNote(1, 1);
    }
    // Loads a note text into the editor (RTF or plain) as the note of cell (1, 1).
    void Load(const std::string& text) {
        // Writes the text straight into the document. Selecting the cell again makes the editor
        // read the new text, so any earlier edits in the editor are dropped.
        doc.CategoryNotes[1][1].text = text;
        editor->SelectNote(1, 1);
    }
    // Sends a key to the editor; true when the key table consumed it.
    bool Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        // Calls the key table directly rather than dispatching to the widget, so the return value
        // shows whether the table handled the key. A key the table passes on is not typed into the
        // text here.
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        return commands->EditorKeyDown(*editor, &press);
    }
    void SendKey(int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
        // Unlike Key, this goes through Qt's event dispatch. Keys the table does not take then
        // reach QTextEdit's own handling and can insert text.
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(editor.get(), &press);
    }
    // toPlainText returns paragraph breaks as "\n", which is why notes loaded with "\r\n" are
    // compared against "\n".
    QString Text() const { return editor->toPlainText(); }
    // QTextCursor::selectedText gives paragraph breaks as U+2029, not "\n". The comparisons below
    // only use selections without breaks.
    QString Selected() const { return editor->textCursor().selectedText(); }
};

// Wraps an RTF body in a minimal document with one font table entry and \fs20, a size given in
// half-points. For example, Rtf("{\\b x}") yields a one-character bold note in 10-point Courier
// New.
std::string Rtf(const std::string& body) {
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}\\f0\\fs20 " + body + "}";
}

} // namespace

// Each private slot is one test. A slot named X_data fills the rows that slot X runs once per row.
class EditorCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void pairs_data();
    void pairs();
    void inserts_data();
    void inserts();
    void keysAreMatchedExactly();
    void doubleClickedWordTurnsBoldWithoutItsSpace();
    void caseChanges_data();
    void caseChanges();
    void copyPlainOrStyled();
    void pasteRules();
    void pasteRefusesOverflow();
    void pasteCentredParagraphIntoEmptyNote_data();
    void pasteCentredParagraphIntoEmptyNote();
    void goToLineByDigit();
    void transpose_data();
    void transpose();
    void stripReturns();
    void deleteToEndOfLine();
    void rawRtfCode();
    void timeStamp();
    void unformat();
    void fontSize();
    void standardFontForAll();
    void paragraphKeysAndWords();
    void sectionMark();
    void boilerplateAndKeywords();
    void neighbourCells();
    void escapeStoresAndGoesToTheGrid();
    void debugMessages();
    void contextMenuIsEditorPop();
    void selectionToKeywords_data();
    void selectionToKeywords();
    void editorPopActsOnItsEditor();
    void courierNewShowsAsLiberationMono();
    void selectionTransfers();
};

// Each row gives a key with its exact modifiers, the opening and closing characters expected
// around the selection, and what EditorKeyDown should return.
void EditorCommandsTest::pairs_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    QTest::addColumn<bool>("consumed");
    const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
    const auto ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const auto ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    QTest::newRow("Ctrl+[") << int(Qt::Key_BracketLeft) << ctrl << "["
                            << "]" << true;
    QTest::newRow("Ctrl+'") << int(Qt::Key_Apostrophe) << ctrl << "'"
                            << "'" << true;
    QTest::newRow("Ctrl+Shift+9") << int(Qt::Key_9) << ctrlShift << "("
                                  << ")" << true;
    // Layouts report Shift+9 either as Key_9 or as the shifted Key_ParenLeft, so both rows must
    // give the same pair.
    QTest::newRow("Ctrl+( (US Shift+9)") << int(Qt::Key_ParenLeft) << ctrlShift << "("
                                         << ")" << true;
    QTest::newRow("Ctrl+Shift+,") << int(Qt::Key_Less) << ctrlShift << "<"
                                  << ">" << true;
    QTest::newRow("Ctrl+Shift+[") << int(Qt::Key_BraceLeft) << ctrlShift << "{"
                                  << "}" << true;
    QTest::newRow("Ctrl+Shift+'") << int(Qt::Key_QuoteDbl) << ctrlShift << "\""
                                  << "\"" << true;
    // Both Alt rows still insert their pair. This one expects EditorKeyDown to report the key as
    // not consumed, while the Ctrl+Shift+Alt row expects it consumed.
    QTest::newRow("Ctrl+Alt+'") << int(Qt::Key_Apostrophe) << ctrlAlt << QString(QChar(0x2018))
                                << QString(QChar(0x2019)) << false;
    QTest::newRow("Ctrl+Shift+Alt+'") << int(Qt::Key_QuoteDbl) << (ctrlShift | Qt::AltModifier)
                                      << QString(QChar(0x201C)) << QString(QChar(0x201D)) << true;
}

// Checks two cases for each pair: a selection is wrapped and stays selected with its new
// delimiters, and a bare caret gets an empty pair with the caret left between the two characters.
void EditorCommandsTest::pairs() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(QString, open);
    QFETCH(QString, close);
    QFETCH(bool, consumed);
    Fixture f;
    f.Load("x abc y");
    // SetSelection takes a start and a length: (2, 3) in "x abc y" selects "abc".
    f.editor->SetSelection(2, 3);
    QCOMPARE(f.Key(key, mods), consumed);
    QCOMPARE(f.Text(), "x " + open + "abc" + close + " y");
    QCOMPARE(f.Selected(), open + "abc" + close);
    f.Load("xy");
    // A zero length gives a caret between "x" and "y", at position 1.
    f.editor->SetSelection(1, 0);
    f.Key(key, mods);
    QCOMPARE(f.Text(), "x" + open + close + "y");
    // Every opening character here is one code unit, so the caret at 2 sits right after it and
    // before the closing character.
    QCOMPARE(f.editor->textCursor().position(), 2);
}

void EditorCommandsTest::inserts_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<bool>("consumed");
    const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
    const auto ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    // Inserts from this table replace no selection; each goes in at the caret placed between "a"
    // and "b".
    QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << ctrl << " -- " << true;
    QTest::newRow("Ctrl+.") << int(Qt::Key_Period) << ctrl << "..." << true;
    QTest::newRow("Ctrl+Shift+-") << int(Qt::Key_Underscore) << (ctrl | Qt::ShiftModifier)
                                  << QString::fromUtf8(" \xe2\x80\x94\xe2\x80\x94 ") << true;
    // As with the Alt pairs, these rows insert their character but expect the key to be reported
    // as not consumed.
    QTest::newRow("Ctrl+Alt+C") << int(Qt::Key_C) << ctrlAlt << QString(QChar(0xA9)) << false;
    QTest::newRow("Ctrl+Alt+T") << int(Qt::Key_T) << ctrlAlt << QString(QChar(0x2122)) << false;
}

void EditorCommandsTest::inserts() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(QString, inserted);
    QFETCH(bool, consumed);
    Fixture f;
    f.Load("ab");
    f.editor->SetSelection(1, 0);
    QCOMPARE(f.Key(key, mods), consumed);
    QCOMPARE(f.Text(), "a" + inserted + "b");
    // The insert must mark the editor as modified, so that storing the note keeps it.
    QVERIFY(f.editor->isModified());
}

// Modifiers that are not listed must be up.
void EditorCommandsTest::keysAreMatchedExactly() {
    Fixture f;
    f.Load("ab");
    // Ctrl+Meta+Minus is not Ctrl+Minus, and Alt+[ is not Ctrl+[. A missing or extra modifier must
    // leave the key unmatched and the text unchanged.
    QVERIFY(!f.Key(Qt::Key_Minus, Qt::ControlModifier | Qt::MetaModifier));
    QVERIFY(!f.Key(Qt::Key_BracketLeft, Qt::AltModifier));
    QCOMPARE(f.Text(), QString("ab"));
    // Keys the table does not take go on to the control.
    f.editor->SetSelection(2, 0);
    f.SendKey(Qt::Key_Z, Qt::NoModifier, "z");
    QCOMPARE(f.Text(), QString("abz"));
}

void EditorCommandsTest::doubleClickedWordTurnsBoldWithoutItsSpace() {
    Fixture f;
    f.Load("one two three");
    // A real double click is sent to the viewport, where the mouse events land. The selection is
    // then set explicitly to the word plus its trailing space.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.editor->viewport(), &dbl);
    // In "one two three", positions 4 to 7 are "two " including the space, which is 4 characters.
    f.editor->SetSelection(4, 4); // "two " as a double click selects it
    f.commands->BoldBClick();
    const rtf::RichText content = f.editor->Content();
    // CharFormatOf(start, length) returns the shared format and a mask of attributes that are
    // uniform over the range. Here "two" at 4..6 must be uniformly bold, while the space at 7
    // stays plain.
    QVERIFY(content.CharFormatOf(4, 3).format.bold);
    QVERIFY(content.CharFormatOf(4, 3).uniform & rtf::kBold);
    QVERIFY(!content.CharFormatOf(7, 1).format.bold);
    // Toggling again takes the bold away.
    f.editor->SetSelection(4, 3);
    f.commands->BoldBClick();
    QVERIFY(f.editor->HasPlainAttributes());
}

// The case command chooses its result from the modifiers and the selection's first character.
// Shift forces upper case and Ctrl capitalises. With no modifier, a lower-case first letter gives
// upper and an upper-case one gives lower. A leading digit counts as not upper case.
void EditorCommandsTest::caseChanges_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Shift forces upper")
        << "abc" << Qt::KeyboardModifiers(Qt::ShiftModifier) << "ABC";
    QTest::newRow("lower first letter gives upper") << "abc" << Qt::KeyboardModifiers() << "ABC";
    QTest::newRow("upper first letter gives lower") << "Abc" << Qt::KeyboardModifiers() << "abc";
    QTest::newRow("Ctrl capitalises")
        << "hELLO" << Qt::KeyboardModifiers(Qt::ControlModifier) << "Hello";
    QTest::newRow("digit first gives upper") << "1st" << Qt::KeyboardModifiers() << "1ST";
}

void EditorCommandsTest::caseChanges() {
    QFETCH(QString, text);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(QString, expected);
    Fixture f;
    // Builds "<" + bold first two characters + rest + ">". For "abc" this is "<{\b ab}c>", so the
    // text sits at plain positions 1 to 3 between the angle brackets.
    f.Load(Rtf("<{\\b " + text.left(2).toStdString() + "}" + text.mid(2).toStdString() + ">"));
    f.editor->show();
    f.editor->activateWindow();
    f.editor->setFocus();
    // The editor is shown and focused first. qWaitForWindowActive fails the test if the window
    // never becomes active.
    QVERIFY(QTest::qWaitForWindowActive(f.editor.get()));
    f.editor->SetSelection(1, int(text.size()));
    f.commands->CaseBClick(mods);
    QCOMPARE(f.Text(), "<" + expected + ">");
    QCOMPARE(f.Selected(), expected);
    // Each character keeps its format.
    const rtf::RichText content = f.editor->Content();
    // The characters at 1 and 2 were bold and the one at 3 plain. The case change must keep each
    // character's own format rather than flatten the range.
    QVERIFY(content.CharFormatOf(1, 2).format.bold);
    QVERIFY(!content.CharFormatOf(3, 1).format.bold);
}

void EditorCommandsTest::copyPlainOrStyled() {
    Fixture f;
    // The plain text is "plain bold α": "plain " at 0..5, "bold" at 6..9, a space at 10 and the
    // alpha at 11.
    f.Load(Rtf("plain {\\b bold} \\u945?"));
    // Copying plain ASCII with no styling puts only text on the clipboard, with no RTF.
    f.editor->SetSelection(0, 5);
    f.commands->EditorCopyClick();
    QCOMPARE(f.port.clipboardText, std::string("plain"));
    QVERIFY(!f.port.clipboardHasRtf);
    // Six characters from 6 cover "bold α". The clipboard gets UTF-8 text plus RTF, and the RTF
    // fragment keeps "bold" bold when read back.
    f.editor->SetSelection(6, 6);
    f.commands->EditorCopyClick();
    QCOMPARE(f.port.clipboardText, std::string("bold \xce\xb1"));
    QVERIFY(f.port.clipboardHasRtf);
    QVERIFY(rtf::ReadRtfFragment(f.port.clipboardRtf).CharFormatOf(0, 4).format.bold);
    // Cut removes the selection still set by the previous copy, leaving "plain ".
    f.commands->EditorCutClick();
    QCOMPARE(f.Text(), QString("plain "));
    // With nothing selected after the cut, the Edit menu disables cut and copy. Paste stays
    // enabled because the clipboard still holds content.
    const EditMenuState menu = f.commands->EditMClick();
    QVERIFY(menu.paste);
    QVERIFY(!menu.cut && !menu.copy);
}

// Three RTF spellings of one centred paragraph: with a closing \par, without one, and after a
// \pard reset.
void EditorCommandsTest::pasteCentredParagraphIntoEmptyNote_data() {
    QTest::addColumn<QString>("body");
    QTest::newRow("with its mark") << "\\qc centred\\par ";
    QTest::newRow("without a mark") << "\\qc centred";
    QTest::newRow("reset then centred") << "\\pard\\qc centred\\par ";
}

void EditorCommandsTest::pasteCentredParagraphIntoEmptyNote() {
    QFETCH(QString, body);
    Fixture f;
    f.Load("");
    // The plain text and the RTF announce the same word; the test checks that the RTF's alignment
    // reaches the note.
    f.port.clipboardText = "centred";
    f.port.clipboardHasRtf = true;
    f.port.clipboardRtf = Rtf(body.toStdString());
    f.commands->EditorPasteClick();
    // trimmed() allows for a paragraph mark in the RTF leaving an empty paragraph after the word.
    QCOMPARE(f.Text().trimmed(), QString("centred"));
    const rtf::RichText content = f.editor->Content();
    QCOMPARE(content.Paragraphs()[0].format.align, rtf::Align::Center);
}

void EditorCommandsTest::pasteRules() {
    Fixture f;
    f.session.settings.ParagraphIndentPoints = 18;
    f.Load("ab");
    f.editor->SetSelection(1, 0);
    // Plain text with a line break is pasted at the caret between "a" and "b".
    f.port.clipboardText = "one\ntwo \xe2\x82\xac";
    f.commands->EditorPasteClick();
    QCOMPARE(f.Text(), QString::fromUtf8("aone\ntwo \xe2\x82\xac"
                                         "b"));
    // The caret ends after the pasted text: 1 for "a" plus 9 for "one", the break, "two", the
    // space and the euro sign, giving 10.
    QCOMPARE(f.editor->textCursor().position(), 10);
    // The pasted paragraphs get the paragraph indent.
    const rtf::RichText pasted = f.editor->Content();
    // An indent of 18 points is stored in twips, 20 per point, so every paragraph must show 360.
    for (const auto& p : pasted.Paragraphs())
        QCOMPARE(p.format.firstIndent, 18 * 20);

    // RTF on the clipboard wins over its text.
    f.Load("ab");
    f.editor->SetSelection(1, 0);
    // When the clipboard holds both, the RTF is pasted and the text "ignored" is not.
    f.port.SetClipboard("ignored", Rtf("{\\i slanted}"));
    f.commands->EditorPasteClick();
    QCOMPARE(f.Text(), QString("aslantedb"));
    // "slanted" lands at 1..7 with its italic kept.
    QVERIFY(f.editor->Content().CharFormatOf(1, 7).format.italic);
    // Announced but unavailable RTF.
    f.port.clipboardRtf.clear();
    f.commands->EditorPasteClick();
    QVERIFY(f.Text().contains("[Internal Error #2]"));

    // A drop goes by the same rule.
    f.Load("ab");
    f.editor->SetSelection(2, 0);
    // A drop hands its mime data to PasteData, the same path the paste command uses.
    QMimeData drop;
    drop.setText("!");
    f.commands->PasteData(*f.editor, &drop);
    QCOMPARE(f.Text(), QString("ab!"));
}

void EditorCommandsTest::pasteRefusesOverflow() {
    Fixture f;
    std::string text;
    // Each 80-byte line becomes 79 editor characters, since CRLF turns into one paragraph break.
    // The loop stops at 830 lines, because 830 × 79 = 65570 ≥ 65530 while 829 × 79 = 65491 is not.
    while (text.size() / 80 * 79 < 65530)
        text += std::string(78, 'x') + "\r\n";
    f.Load(text);
    QTextCursor cut = f.editor->textCursor();
    // Removes everything after position 65530, so the note is exactly 65530 characters long.
    cut.setPosition(65530);
    cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    QCOMPARE(f.editor->TextLength(), 65530);
    f.port.clipboardText = "0123456789";
    // 65530 + 10 = 65540 characters is refused with a message, and the note stays as it was.
    f.commands->EditorPasteClick();
    QCOMPARE(f.port.messages.back(),
             std::string("Too much text to paste: note overflow would occur."));
    QCOMPARE(f.editor->TextLength(), 65530);
    f.port.clipboardText = "012345";
    // Replacing one selected character with six gives 65530 − 1 + 6 = 65535, which the paste
    // accepts. The selection is counted as removed before the size check.
    f.editor->SetSelection(0, 1);
    f.commands->EditorPasteClick();
    QCOMPARE(f.editor->TextLength(), 65535);
}

void EditorCommandsTest::goToLineByDigit() {
    Fixture f;
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    f.Load(text);
    QVERIFY(f.Key(Qt::Key_5, Qt::ControlModifier));
    QTextCursor c = f.editor->textCursor();
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QCOMPARE(c.selectedText(), QString("line 50"));
    // With a selection the key goes on.
    f.editor->SetSelection(0, 2);
    QVERIFY(!f.Key(Qt::Key_5, Qt::ControlModifier));
}

void EditorCommandsTest::transpose_data() {
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caretAfter");
    // The text is "abcd" CR "efgh".
    QTest::newRow("at the very start") << 0 << "bacd\nefgh" << 0;
    QTest::newRow("inside a line") << 2 << "acbd\nefgh" << 2;
    QTest::newRow("at the end of a line") << 4 << "abdc\nefgh" << 4;
    // At the start of the second line (5, just after the break), the two characters after the
    // caret swap and the caret moves past the first of them to 6. A break is never swapped.
    QTest::newRow("at the start of a line") << 5 << "abcd\nfegh" << 6;
    // At the end of the text (9) the last two characters swap, just as at the end of a line (4).
    QTest::newRow("at the end of the text") << 9 << "abcd\nefhg" << 9;
}

void EditorCommandsTest::transpose() {
    QFETCH(int, caret);
    QFETCH(QString, expected);
    QFETCH(int, caretAfter);
    Fixture f;
    // The "c" is bold; wherever the swap moves it, the bold must go with it.
    f.Load(Rtf("ab{\\b c}d\\par efgh"));
    f.editor->SetSelection(caret, 0);
    QVERIFY(f.Key(Qt::Key_T, Qt::ControlModifier));
    QCOMPARE(f.Text(), expected);
    QCOMPARE(f.editor->textCursor().position(), caretAfter);
    // The moved character keeps its style.
    const rtf::RichText content = f.editor->Content();
    // Looks the bold character up by its new position in the result.
    const int bold = int(f.Text().indexOf('c'));
    QVERIFY(content.CharFormatOf(std::size_t(bold), 1).format.bold);
}

void EditorCommandsTest::stripReturns() {
    Fixture f;
    f.Load("one\r\ntwo\r\nthree\r\nfour");
    // "one", a break, "two", a break and "three" make 3 + 1 + 3 + 1 + 5 = 13 characters. Both
    // breaks inside become spaces, and the stripped text stays selected.
    f.editor->SetSelection(0, 13); // "one", "two", "three"
    f.commands->StripReturnsClick();
    QCOMPARE(f.Text(), QString("one two three\nfour"));
    QCOMPARE(f.Selected(), QString("one two three"));

    // A selection that ends with a line break keeps it.
    f.Load("one\r\ntwo\r\nthree");
    // Eight characters end on the break after "two". That final break is kept while the one inside
    // becomes a space.
    f.editor->SetSelection(0, 8); // "one", "two" and the break after it
    f.commands->StripReturnsClick();
    QCOMPARE(f.Text(), QString("one two\nthree"));

    f.Load("one\r\ntwo");
    // The only break in "one\n" is its last character. Since a final break is kept, nothing is
    // left to strip and the command reports it.
    f.editor->SetSelection(0, 4);
    f.commands->StripReturnsClick();
    QCOMPARE(f.port.messages.back(), std::string("No returns found."));
    QCOMPARE(f.Text(), QString("one\ntwo"));

    // The plain note contains the literal text "\par" right after a line break. The command
    // refuses to touch such a selection and says so.
    f.Load("a\r\n\\par b\r\nc");
    f.editor->SelectAll();
    f.commands->StripReturnsClick();
    QCOMPARE(f.port.messages.back(),
             std::string("Selection contains a \"<crlf>\\par \", so I`m leaving it as is."));
}

void EditorCommandsTest::deleteToEndOfLine() {
    Fixture f;
    f.Load("keep this\r\nnext");
    // The selection covers " th", but DelEOLClick deletes from the selection's start to the end of
    // the line, so "keep this" becomes "keep".
    f.editor->SetSelection(4, 3);
    f.commands->DelEOLClick();
    QCOMPARE(f.Text(), QString("keep\nnext"));
    // In "keep\nnext" position 7 is between "ne" and "xt". Ctrl+Y deletes "xt" and leaves the
    // break alone.
    f.editor->SetSelection(7, 0);
    QVERIFY(f.Key(Qt::Key_Y, Qt::ControlModifier));
    QCOMPARE(f.Text(), QString("keep\nne"));
}

void EditorCommandsTest::rawRtfCode() {
    Fixture f;
    f.Load(Rtf("{\\b bold} text"));
    const rtf::RichText before = f.editor->Content();
    std::string shown;
    std::optional<std::string> answer;
    // Stands in for the text dialog: it records the caption and the text shown, and returns
    // whatever answer holds. An empty optional acts as a cancel.
    f.host.textListDialog = [&](const std::string& caption, const std::string& text,
                                bool) -> std::optional<std::string> {
        shown = caption + "|" + text;
        return answer;
    };
    // The caption depends on the modifiers: Ctrl alone means viewing, Ctrl+Shift means editing.
    QCOMPARE(EditorCommands::RTFCodeCaption(Qt::ControlModifier), QString("View Raw RTF Code"));
    QCOMPARE(EditorCommands::RTFCodeCaption(Qt::ControlModifier | Qt::ShiftModifier),
             QString("Edit Raw RTF Code"));
    f.commands->RTFCodeClick(Qt::NoModifier);
    // Without modifiers the code is only viewed. The shown text starts with a blank before
    // "{\rtf1", and the note is left unchanged.
    QVERIFY(shown.starts_with("Viewing Raw RTF Code| {\\rtf1"));
    QVERIFY(f.editor->Content() == before);

    // Edited but with the leading blank still there: nothing changes.
    const auto editing = Qt::ControlModifier | Qt::ShiftModifier;
    // The edited code still starts with that leading blank, so it is not applied even though the
    // answer is Ok.
    answer = " " + Rtf("changed");
    // Queues Ok as the scripted port's next answer for the edit's question.
    f.port.answers.push_back(Answer::Ok);
    f.commands->RTFCodeClick(editing);
    QVERIFY(shown.starts_with("Editing Raw RTF Code"));
    QVERIFY(f.editor->Content() == before);
    // Without it the edit takes effect.
    answer = Rtf("{\\i changed}");
    f.port.answers.push_back(Answer::Ok);
    f.commands->RTFCodeClick(editing);
    QCOMPARE(f.Text(), QString("changed"));
    QVERIFY(f.editor->Content().CharFormatOf(0, 7).format.italic);
}

void EditorCommandsTest::timeStamp() {
    // The C locale makes month names and AM/PM markers come out in English whatever the machine's
    // locale.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(EditorCommands::TimeStamp(QDateTime(QDate(2026, 12, 6), QTime(9, 15, 2))),
             QString("09:15:02 AM, 06 Dec 2026"));
    // Hours are shown on a 12-hour clock, so 00:05 shows as 12:05:00 AM and 13:00 as 01:00:59 PM.
    // Day and hour are zero-padded.
    QCOMPARE(EditorCommands::TimeStamp(QDateTime(QDate(2026, 1, 16), QTime(0, 5, 0))),
             QString("12:05:00 AM, 16 Jan 2026"));
    QCOMPARE(EditorCommands::TimeStamp(QDateTime(QDate(2026, 7, 1), QTime(13, 0, 59))),
             QString("01:00:59 PM, 01 Jul 2026"));
    Fixture f;
    // The commands read the time through this replaceable clock, so F5 inserts a known stamp.
    f.commands->clock = [] { return QDateTime(QDate(2026, 12, 6), QTime(9, 15, 2)); };
    f.Load("x");
    f.editor->SetSelection(1, 0);
    QVERIFY(f.Key(Qt::Key_F5));
    QCOMPARE(f.Text(), QString("x09:15:02 AM, 06 Dec 2026"));
    // The stamp is 24 characters long; adding it to 65530 characters is refused with the message
    // below, and the note's length stays at 65530.
    f.Load(std::string(65530, 'y'));
    QVERIFY(f.Key(Qt::Key_F5));
    QCOMPARE(f.port.messages.back(),
             std::string("Inserted text would be too large by 18 characters!"));
    QCOMPARE(f.editor->TextLength(), 65530);
}

void EditorCommandsTest::unformat() {
    Fixture f;
    f.Load(Rtf("\\qc{\\b\\fs40 big} \\cf0 \\u945?\\par second"));
    // The scripted port has no queued answer here, so the confirmation is answered No and the
    // formatting stays.
    f.commands->PlaintextifyClick(); // answered No
    QCOMPARE(f.port.messages.back(), std::string("Do you really want to REMOVE ALL FORMATTING?"));
    QVERIFY(!f.editor->HasPlainAttributes());
    f.port.answers.push_back(Answer::Yes);
    f.commands->PlaintextifyClick();
    // Removing the formatting keeps the characters, alpha included, and the paragraph break, but
    // drops the centring, bold and size.
    QCOMPARE(f.Text(), QString::fromUtf8("big \xce\xb1\nsecond"));
    QVERIFY(f.editor->HasPlainAttributes());
    const rtf::RichText content = f.editor->Content();
    // The plain attributes use the Courier New face. The second paragraph gets a first-line indent
    // of 36 points, which is 720 twips.
    QCOMPARE(content.CharFormatOf(0, 3).format.face, std::string("Courier New"));
    QCOMPARE(content.Paragraphs()[1].format.firstIndent, 36 * 20);
    // The unformatted text is an edit like any other: storing keeps it.
    QVERIFY(f.editor->isModified());
    f.editor->StoreEditor();
    QVERIFY(IsRtf(f.doc.NoteText(1, 1))); // the alpha keeps it RTF, with plain attributes
    // The stored RTF reads back with "\r" between the paragraphs.
    QCOMPARE(rtf::ReadRtf(f.doc.NoteText(1, 1)).Text(), std::u32string(U"big \u03b1\rsecond"));
}

void EditorCommandsTest::fontSize() {
    Fixture f;
    f.Load("some text");
    f.editor->SetSelection(0, 4);
    // With a uniform selection, the menu caption shows the current size in points.
    QCOMPARE(f.commands->FormatMCaption(), QString("Set Font Size (now 10)"));
    // Text, zero, negative and fractional answers are each rejected with "Huh?", and the size is
    // left alone.
    for (const char* bad : {"abc", "0", "-3", "1.5"}) {
        f.port.inputs.push_back(std::string(bad));
        f.commands->FontSizeClick();
        QCOMPARE(f.port.messages.back(), std::string("Huh?"));
    }
    // The first message shown is the current size, given before the first prompt was answered.
    QCOMPARE(f.port.messages.front(), std::string("Currently seems to be 10"));
    f.port.inputs.push_back(std::string("14"));
    f.commands->FontSizeClick();
    // 14 points is stored as 28 half-points on the four selected characters.
    QCOMPARE(f.editor->Content().CharFormatOf(0, 4).format.size, 28);
    f.editor->SelectAll();
    // The whole note now mixes 14 and 10 points, so the caption drops the "now" part.
    QCOMPARE(f.commands->FormatMCaption(), QString("Set Font Size"));
}

void EditorCommandsTest::standardFontForAll() {
    Fixture f;
    // The note mixes an Arial, 20-point, bold, coloured word with default text.
    f.Load(Rtf("{\\fonttbl{\\f1 Arial;}}{\\f1\\fs40\\b\\cf1 big} small"));
    f.editor->SetSelection(2, 1);
    // Courier10Click resets the whole note, not just the selection. The whole length then has one
    // face, a size of 20 half-points and no bold, and the selection (2, 1) comes back unchanged.
    f.commands->Courier10Click();
    const rtf::RichText content = f.editor->Content();
    const rtf::CharSelection all = content.CharFormatOf(0, content.Length());
    QVERIFY(all.uniform & rtf::kFace);
    QVERIFY(all.uniform & rtf::kSize);
    QCOMPARE(all.format.size, 20);
    QVERIFY(!all.format.bold);
    QCOMPARE(f.editor->SelStart(), 2);
    QCOMPARE(f.editor->SelLength(), 1);
}

void EditorCommandsTest::paragraphKeysAndWords() {
    Fixture f;
    // "first paragraph" takes 0..14 and its break is at 15. "second one here" then spans 16..30,
    // with its break at 31.
    f.Load("first paragraph\r\nsecond one here\r\nthird");
    f.editor->SetSelection(20, 0);
    // Alt+End from 20 goes to 31, the end of that paragraph. Alt+Home goes back to its start at
    // 16.
    QVERIFY(f.Key(Qt::Key_End, Qt::AltModifier));
    QCOMPARE(f.editor->textCursor().position(), 31);
    QVERIFY(f.Key(Qt::Key_Home, Qt::AltModifier));
    QCOMPARE(f.editor->textCursor().position(), 16);
    f.editor->SetSelection(25, 0); // inside "one"
    QVERIFY(f.Key(Qt::Key_Backslash, Qt::ControlModifier));
    QCOMPARE(f.Selected(), QString("one"));
    f.editor->SetSelection(2, 0);
    // Ctrl+Return with the caret at 2 does not split "first". It adds an empty paragraph after the
    // current one.
    QVERIFY(f.Key(Qt::Key_Return, Qt::ControlModifier));
    QCOMPARE(f.Text(), QString("first paragraph\n\nsecond one here\nthird"));
}

void EditorCommandsTest::sectionMark() {
    Fixture f;
    f.Load("abcd");
    f.editor->SetSelection(2, 0);
    // In "abcd" with the caret at 2, the mark splits the text as "ab", an empty paragraph, a "#"
    // paragraph and "cd". The caret ends at 6, the start of "cd".
    QVERIFY(f.Key(Qt::Key_NumberSign, Qt::ControlModifier | Qt::ShiftModifier));
    QCOMPARE(f.Text(), QString("ab\n\n#\ncd"));
    QCOMPARE(f.editor->textCursor().position(), 6);
    const rtf::RichText content = f.editor->Content();
    const auto& paras = content.Paragraphs();
    // Only the "#" paragraph is centred; the text after it stays left-aligned.
    QCOMPARE(paras[2].format.align, rtf::Align::Center);
    QCOMPARE(paras[3].format.align, rtf::Align::Left);
}

void EditorCommandsTest::boilerplateAndKeywords() {
    Fixture f;
    f.Load("x");
    // With empty lists both commands still take the key and only report that nothing is defined.
    QVERIFY(f.Key(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier));
    QCOMPARE(f.port.messages.back(), std::string("No boilerplate text defined."));
    QVERIFY(f.Key(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier));
    QCOMPARE(f.port.messages.back(), std::string("No keywords defined."));
    f.doc.KeywordList = {"~alpha", "~beta"};
    std::string title;
    // Stands in for the choice dialog: it records the title and picks both keywords.
    f.host.chooseEntries = [&](const std::string& t, const std::vector<std::string>&) {
        title = t;
        return std::optional<std::vector<std::string>>({"~alpha", "~beta"});
    };
    f.editor->SelectAll();
    QVERIFY(f.Key(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier));
    QCOMPARE(title, std::string("Insert Keywords"));
    // The chosen keywords replace the selected "x", joined by a space.
    QCOMPARE(f.Text(), QString("~alpha ~beta"));
    f.editor->SetSelection(0, 6);
    // Ctrl+Alt+B is reported as not consumed, yet it adds the six selected characters "~alpha" to
    // the boilerplate list.
    QVERIFY(!f.Key(Qt::Key_B, Qt::ControlModifier | Qt::AltModifier));
    QCOMPARE(f.doc.BoilerplateList, (StringList{"~alpha"}));
}

void EditorCommandsTest::neighbourCells() {
    Fixture f;
    // Category 2's note at row 1 is "right", and category 1's note at row 2 is "below". The
    // neighbour keys move between these cells.
    f.doc.CategoryNotes[2] = {{"Two", 0}, {"right", 0}};
    f.doc.OptionLines[2] = {" ", " "};
    f.doc.CategoryNotes[1][2].text = "below";
    f.Load("start");
    f.editor->SelectAll();
    // Edits the text so the test can check that moving away stores it first.
    f.editor->insertPlainText("edited");
    // Ctrl+Alt+Right stores the edited note into (1, 1), then opens the cell one column to the
    // right, at (2, 1).
    QVERIFY(f.Key(Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier));
    QCOMPARE(f.doc.NoteText(1, 1), std::string("edited"));
    QCOMPARE(f.editor->editorCell(), (Cell{2, 1}));
    QCOMPARE(f.Text(), QString("right"));
    // At row 1 Ctrl+Alt+Up has no cell to go to. The key is still taken and the cell stays.
    QVERIFY(f.Key(Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier)); // row 1: nothing
    QCOMPARE(f.editor->editorCell(), (Cell{2, 1}));
    QVERIFY(f.Key(Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier));
    // The second Right press is taken but leaves the editor at column 3.
    QVERIFY(f.Key(Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier)); // last column
    QCOMPARE(f.editor->editorCell(), (Cell{3, 1}));
    f.session.view.CurrentCol = 1;
    f.editor->SelectNote(1, 1);
    // Ctrl+Alt+Down from (1, 1) opens the note one row below.
    QVERIFY(f.Key(Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier));
    QCOMPARE(f.Text(), QString("below"));
}

void EditorCommandsTest::escapeStoresAndGoesToTheGrid() {
    Fixture f;
    // With this setting on, leaving the editor saves the caret position for the note.
    f.session.settings.ScrollLastPosn = true;
    f.Load("note");
    f.editor->SetSelection(4, 0);
    f.editor->insertPlainText("s");
    f.doc.DebugMessages.clear();
    // Esc stores the edited text, saves caret position 5 after the appended "s", and asks the grid
    // to focus (1, 1) exactly once.
    QVERIFY(f.Key(Qt::Key_Escape));
    QCOMPARE(f.doc.NoteText(1, 1), std::string("notes"));
    QCOMPARE(GetCursorPosn(f.doc, 1, 1), 5);
    QCOMPARE(f.focusedGridAt, (std::vector<Cell>{{1, 1}}));
    const StringList& debug = f.doc.DebugMessages;
    // Leaving the editor logs debug entries; the test checks only the first and the last.
    QCOMPARE(debug.front(), std::string("E[4]"));
    QCOMPARE(debug.back(), std::string("E[8]"));

    // In the full-screen writing mode Esc only leaves it, and goes on to the control.
    bool left = false;
    f.host.fullScreenOn = [] { return true; };
    f.host.leaveFullScreen = [&] { left = true; };
    // In full-screen mode Esc only leaves that mode and returns false, so the key goes on to the
    // control.
    QVERIFY(!f.Key(Qt::Key_Escape));
    QVERIFY(left);
}

void EditorCommandsTest::debugMessages() {
    Fixture f;
    StringList shown;
    // Captures the lines the host would display instead of showing a window.
    f.host.showDebugMessages = [&](const StringList& lines) { shown = lines; };
    f.doc.DebugMessages = {"first"};
    f.commands->DumpDebugMessagesClick();
    // The dump shows the one stored message plus a trailing line with the MakePlain call count.
    QCOMPARE(shown.size(), std::size_t(2));
    QVERIFY(shown[1].starts_with("MakePlain call count: "));
    f.commands->ClearDebugMessages1Click();
    QVERIFY(f.doc.DebugMessages.empty());
}

// Runs `check` on the pop-up menu that opens next, then closes it.
template <class F> void OnNextPopup(F check) {
    // A zero-delay timer runs once the event loop turns, which happens inside the menu's own modal
    // loop. The check then finds the open pop-up. Closing it ends that loop, so the call that
    // opened the menu can return. check is captured by value because the lambda runs after
    // OnNextPopup has returned.
    QTimer::singleShot(0, [check] {
        QWidget* popup = QApplication::activePopupWidget();
        check(popup);
        if (popup) popup->close();
    });
}

void EditorCommandsTest::contextMenuIsEditorPop() {
    Fixture f;
    f.Load("text");
    QStringList items;
    QString name;
    OnNextPopup([&](QWidget* popup) {
        QVERIFY(popup);
        name = popup->objectName();
        // Menu texts carry their shortcut after a tab, so only the part before it is collected.
        for (QAction* a : popup->actions())
            if (!a->isSeparator()) items << a->text().section('\t', 0, 0);
    });
    // A right click on the viewport must open the editor's own pop-up, named "EditorPop", not
    // QTextEdit's standard menu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(f.editor->viewport(), &event);
    QCOMPARE(name, QString("EditorPop"));
    for (const char* item :
         {"Strip Returns from selection", "Delete to end of line", "Toggle Wrapping",
          "View Raw RTF Code", "&Discard All Changes", "Cut selection", "Copy selection"})
        QVERIFY2(items.contains(item), item);

    // Shift+F10 opens the same menu.
    name.clear();
    OnNextPopup([&](QWidget* popup) { name = popup ? popup->objectName() : QString(); });
    // Shift+F10 is taken by the key table and opens the same named menu.
    QVERIFY(f.Key(Qt::Key_F10, Qt::ShiftModifier));
    QCOMPARE(name, QString("EditorPop"));
}

void EditorCommandsTest::selectionToKeywords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("added"); // empty: nothing added, "Space?" shown
    // A selected word gets a "~" in front, while a word already starting with "#" is added as it
    // is. Blanks around a selection are trimmed. A selection of only blanks adds nothing and shows
    // "Space?".
    QTest::newRow("selected word gets a tilde") << "a draft" << 2 << 5 << "~draft";
    QTest::newRow("a tag stays as it is") << "#draft" << 0 << 6 << "#draft";
    QTest::newRow("blanks around are trimmed") << " draft " << 0 << 7 << "~draft";
    QTest::newRow("only blanks") << "a   b" << 1 << 3 << "";
    // With no selection, the word at the caret is used. From inside "foo", forward scanning stops
    // at the hyphen. From inside "bar", scanning back stops only at a blank, so "foo-bar" is taken
    // whole.
    QTest::newRow("caret in foo: the hyphen ends it") << "foo-bar" << 1 << 0 << "~foo";
    QTest::newRow("caret in bar: only a blank ends it backwards")
        << "foo-bar" << 5 << 0 << "~foo-bar";
}

void EditorCommandsTest::selectionToKeywords() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, added);
    Fixture f;
    f.Load(text.toStdString());
    f.editor->SetSelection(start, length);
    // In copy mode the text stays in the editor. The selection's start and, for a caret, its zero
    // length are kept.
    f.commands->setCopyMode(true);
    f.commands->ToKeywordsClick();
    if (added.isEmpty()) {
        QVERIFY(f.doc.KeywordList.empty());
        QCOMPARE(f.port.messages.back(), std::string("Space?"));
    } else {
        QCOMPARE(f.doc.KeywordList, (StringList{added.toStdString()}));
    }
    QCOMPARE(f.Text(), text); // copied, not cut
    if (length == 0) QCOMPARE(f.editor->SelLength(), 0);
    QCOMPARE(f.editor->SelStart(), start);

    // The shortcut of "Copy selection" -> "to .keywords" copies even after "Cut selection"
    // was opened last.
    f.doc.KeywordList.clear();
    // Even with cut mode set, the Ctrl+K shortcut copies: the text is unchanged and at most one
    // keyword is added.
    f.commands->setCopyMode(false);
    f.editor->SetSelection(start, length);
    QVERIFY(f.Key(Qt::Key_K, Qt::ControlModifier));
    QCOMPARE(f.Text(), text);
    QCOMPARE(f.doc.KeywordList.size(), std::size_t(added.isEmpty() ? 0 : 1));
}

// The menu's commands act on the editor it was opened for, even without the focus.
void EditorCommandsTest::editorPopActsOnItsEditor() {
    Fixture f;
    // Without grid focus there is no active editor, so the commands must use the editor the menu
    // was opened for.
    f.host.gridHasFocus = false; // no active editor by the focus
    f.Load("one\r\ntwo");
    f.editor->SelectAll();
    OnNextPopup([&](QWidget* popup) {
        for (QAction* a : popup->actions())
            if (a->text().startsWith("Strip Returns")) a->trigger();
    });
    // ContextMenu runs the menu modally. The queued check triggers "Strip Returns" while it is
    // open, and the returned text shows the effect.
    f.commands->ContextMenu(*f.editor, QPoint(0, 0));
    QCOMPARE(f.Text(), QString("one two"));

    // "Copy selection" -> "to .keywords" adds the word at the caret.
    f.Load("draft text");
    f.editor->SetSelection(2, 0);
    OnNextPopup([&](QWidget* popup) {
        auto* copy = popup->findChild<QMenu*>("CopySel");
        QVERIFY(copy);
        // The submenu is never opened here. Emitting aboutToShow by hand runs whatever the submenu
        // does on opening before its action is triggered.
        emit copy->aboutToShow();
        for (QAction* a : copy->actions())
            if (a->text().startsWith("to .keywords")) a->trigger();
    });
    f.commands->ContextMenu(*f.editor, QPoint(0, 0));
    QCOMPARE(f.doc.KeywordList, (StringList{"~draft"}));
    QCOMPARE(f.Text(), QString("draft text")); // copied, not cut
}

void EditorCommandsTest::courierNewShowsAsLiberationMono() {
    Fixture f;
    // The check depends on the system's font substitution, so it is skipped where Liberation Mono
    // is missing.
    if (!QFontDatabase::families().contains("Liberation Mono"))
        QSKIP("Liberation Mono is not installed");
    QCOMPARE(QFontInfo(QFont("Courier New")).family(), QString("Liberation Mono"));
    // The font dialog opens on the face the editor shows, which its list holds, and
    // confirming it leaves the note's face name as it was.
    const QFont preset = FontDialogPreset("Courier New", 10);
    QCOMPARE(preset.family(), QFontInfo(f.editor->font()).family());
    QVERIFY(QFontDatabase::families().contains(preset.family()));
    // ChosenFace keeps the note's own face name when the dialog returns the preset unchanged. It
    // returns the new family when another font is chosen.
    QCOMPARE(ChosenFace("Courier New", preset, preset), std::string("Courier New"));
    QCOMPARE(ChosenFace("Courier New", preset, QFont("DejaVu Sans")), std::string("DejaVu Sans"));
}

// QTEST_MAIN supplies main() with a QApplication. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(EditorCommandsTest)
#include "editorcommands_test.moc"

// "Cut selection" / "Copy selection": to Notes (keeping a character Windows-1252 lacks),
// to a chosen category (which becomes the last-used one), to the last-used category and
// to the TessaryPad; the copy mode decides whether the editor keeps the text.
void EditorCommandsTest::selectionTransfers() {
    Fixture f;
    f.doc.CategoryNotes[2] = {{"Ideas", 0}, {"old", 0}};
    f.doc.OptionLines[2] = {" ", " "};
    // The text is "alpha beta gamma" (16 characters), then a space at 16 and the added character
    // at 17.
    f.Load("alpha beta gamma");
    f.editor->moveCursor(QTextCursor::End);
    f.editor->insertPlainText(QString::fromUtf8(" \xE2\x9C\x93"));
    f.commands->setCopyMode(true);

    f.editor->SetSelection(0, 5);
    // The first transfer to Notes creates category 3 with that name. The selected "alpha" lands in
    // row 1.
    f.commands->SelectionToNotesClick();
    QCOMPARE(f.doc.Name(3), std::string("Notes"));
    QCOMPARE(f.doc.NoteText(3, 1), std::string("alpha"));
    f.editor->SetSelection(16, 2);
    f.commands->SelectionToNotesClick();
    QVERIFY(IsRtf(f.doc.NoteText(3, 1)));
    QVERIFY(f.doc.NoteText(3, 1).find("\\u10003") != std::string::npos);
    QCOMPARE(f.Text(), QString::fromUtf8("alpha beta gamma \xE2\x9C\x93")); // copied

    // The scripted port answers the category choice with index 0, which picks "Ideas".
    f.port.choices.push_back(0); // "Ideas" before "Notes" and "One"
    f.editor->SetSelection(6, 4);
    f.commands->SelectionToCategoryClick();
    QCOMPARE(f.doc.NoteText(2, 1), std::string("beta"));
    QCOMPARE(f.session.view.LastUsedCategoryName, std::string("Ideas"));

    // Cut mode is now on, so the transfer removes "gamma" (11, 5) from the editor and leaves two
    // spaces side by side.
    f.commands->setCopyMode(false);
    f.editor->SetSelection(11, 5);
    f.commands->SelectionToLastUsedClick();
    // The transfer goes to the last-used category, "Ideas", where row 1 now holds "gamma" in place
    // of "beta".
    QCOMPARE(f.doc.NoteText(2, 1), std::string("gamma"));
    QCOMPARE(f.doc.RowCount(2), 3);
    QCOMPARE(f.Text(), QString::fromUtf8("alpha beta  \xE2\x9C\x93")); // cut

    // The spy records each appendToPad emission, checking that "alpha" is sent once as the
    // signal's first argument.
    QSignalSpy toPad(f.commands.get(), &EditorCommands::appendToPad);
    f.editor->SetSelection(0, 5);
    f.commands->SelectionToScratchpadClick();
    QCOMPARE(toPad.count(), 1);
    QCOMPARE(toPad.at(0).at(0).toString(), QString("alpha"));
}
