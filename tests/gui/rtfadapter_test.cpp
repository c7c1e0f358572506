// The adapter between QTextDocument and our rich text, and the Editor control's content
// in and out: every attribute survives the trip through Qt, and so does every character.
#include "core/rtf/reader.h"
#include "core/rtf/writer.h"
#include "editor/editor.h"
#include "editor/rtfadapter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <filesystem>

using namespace tessary;

// Lets QTest data columns hold std::string.
Q_DECLARE_METATYPE(std::string)

namespace {

// Wraps a body in a full header with three fonts and a colour table whose first entry is empty, so
// \cf1 is black, \cf2 red, \cf3 blue and no \cf stays automatic.
std::string Doc(const std::string& body) {
    return "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil Courier New;}{\\f1\\fswiss "
           "Arial;}{\\f2 Times New Roman;}}{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0"
           "\\blue0;\\red0\\green128\\blue255;}\\viewkind4\\uc1\\pard " +
           body + "}";
}

// Loads the model into a fresh QTextDocument and reads it back, the trip every test checks.
rtf::RichText ThroughQt(const rtf::RichText& model) {
    QTextDocument document;
    SetDocumentRichText(document, model);
    return RichTextFromDocument(document);
}

// Written out as RTF, so a failed QCOMPARE shows the two sides as readable text.
QString Describe(const rtf::RichText& t) {
    return QString::fromStdString(rtf::WriteRtf(t));
}

// Where the shared material lies: ../shared beside the project's root.
QString CorpusFolder() {
    // __FILE__ lies in tests/gui below the root, so three parent_path calls climb from the file to
    // the root.
    const auto root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    return QString::fromStdString((root.parent_path() / "shared/corpus/rtf-striprtf/rtf").string());
}

} // namespace

class RtfAdapterTest : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void corpusRoundTrip();
    void replaceAgreesWithTheModel_data();
    void replaceAgreesWithTheModel();
    void qtFormatsWithoutOurProperties();
    void indentsInPixelsBecomeTwips();
    void positionsCountCharacters();
    void editorStreamsWholeAndSelection();
    void editorKeepsCharactersBeyondWindows1252();
    void editorClipboardUsesOurRtf();
    void editorRefusesTextBeyondTheLimit();
    void applyParagraphIndent();
};

void RtfAdapterTest::roundTrip_data() {
    QTest::addColumn<std::string>("rtf");
    QTest::newRow("plain") << Doc("\\f0\\fs20 one\\par two\\par");
    // An empty body checks a document with no text.
    QTest::newRow("empty") << Doc("");
    QTest::newRow("faces and half-point sizes")
        << Doc("\\f0\\fs20 a{\\f1\\fs21 b}{\\f2\\fs72 c}{\\fs1 d}");
    QTest::newRow("styles") << Doc(
        "\\f0 n {\\b b}{\\i i}{\\ul u}{\\strike s}{\\b\\i\\ul\\strike all}");
    QTest::newRow("protected") << Doc("\\f0 open {\\protect locked} open");
    QTest::newRow("automatic, black and colours")
        << Doc("auto {\\cf1 black}{\\cf2 red}{\\cf3 blue}");
    QTest::newRow("alignment") << Doc(
        "left\\par\\pard\\qc centre\\par\\pard\\qr right\\par\\pard\\qj justified\\par");
    QTest::newRow("indents") << Doc(
        "\\fi720\\li0 first\\par\\pard\\fi-360\\li720\\ri1440 hanging\\par"
        "\\pard\\li-200 negative\\par\\pard\\fi31680 far\\par");
    QTest::newRow("empty paragraphs with their own marks")
        << Doc("{\\b bold}\\par{\\fs40\\par}\\par{\\i x}{\\cf2\\par}");
    QTest::newRow("line breaks and tabs") << Doc("a\\line b\\tab c\\par d");
    QTest::newRow("Windows-1252") << Doc("caf\\'e9 \\'80 \\'93quoted\\'94 \\'a0nbsp");
    QTest::newRow("beyond Windows-1252")
        << Doc("\\u945? \\u8364? \\u-10179?\\u-8704? \\u12354? \\u8203?zw");
}

void RtfAdapterTest::roundTrip() {
    QFETCH(std::string, rtf);
    const rtf::RichText model = rtf::ReadRtf(rtf);
    const rtf::RichText back = ThroughQt(model);
    // The written forms are compared first for a readable failure; the == after it also catches
    // differences the writer does not show.
    QCOMPARE(Describe(back), Describe(model));
    QVERIFY(back == model);
    // And the same bytes out again.
    QCOMPARE(rtf::WriteRtf(ThroughQt(rtf::ReadRtf(rtf::WriteRtf(back)))), rtf::WriteRtf(model));
}

// Real documents from other programs come back from the editor as they went in.
void RtfAdapterTest::corpusRoundTrip() {
    const QDir dir(CorpusFolder());
    const QStringList files = dir.entryList({"*.rtf"}, QDir::Files);
    // A missing folder or one with no .rtf files skips the test rather than failing it.
    if (files.isEmpty()) QSKIP("the shared RTF corpus is not there");
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const rtf::RichText model =
            rtf::ReadRtf(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        const rtf::RichText back = ThroughQt(model);
        // The file's name is the failure message, so the failing document is known.
        QVERIFY2(back == model, qPrintable(name));
    }
}

void RtfAdapterTest::replaceAgreesWithTheModel_data() {
    QTest::addColumn<std::string>("rtf");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<std::string>("fragment");
    // Positions in this text: "first" is 0-4, its mark is 5, "second" is 6-11, its mark is 12, and
    // "third" starts at 13.
    const std::string three =
        Doc("\\f0\\fs20 first\\par\\pard\\qc{\\b second}\\par\\pard\\fi720 third");
    const std::string two = Doc("\\f1\\fs30\\cf2 A\\par\\pard\\qr{\\i B}\\par");
    const std::string one = Doc("{\\ul inline}");
    QTest::newRow("caret, inline fragment") << three << 2 << 0 << one;
    QTest::newRow("caret, paragraphs") << three << 2 << 0 << two;
    // From 1 for 3 replaces "irs" inside the first paragraph.
    QTest::newRow("within a paragraph") << three << 1 << 3 << two;
    // From 3 for 8 covers "st", the mark at 5 and "secon".
    QTest::newRow("across paragraphs, inline") << three << 3 << 8 << one;
    // From 3 for 12 runs through the mark at 12 into "third".
    QTest::newRow("across paragraphs, paragraphs") << three << 3 << 12 << two;
    // Start or end past the text is clamped to its end on both sides.
    QTest::newRow("everything") << three << 0 << 1000 << two;
    QTest::newRow("at the end") << three << 1000 << 0 << two;
    // From 0 for 6 takes "first" together with its mark at 5.
    QTest::newRow("ends on a mark") << three << 0 << 6 << one;
    QTest::newRow("into empty") << Doc("") << 0 << 0 << two;
    const std::string centred = Doc("\\qc{\\b centred}");
    QTest::newRow("open paragraph into empty") << Doc("") << 0 << 0 << centred;
    // From 6 for 6 is the whole of "second" without its mark.
    QTest::newRow("open paragraph over a whole one") << three << 6 << 6 << centred;
    // From 7 for 3 replaces "eco".
    QTest::newRow("open paragraph into part of one") << three << 7 << 3 << centred;
}

void RtfAdapterTest::replaceAgreesWithTheModel() {
    QFETCH(std::string, rtf);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(std::string, fragment);
    rtf::RichText model = rtf::ReadRtf(rtf);
    const rtf::RichText piece = rtf::ReadRtfFragment(fragment);

    QTextDocument document;
    SetDocumentRichText(document, model);
    QTextCursor cursor(&document);
    // characterCount includes the final paragraph separator, so one less is the text length; both
    // cursor ends are clamped to it.
    const int total = document.characterCount() - 1;
    cursor.setPosition(std::min(start, total));
    cursor.setPosition(std::min(start + length, total), QTextCursor::KeepAnchor);
    ReplaceWithRichText(cursor, piece);

    // The model's start is clamped the same way, so rows that start at 1000 compare the same edit.
    const std::size_t s = std::min<std::size_t>(start, model.Length());
    model.Replace(s, length, piece);
    QCOMPARE(Describe(RichTextFromDocument(document)), Describe(model));
    // After the replace, the cursor sits right after the inserted piece.
    QCOMPARE(cursor.position(), int(s + piece.Length()));
}

// Text typed or formatted by Qt itself carries none of our properties.
void RtfAdapterTest::qtFormatsWithoutOurProperties() {
    QTextCharFormat q;
    // The second argument is a point size, turned into half-points: 11 points gives 22.
    rtf::CharFormat f = FromQtCharFormat(q, 11);
    QCOMPARE(f.face, std::string());
    QCOMPARE(f.size, 22);
    // With no foreground set the colour stays automatic; an explicit black below is not automatic
    // and has rgb 0.
    QVERIFY(f.color.automatic);
    QVERIFY(!f.bold && !f.protect);

    q.setFontFamilies({"DejaVu Sans"});
    // QFont::Black is a weight heavier than bold and reads as bold.
    q.setFontWeight(QFont::Black);
    q.setForeground(Qt::black);
    q.setFontPointSize(10.5);
    f = FromQtCharFormat(q, 11);
    QCOMPARE(f.face, std::string("DejaVu Sans"));
    // 10.5 points gives 21 half-points.
    QCOMPARE(f.size, 21);
    QVERIFY(f.bold);
    QVERIFY(!f.color.automatic);
    QCOMPARE(f.color.rgb, 0u);
}

void RtfAdapterTest::indentsInPixelsBecomeTwips() {
    QTextBlockFormat q;
    // 720 twips is half an inch, stored in Qt as pixels and converted back.
    q.setLeftMargin(TwipsToPixels(720));
    q.setTextIndent(TwipsToPixels(-360));
    const rtf::ParaFormat p = FromQtBlockFormat(q);
    QCOMPARE(p.leftIndent, 720);
    QCOMPARE(p.firstIndent, -360);
    // A margin Qt changed is read from its pixels, not from the twips beside it.
    QTextBlockFormat stale = ToQtBlockFormat(rtf::ParaFormat{rtf::Align::Left, 0, 300, 0});
    // The block format holds twips from ToQtBlockFormat, but the pixel margin set here must win:
    // 1440 twips, not the old value.
    stale.setLeftMargin(TwipsToPixels(1440));
    QCOMPARE(FromQtBlockFormat(stale).leftIndent, 1440);
}

void RtfAdapterTest::positionsCountCharacters() {
    QTextDocument document;
    // The model counts a, the emoji, b, \r\n as one mark and c, so it has 5 positions; Qt needs
    // two for the emoji, so it has 6.
    SetDocumentRichText(document, rtf::RichText::FromPlainText(U"a\U0001F600b\r\nc"));
    QCOMPARE(document.characterCount() - 1, 6); // the emoji takes two
    // Qt position 3 lies before b, which the model puts at 2; at the end Qt's 6 is the model's 5.
    QCOMPARE(ModelPosition(document, 3), std::size_t(2));
    QCOMPARE(ModelPosition(document, 6), std::size_t(5));
    QCOMPARE(QtPosition(document, 2), 3);
    QCOMPARE(QtPosition(document, 5), 6);
    // A vertical tab and a character beyond the 16-bit range both survive the trip through
    // QString.
    QCOMPARE(FromQString(ToQString(U"x\vy\U0001F600")), std::u32string(U"x\vy\U0001F600"));
}

void RtfAdapterTest::editorStreamsWholeAndSelection() {
    Editor e;
    rtf::CharFormat typing;
    typing.face = "Courier New";
    typing.size = 20;
    // Clear empties the editor and sets the format that typed text takes.
    e.Clear(typing);
    // true replaces the whole content, and false replaces only the selection.
    QVERIFY(e.StreamIntoEditor("line one\r\nline two", true));
    QCOMPARE(e.PlainText(), std::string("line one\r\nline two"));
    QVERIFY(e.HasPlainAttributes());

    // SetSelection takes a start and a length: 5 for 3 is "one".
    e.SetSelection(5, 3); // "one"
    QCOMPARE(e.SelectedPlainText(), std::string("one"));
    QVERIFY(e.StreamIntoEditor(Doc("{\\b 1}"), false));
    QCOMPARE(e.PlainText(), std::string("line 1\r\nline two"));
    QVERIFY(!e.HasPlainAttributes());
    e.SetSelection(0, 4);
    // "line", before the bold "1", still has the plain format.
    QVERIFY(e.SelectionHasPlainAttributes());

    // Plain text over a selection takes the format the selection starts with.
    e.SetSelection(5, 1);
    // \xe9 is one Windows-1252 byte and becomes one character, so "bold\xe9" is five characters
    // long.
    QVERIFY(e.StreamIntoEditor("bold\xe9", false));
    QCOMPARE(e.PlainText(), std::string("line bold\xe9\r\nline two"));
    e.SetSelection(5, 5);
    QVERIFY(e.SelectionCharFormat().format.bold);

    // Whole RTF out and in again gives the same content.
    const std::string rtf = e.EditorRtfText();
    const rtf::RichText before = e.Content();
    e.Clear(typing);
    QVERIFY(e.StreamIntoEditor(rtf, true));
    QVERIFY(e.Content() == before);
    e.SetSelection(5, 5);
    // PlainText1252 turns the selection back into Windows-1252 bytes, as it went in.
    QCOMPARE(rtf::ReadRtfFragment(e.SelectionRtfText()).PlainText1252(), std::string("bold\xe9"));
}

void RtfAdapterTest::editorKeepsCharactersBeyondWindows1252() {
    Editor e;
    e.Clear({});
    e.insertPlainText(QString::fromUtf8("\xce\xb1\xce\xb2 \xf0\x9f\x98\x80 \xe2\x82\xac"));
    const rtf::RichText content = e.Content();
    QCOMPARE(content.Text(), std::u32string(U"\u03b1\u03b2 \U0001F600 \u20ac"));
    // In Windows-1252 text, characters with no code become "?" (the emoji counts once), and the
    // euro sign becomes byte 0x80.
    QCOMPARE(e.PlainText(), std::string("?? ? \x80"));
    Editor other;
    // The RTF keeps every character, so a second editor shows the same text.
    QVERIFY(other.StreamIntoEditor(e.EditorRtfText(), true));
    QCOMPARE(other.toPlainText(), e.toPlainText());
}

void RtfAdapterTest::editorClipboardUsesOurRtf() {
    Editor e;
    QVERIFY(e.StreamIntoEditor(Doc("plain {\\b bold} \\u945?"), true));
    // "plain " takes positions 0-5, so 6 for 6 is "bold" plus the space and the alpha.
    e.SetSelection(6, 6);
    std::unique_ptr<QMimeData> data(e.MimeDataOfSelection(false));
    QCOMPARE(data->text(), QString::fromUtf8("bold \xce\xb1"));
    // Every RTF MIME type offered carries the same fragment, with "bold" in bold.
    for (const char* type : kRtfMimeTypes) {
        const QByteArray rtf = data->data(type);
        QVERIFY2(rtf.startsWith("{\\rtf"), type);
        const rtf::RichText piece = rtf::ReadRtfFragment(rtf.toStdString());
        QVERIFY(piece.CharFormatOf(0, 4).format.bold);
    }
    // Passing true gives plain text only, with no RTF format.
    std::unique_ptr<QMimeData> plain(e.MimeDataOfSelection(true));
    QVERIFY(!plain->hasFormat("text/rtf"));

    // Pasting prefers the RTF, reads it as a zero-terminated string.
    Editor target;
    target.Clear({});
    QMimeData both;
    both.setText("ignored");
    // The data gets a NUL and trailing junk; reading stops at the NUL, and the RTF is used instead
    // of the "ignored" text.
    both.setData("Rich Text Format", data->data("text/rtf") + QByteArray("\0garbage", 8));
    QVERIFY(target.InsertMimeData(&both));
    QCOMPARE(target.toPlainText(), QString::fromUtf8("bold \xce\xb1"));
    QVERIFY(target.Content().CharFormatOf(0, 4).format.bold);
}

void RtfAdapterTest::editorRefusesTextBeyondTheLimit() {
    Editor e;
    e.Clear({});
    std::string text;
    // Each line is 80 bytes but 79 characters, so size / 80 * 79 counts characters: 10 lines are
    // 800 bytes and 790 characters.
    while (text.size() / 80 * 79 < Editor::kMaxLength)
        text += std::string(78, 'x') + "\r\n"; // 79 characters with the paragraph mark
    QVERIFY(e.StreamIntoEditor(text, true));
    QTextCursor cut = e.textCursor();
    // Cutting back to kMaxLength - 5 leaves room for exactly five characters.
    cut.setPosition(Editor::kMaxLength - 5);
    cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    QCOMPARE(e.TextLength(), Editor::kMaxLength - 5);
    e.moveCursor(QTextCursor::End);
    QMimeData ten;
    ten.setText("0123456789");
    // Ten characters do not fit in five, so the paste is refused and the length stays the same.
    QVERIFY(!e.InsertMimeData(&ten));
    QCOMPARE(e.TextLength(), Editor::kMaxLength - 5);
    QVERIFY(!e.StreamIntoEditor("0123456789", false));
    // Only five of the eight typed keys fit, so the text stops at kMaxLength.
    QTest::keyClicks(&e, "abcdefgh");
    QCOMPARE(e.TextLength(), Editor::kMaxLength);
    // Replacing a selection only needs room for the difference.
    e.SetSelection(0, 10);
    // Ten characters over a ten-character selection leave the length unchanged, so the paste is
    // accepted at the limit.
    QVERIFY(e.InsertMimeData(&ten));
}

void RtfAdapterTest::applyParagraphIndent() {
    Editor e;
    QVERIFY(e.StreamIntoEditor(Doc("\\qc\\li720 one\\par\\pard\\fi720 two\\par\\pard\\ri300 three"),
                               true));
    e.setModified(false);
    // 36 points is 720 twips, which becomes each paragraph's first-line indent, with its left
    // indent set to 0.
    e.ApplyParagraphIndent(36, true);
    const rtf::RichText content = e.Content();
    const auto& paras = content.Paragraphs();
    for (const auto& p : paras) {
        QCOMPARE(p.format.firstIndent, 720);
        QCOMPARE(p.format.leftIndent, 0);
    }
    QCOMPARE(paras[0].format.align, rtf::Align::Center); // the rest of the format stays
    QCOMPARE(paras[2].format.rightIndent, 300);
    // The flag was cleared just before, and applying the indent leaves it cleared.
    QVERIFY(!e.isModified());

    // A paragraph whose hanging indent already matches is left alone.
    QVERIFY(e.StreamIntoEditor(Doc("\\fi720\\li360 one"), true));
    e.ApplyParagraphIndent(36, false);
    // The left indent keeps its 360 twips.
    QCOMPARE(e.Content().Paragraphs()[0].format.leftIndent, 360);
}

QTEST_MAIN(RtfAdapterTest)
#include "rtfadapter_test.moc"
