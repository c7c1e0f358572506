// The cell painter: what every kind of cell shows, in which colours, with which marks and
// badges, checked on the computed layout and on the rendered pixels.
#include "core/model/counts.h"
#include "core/model/options.h"
#include "grid/cellpainter.h"
#include "grid/paintcache.h"
#include "qtbridge/qtconvert.h"
#include "support/scripted_port.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextLayout>

using namespace tessary;

namespace {

// Distinct colours for every rule, so that a wrong rule shows as a wrong colour.
constexpr std::int32_t kNormalBack = 0xF0F0F0, kNormalText = 0x101010;
constexpr std::int32_t kActiveBack = 0x808080, kActiveText = 0xFFFFFF;
constexpr std::int32_t kOutboxBack = 0xC0C0C0, kOutboxText = 0x000080;
constexpr std::int32_t kBookBack = 0xE0FFE0, kBookText = 0xFF0000;
constexpr std::int32_t kClass2Back = 0xE0E0FF, kClass2Text = 0x006000;
constexpr std::int32_t kEmptyBack = 0xFAFAF0;
constexpr std::int32_t kWCBack = 0x00FFFF, kWCText = 0x400040;
// Palette colours for fixed cells and the window base. ButtonText (1, 2, 3) matches no setting, so
// a header's text colour cannot come from another rule. kBase is the text colour of empty cells
// and the colour of the outer border ring.
const QColor kButton(212, 208, 200), kButtonText(1, 2, 3), kBase(255, 255, 254);

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Words separated by blanks (counted one by one under Space-Tab-Return).
std::string Words(int n) {
    // Words(3) gives "w w w": three words and five characters. Words(0) gives an empty note.
    std::string s;
    for (int i = 0; i < n; ++i)
        s += i ? " w" : "w";
    return s;
}

// Each test builds its own Fixture, so settings, document, cache and context start fresh. The
// cache is shared by all Layout calls of one test, which the cache tests rely on.
struct Fixture {
    test::ScriptedPort port;
    Session session{port};
    PaintCache cache;
    GridPaintContext context;

    Fixture() {
        Settings& s = session.settings;
        // Each colour rule gets its own pair. Both count formats start at 0, so no badge shows
        // unless a test turns one on.
        s.WordCountMethod = 1;
        s.NormalBackground = kNormalBack;
        s.NormalText = kNormalText;
        s.ActiveBackground = kActiveBack;
        s.ActiveText = kActiveText;
        s.SelectedBackground = kOutboxBack;
        s.SelectedText = kOutboxText;
        s.BookmarkBackground = kBookBack;
        s.BookmarkText = kBookText;
        s.WCBackground = kWCBack;
        s.WCText = kWCText;
        s.GridCountFmt = 0;
        s.CatCountFmt = 0;
        // Class colours are indexed from 0, so the option [Class]02 picks index 1; the class-2
        // pair is the only one set.
        session.doc.ClassBackground[1] = kClass2Back;
        session.doc.ClassText[1] = kClass2Text;
        session.doc.EmptyBackground = kEmptyBack;
        // Column 0 holds row labels and row 0 the headers; the cells under test lie in categories
        // and rows from 1.
        session.view.GridColCount = 11;
        session.view.GridRowCount = 100;
        QFont font = QApplication::font();
        // A fixed pixel size keeps font metrics, and so every computed box and line count,
        // independent of the screen's resolution.
        font.setPixelSize(11);
        context.font = font;
        context.palette.setColor(QPalette::Button, kButton);
        context.palette.setColor(QPalette::ButtonText, kButtonText);
        context.palette.setColor(QPalette::Base, kBase);
        // The current cell is parked at column 9, row 99, away from the cells under test, so no
        // cell turns Active by accident; tests that want an active cell move it.
        context.currentCol = 9;
        context.currentRow = 99;
        context.fullyVisibleCols = 10;
        context.fullyVisibleRows = 99;
    }

    // Replaces category c's list. Entry 0 is the header name and notes follow at rows 1, 2 and on,
    // each with tag 0.
    void Category(int c, const std::string& name, std::vector<std::string> notes) {
        auto& list = session.doc.CategoryNotes[c];
        list.clear();
        list.push_back({name, 0});
        for (auto& n : notes)
            list.push_back({std::move(n), 0});
    }

    // The default rect is 200 by 19 pixels, one line of the 11-pixel font; the pixel positions
    // probed by the tests assume it.
    CellLayout Layout(int c, int r, QRect rect = QRect(0, 0, 200, 19), CellState state = {}) {
        return LayoutCell(session, cache, context, c, r, rect, state);
    }

    // Renders onto an image pre-filled with an odd green, so pixels the painter never touched
    // stand out from every cell colour.
    QImage Render(const CellLayout& cell, QSize size = QSize(220, 90)) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(1, 254, 1));
        QPainter painter(&image);
        DrawCell(painter, cell, context.font);
        return image;
    }
};

// A QColor built from a QRgb is always opaque, so it compares equal with the opaque colours in the
// expectations.
QColor Pixel(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y));
}

} // namespace

class CellPainterTest : public QObject {
    Q_OBJECT
private slots:
    void colourStates_data();
    void colourStates();
    void printedGridHasNoActiveCell();
    void alignment_data();
    void alignment();
    void rowLabels_data();
    void rowLabels();
    void headerText_data();
    void headerText();
    void emptyTextsShowDotOrOutboxMark_data();
    void emptyTextsShowDotOrOutboxMark();
    void synchronisationMarks_data();
    void synchronisationMarks();
    void staleBroadcasterListIsRebuilt();
    void charactersBeyondTheCodePageAreShown();
    void fontStyles_data();
    void fontStyles();
    void noteCountBadges_data();
    void noteCountBadges();
    void headerCountBadges_data();
    void headerCountBadges();
    void invertedBadgePixels();
    void linkBadge();
    void overflowMark_data();
    void overflowMark();
    void styledMarkPixels();
    void partLaidOutDrawsAsTheWholeText_data();
    void partLaidOutDrawsAsTheWholeText();
    void progressBars_data();
    void progressBars();
    void headerProgressUsesCategoryTotal();
    void frames_data();
    void frames();
    void printModeBlanksCellsOutsideTheVisibleBlock_data();
    void printModeBlanksCellsOutsideTheVisibleBlock();
    void changedTextIsNoticedWithoutBeingReported();
    void headerBadgeFollowsReportedChanges();
    void cacheStaysWithinItsLimit();
};

// ---------------------------------------------------------------- colours

void CellPainterTest::colourStates_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("options");
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");

    const QColor normalB = ToQColor(kNormalBack), normalT = ToQColor(kNormalText);
    // Rules are compared as ints because the rows carry them in an int column.
    const int Active = int(CellColors::Active), Outboxed = int(CellColors::Outboxed),
              Book = int(CellColors::Bookmarked), Class = int(CellColors::Class),
              Own = int(CellColors::Own), Normal = int(CellColors::Normal),
              Empty = int(CellColors::Empty), Fixed = int(CellColors::Fixed);
    // Carries every marker at once: Outbox [S], bookmark [B], class 2 and own colours. FG 255 is
    // red and BG 65280 green, as the own-colour rows below expect.
    const QString all = "[B][S][Class]02[FG]255[BG]65280";
    // The rows go down the order of precedence: each rule is tested with the markers of every
    // weaker rule still present.
    QTest::newRow("active beats everything") << 1 << 1 << all << true << true << Active
                                             << ToQColor(kActiveBack) << ToQColor(kActiveText);
    QTest::newRow("current cell without focus is not active")
        << 1 << 1 << all << true << false << Outboxed << ToQColor(kOutboxBack)
        << ToQColor(kOutboxText);
    QTest::newRow("outboxed beats bookmark") << 1 << 1 << all << false << true << Outboxed
                                             << ToQColor(kOutboxBack) << ToQColor(kOutboxText);
    QTest::newRow("bookmark beats class")
        << 1 << 1 << "[B][Class]02[FG]255[BG]65280" << false << false << Book << ToQColor(kBookBack)
        << ToQColor(kBookText);
    QTest::newRow("class beats own colours")
        << 1 << 1 << "[Class]02[FG]255[BG]65280" << false << false << Class << ToQColor(kClass2Back)
        << ToQColor(kClass2Text);
    // Class 7 lies outside 1 to 4, so the class marker is ignored and the own colours, the next
    // rule down, apply.
    QTest::newRow("class outside 1-4 is no class")
        << 1 << 1 << "[Class]07[FG]255[BG]65280" << false << false << Own << QColor(0, 255, 0)
        << QColor(255, 0, 0);
    QTest::newRow("own colours") << 1 << 1 << "[FG]255[BG]65280" << false << false << Own
                                 << QColor(0, 255, 0) << QColor(255, 0, 0);
    // Own colours count only when they differ and are not both zero; otherwise the cell falls back
    // to Normal.
    QTest::newRow("equal own colours are none")
        << 1 << 1 << "[FG]255[BG]255" << false << false << Normal << normalB << normalT;
    QTest::newRow("zero own colours are none")
        << 1 << 1 << "[FG]0[BG]0" << false << false << Normal << normalB << normalT;
    QTest::newRow("normal") << 1 << 1 << "" << false << false << Normal << normalB << normalT;
    // Category 1 has two notes, so row 3 is past its end. Empty cells take EmptyBackground with
    // the palette's Base as text colour, even when current and focused.
    QTest::newRow("empty cell past the last note")
        << 1 << 3 << "" << false << false << Empty << ToQColor(kEmptyBack) << kBase;
    QTest::newRow("current empty cell stays empty")
        << 1 << 3 << "" << true << true << Empty << ToQColor(kEmptyBack) << kBase;
    // Category 5 is never filled, so any of its cells is Empty.
    QTest::newRow("category not in use")
        << 5 << 1 << "" << false << false << Empty << ToQColor(kEmptyBack) << kBase;
    // Headers, row labels and the corner all use the palette's Button pair; header options such as
    // [B][S] do not change that.
    QTest::newRow("header") << 1 << 0 << "[B][S]" << false << false << Fixed << kButton
                            << kButtonText;
    QTest::newRow("row label") << 0 << 4 << "" << false << false << Fixed << kButton << kButtonText;
    QTest::newRow("corner") << 0 << 0 << "" << false << false << Fixed << kButton << kButtonText;
}

void CellPainterTest::colourStates() {
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, options);
    QFETCH(bool, current);
    QFETCH(bool, focused);
    QFETCH(int, rule);
    QFETCH(QColor, background);
    QFETCH(QColor, text);

    Fixture f;
    f.Category(1, "Cat", {"one", "two"});
    // Only category columns own option lines, headers at row 0 included; row labels and the corner
    // are skipped.
    if (col >= 1 && col <= kMaxCategories)
        OptionLine(f.session.doc, col, row) = options.toStdString();
    // A current cell turns Active only together with grid focus, as the row without focus shows.
    if (current) {
        f.context.currentCol = col;
        f.context.currentRow = row;
    }
    f.context.gridFocused = focused;
    const CellLayout cell = f.Layout(col, row);
    QCOMPARE(int(cell.colors), rule);
    QCOMPARE(cell.background, background);
    QCOMPARE(cell.textColor, text);

    // The cell is filled with its background: a pixel right of any text and clear of
    // the border and the marks.
    const QImage image = f.Render(cell);
    QCOMPARE(Pixel(image, 150, 10), background);
}

void CellPainterTest::printedGridHasNoActiveCell() {
    Fixture f;
    f.Category(1, "Cat", {"one"});
    f.context.currentCol = 1;
    f.context.currentRow = 1;
    f.context.gridFocused = true;
    // The same current, focused cell is Active on screen but Normal in print mode, so a printout
    // never shows the cursor colour.
    QCOMPARE(f.Layout(1, 1).colors, CellColors::Active);
    f.context.printMode = true;
    QCOMPARE(f.Layout(1, 1).colors, CellColors::Normal);
}

void CellPainterTest::alignment_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("options");
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("alignment");
    // Bookmarked notes are centred unless they are active or in the Outbox. Row labels are
    // right-aligned, and headers and plain notes are left-aligned.
    QTest::newRow("row label right") << 0 << 1 << "" << false << int(Qt::AlignRight);
    QTest::newRow("bookmarked centred") << 1 << 1 << "[B]" << false << int(Qt::AlignHCenter);
    QTest::newRow("active bookmark left") << 1 << 1 << "[B]" << true << int(Qt::AlignLeft);
    QTest::newRow("outboxed bookmark left") << 1 << 1 << "[B][S]" << false << int(Qt::AlignLeft);
    QTest::newRow("plain note left") << 1 << 1 << "" << false << int(Qt::AlignLeft);
    QTest::newRow("header left") << 1 << 0 << "" << false << int(Qt::AlignLeft);
}

void CellPainterTest::alignment() {
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, options);
    QFETCH(bool, active);
    QFETCH(int, alignment);
    Fixture f;
    f.Category(1, "Cat", {"one"});
    if (col >= 1) OptionLine(f.session.doc, col, row) = options.toStdString();
    f.context.gridFocused = active;
    // A non-active row parks the current cell at 9, 99 again, since focus alone must not make the
    // cell active.
    f.context.currentCol = active ? col : 9;
    f.context.currentRow = active ? row : 99;
    QCOMPARE(int(f.Layout(col, row).alignment), alignment);
}

// ---------------------------------------------------------------- texts

void CellPainterTest::rowLabels_data() {
    QTest::addColumn<int>("labels");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    // Row r uses label r-1, shown as "label:r". With 7 labels, row 7 gives "L6:7"; with fewer
    // labels than the row needs, the bare row number shows.
    QTest::newRow("no labels") << 0 << 7 << "7";
    QTest::newRow("too few labels") << 6 << 7 << "7";
    QTest::newRow("label of the row") << 7 << 7 << "L6:7";
    QTest::newRow("more labels") << 20 << 7 << "L6:7";
    QTest::newRow("first row") << 20 << 1 << "L0:1";
}

void CellPainterTest::rowLabels() {
    QFETCH(int, labels);
    QFETCH(int, row);
    QFETCH(QString, text);
    Fixture f;
    // Labels are L0, L1 and on, one for each row from 1.
    for (int i = 0; i < labels; ++i)
        f.session.doc.RowLabels.push_back("L" + std::to_string(i));
    const CellLayout cell = f.Layout(0, row);
    QCOMPARE(cell.kind, CellKind::RowLabel);
    QCOMPARE(cell.text, text);
    QCOMPARE(int(cell.alignment), int(Qt::AlignRight));
}

void CellPainterTest::headerText_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fromZero");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");
    // Category 3 is numbered 3 by default and 2 when counting from zero. A rich-text name shows as
    // its plain text, and an empty name as a centred middle dot.
    QTest::newRow("numbered from 1") << "Ideas" << false << "3: Ideas" << int(Qt::AlignLeft);
    QTest::newRow("numbered from 0") << "Ideas" << true << "2: Ideas" << int(Qt::AlignLeft);
    QTest::newRow("rich-text name")
        << "{\\rtf1 Big {\\b Ideas}}" << false << "3: Big Ideas" << int(Qt::AlignLeft);
    QTest::newRow("empty name") << "" << false << U("\u00b7") << int(Qt::AlignHCenter);
}

void CellPainterTest::headerText() {
    QFETCH(QString, name);
    QFETCH(bool, fromZero);
    QFETCH(QString, text);
    QFETCH(int, alignment);
    Fixture f;
    f.session.settings.CatsFromZero = fromZero;
    f.Category(3, name.toStdString(), {"a"});
    const CellLayout cell = f.Layout(3, 0);
    QCOMPARE(cell.kind, CellKind::Header);
    QCOMPARE(cell.text, text);
    QCOMPARE(int(cell.alignment), alignment);
    // Headers are never bold.
    QVERIFY(!cell.bold);
}

void CellPainterTest::emptyTextsShowDotOrOutboxMark_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("outboxNotEmpty");
    QTest::addColumn<QString>("text");
    const QString dot = U("\u00b7");
    // Category 1 has one empty note, row 5 lies past it and category 7 is unused; all show the
    // dot. Only the corner shows "O", and only when the Outbox holds notes.
    QTest::newRow("empty note") << 1 << 1 << true << dot;
    QTest::newRow("empty cell") << 1 << 5 << false << dot;
    QTest::newRow("unused category header") << 7 << 0 << false << dot;
    QTest::newRow("corner") << 0 << 0 << false << dot;
    QTest::newRow("corner with notes in the Outbox") << 0 << 0 << true << "O";
}

void CellPainterTest::emptyTextsShowDotOrOutboxMark() {
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(bool, outboxNotEmpty);
    QFETCH(QString, text);
    Fixture f;
    f.Category(1, "Cat", {""});
    f.context.outboxNotEmpty = outboxNotEmpty;
    const CellLayout cell = f.Layout(col, row);
    QCOMPARE(cell.text, text);
    QCOMPARE(int(cell.alignment), int(Qt::AlignHCenter));
    // A dot or mark never counts as overflowing.
    QVERIFY(!cell.overflow);
}

// Rich text keeps characters that Windows-1252 lacks; the cell shows them.
void CellPainterTest::charactersBeyondTheCodePageAreShown() {
    Fixture f;
    f.Category(
        1, "{\\rtf1 \\u10003? Done}",
        {"{\\rtf1\\ansi na\\'efve \\'80 \\u8212? \\u26085?\\u26412?}", "{\\rtf1 real question?}"});
    const CellLayout note = f.Layout(1, 1);
    QCOMPARE(note.text, U("na\u00efve \u20ac \u2014 \u65e5\u672c"));
    // Rich-text input marks the cell as styled.
    QVERIFY(note.styled);
    QCOMPARE(f.Layout(1, 0).text, U("1: \u2713 Done"));
    QCOMPARE(f.Layout(1, 2).text, U("real question?"));
}

void CellPainterTest::synchronisationMarks_data() {
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("styled");
    // Row 1 broadcasts "{\rtf1 Shared}" with ID aaaaaaaa; row 2 is the cell under test.
    QTest::newRow("receiver shows the broadcaster's text")
        << "[Receiver]aaaaaaaa" << U("\u00bbShared") << true;
    // » marks a receiver, « a broadcaster and § a SynchroNote member, with § first when combined.
    // A receiver shows the broadcaster's text, styled because that text is rich; an ID absent from
    // BroadcasterList shows "broken connection" instead.
    QTest::newRow("receiver of a deleted broadcaster")
        << "[Receiver]bbbbbbbb" << U("\u00bbbroken connection") << false;
    QTest::newRow("broken receiver in a SynchroNote group")
        << "[Receiver]bbbbbbbb[Synchronize]cccccccc" << U("\u00a7\u00bbbroken connection") << false;
    QTest::newRow("broadcaster") << "[Broadcaster]dddddddd" << U("\u00abown text") << false;
    QTest::newRow("SynchroNote") << "[Synchronize]cccccccc" << U("\u00a7own text") << false;
    QTest::newRow("receiver in a SynchroNote group")
        << "[Receiver]aaaaaaaa[Synchronize]cccccccc" << U("\u00a7\u00bbShared") << true;
}

void CellPainterTest::synchronisationMarks() {
    QFETCH(QString, options);
    QFETCH(QString, text);
    QFETCH(bool, styled);
    Fixture f;
    f.Category(1, "Cat", {"{\\rtf1 Shared}", "own text"});
    OptionLine(f.session.doc, 1, 1) = "[Broadcaster]aaaaaaaa";
    OptionLine(f.session.doc, 1, 2) = options.toStdString();
    // With BroadcasterListChanged left false, this entry, ID aaaaaaaa at cell 1,1, is what
    // receivers are resolved against.
    f.session.doc.BroadcasterList.push_back({"aaaaaaaa", MakeCellRef(1, 1)});
    const CellLayout cell = f.Layout(1, 2);
    QCOMPARE(cell.text, text);
    QCOMPARE(cell.styled, styled);
    // The receiver and broken flags follow the options and the shown text, whatever marks are
    // added.
    QCOMPARE(cell.receiver, options.contains("Receiver"));
    QCOMPARE(cell.broken, text.contains("broken"));
}

void CellPainterTest::staleBroadcasterListIsRebuilt() {
    Fixture f;
    f.Category(1, "Cat", {"from far away", "x"});
    OptionLine(f.session.doc, 1, 1) = "[Broadcaster]aaaaaaaa";
    OptionLine(f.session.doc, 1, 2) = "[Receiver]aaaaaaaa";
    f.session.view.BroadcasterListChanged = true; // the list is empty and marked stale
    QCOMPARE(f.Layout(1, 2).text, U("\u00bbfrom far away"));
    // Laying out the receiver rebuilds the list from the option lines, finds the single
    // broadcaster and clears the flag.
    QVERIFY(!f.session.view.BroadcasterListChanged);
    QCOMPARE(f.session.doc.BroadcasterList.size(), std::size_t(1));
}

void CellPainterTest::fontStyles_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("found");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("underline");
    // A nonzero tag, the found column, makes a note bold, and a URL or path text is underlined.
    // Row 0, a header, stays regular whatever its text or tag.
    QTest::newRow("plain") << 1 << "words" << 0 << false << false;
    QTest::newRow("found") << 1 << "words" << 2 << true << false;
    QTest::newRow("launchable") << 1 << "https://example.org" << 0 << false << true;
    QTest::newRow("found and launchable") << 1 << "C:\\notes.txt" << 1 << true << true;
    QTest::newRow("header is regular") << 0 << "http://name" << 5 << false << false;
}

void CellPainterTest::fontStyles() {
    QFETCH(int, row);
    QFETCH(QString, note);
    QFETCH(int, found);
    QFETCH(bool, bold);
    QFETCH(bool, underline);
    Fixture f;
    // For the header row the text under test is the category name; otherwise it is the single
    // note.
    f.Category(1, row == 0 ? note.toStdString() : "Cat", {note.toStdString()});
    f.session.doc.CategoryNotes[1][row].tag = found;
    const CellLayout cell = f.Layout(1, row);
    QCOMPARE(cell.bold, bold);
    QCOMPARE(cell.underline, underline);
    // The styles reach the pixels. An underline is a run of dark pixels as long as the
    // text; bold text is darker than the same text drawn regular.
    const QImage image = f.Render(cell);
    // Normal text 0x101010 is dark and the normal background 0xF0F0F0 light, so a red channel
    // below 128 tells ink from background.
    auto dark = [](QColor c) { return c.red() < 128; };
    int longestRun = 0, darkPixels = 0;
    // The scan keeps 3 pixels from each edge to stay clear of the border and frame.
    for (int y = 3; y < 19; ++y)
        for (int x = 3, run = 0; x < 197; ++x) {
            run = dark(Pixel(image, x, y)) ? run + 1 : 0;
            darkPixels += run > 0;
            longestRun = std::max(longestRun, run);
        }
    QFont font = f.context.font;
    font.setBold(bold);
    const int advance = QFontMetrics(font).horizontalAdvance(cell.text);
    // An underline is a dark run at least 90% as long as the text's advance in the same weight;
    // glyphs alone give only short runs.
    QCOMPARE(longestRun >= advance * 9 / 10, underline);
    // Bold is checked by comparison: the same text laid out with tag 0 must have fewer dark
    // pixels.
    if (bold) {
        f.session.doc.CategoryNotes[1][row].tag = 0;
        const QImage regular = f.Render(f.Layout(1, row));
        int regularDark = 0;
        for (int y = 3; y < 19; ++y)
            for (int x = 3; x < 197; ++x)
                regularDark += dark(Pixel(regular, x, y));
        QVERIFY2(darkPixels > regularDark,
                 qPrintable(QStringLiteral("%1 %2").arg(darkPixels).arg(regularDark)));
    }
}

// ---------------------------------------------------------------- badges

void CellPainterTest::noteCountBadges_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("preferGoals");
    QTest::addColumn<int>("goal");
    QTest::addColumn<int>("words");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<bool>("inverted");
    // Mode 1 counts words, 2 characters and 0 shows nothing. With goals preferred, G- marks a
    // count below the goal and inverts the badge, while G+ marks one at or above it; 480 against
    // 500 shows G-±20.
    QTest::newRow("goal not reached") << 1 << true << 500 << 480 << U(" G-\u00b120 words ") << true;
    QTest::newRow("goal passed") << 1 << true << 500 << 520 << U(" G+\u00b120 words ") << false;
    QTest::newRow("goal met exactly") << 1 << true << 100 << 100 << U(" G+\u00b10 words ") << false;
    QTest::newRow("no goal, no words") << 1 << true << 0 << 0 << U(" \u00b10 words ") << false;
    // Counts get thousands separators: 1234 becomes 1,234.
    QTest::newRow("thousands") << 1 << false << 0 << 1234 << U(" \u00b11,234 words ") << false;
    // Without preferring goals, a note with no words gets no word badge, while with goals
    // preferred it still shows ±0.
    QTest::newRow("words without goals, none") << 1 << false << 7 << 0 << QString() << false;
    // "w w w" holds 5 characters, blanks included.
    QTest::newRow("characters") << 2 << false << 0 << 3 << " 5 chars " << false;
    QTest::newRow("off") << 0 << true << 10 << 3 << QString() << false;
}

void CellPainterTest::noteCountBadges() {
    QFETCH(int, mode);
    QFETCH(bool, preferGoals);
    QFETCH(int, goal);
    QFETCH(int, words);
    QFETCH(QString, badge);
    QFETCH(bool, inverted);
    Fixture f;
    f.session.settings.GridCountFmt = mode;
    f.session.settings.VMPreferGoals = preferGoals;
    f.Category(1, "Cat", {Words(words)});
    if (goal) SetWordGoal(f.session.doc, 1, 1, goal);
    // The 300-pixel width is what the box's right edge is checked against below.
    const CellLayout cell = f.Layout(1, 1, QRect(0, 0, 300, 19));
    QCOMPARE(cell.count, words);
    QCOMPARE(cell.goal, goal);
    if (badge.isEmpty()) {
        QVERIFY(!cell.countBadge);
        return;
    }
    QVERIFY(cell.countBadge);
    const CellBadge& b = *cell.countBadge;
    QCOMPARE(b.text, badge);
    QCOMPARE(b.inverted, inverted);
    // Inversion swaps fill and ink; the outline stays in the WC text colour either way.
    QCOMPARE(b.fill, ToQColor(inverted ? kWCText : kWCBack));
    QCOMPARE(b.ink, ToQColor(inverted ? kWCBack : kWCText));
    QCOMPARE(b.outlineColor, ToQColor(kWCText));
    // The box hugs the cell's right edge, 3 pixels in and 2 down.
    const QFontMetrics metrics(f.context.font);
    QCOMPARE(b.box.x() + b.box.width(), 300 - 3);
    QCOMPARE(b.box.width(), metrics.horizontalAdvance(badge));
    QCOMPARE(b.box.y(), 2);
    // The box is one pixel taller than a line of the font and exactly as wide as the badge text.
    QCOMPARE(b.box.height(), metrics.height() + 1);
}

void CellPainterTest::headerCountBadges_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("preferGoals");
    QTest::addColumn<int>("notes");
    QTest::addColumn<QString>("badge");
    // Mode 3 counts notes, with the singular "note" only for one. Each note is "a b", so three
    // notes make 6 words, and against the header goal of 10 they show G-±4, inverted; two notes
    // make 6 characters.
    QTest::newRow("one note") << 3 << false << 1 << " 1 note ";
    QTest::newRow("no note") << 3 << false << 0 << " 0 notes ";
    QTest::newRow("three notes") << 3 << false << 3 << " 3 notes ";
    QTest::newRow("words") << 1 << false << 3 << U(" \u00b16 words ");
    QTest::newRow("words against the goal") << 1 << true << 3 << U(" G-\u00b14 words ");
    // No words gives no word badge, but zero characters still shows.
    QTest::newRow("no words") << 1 << false << 0 << QString();
    QTest::newRow("characters") << 2 << false << 2 << " 6 chars ";
    QTest::newRow("characters of none") << 2 << false << 0 << " 0 chars ";
    QTest::newRow("off") << 0 << false << 3 << QString();
}

void CellPainterTest::headerCountBadges() {
    QFETCH(int, mode);
    QFETCH(bool, preferGoals);
    QFETCH(int, notes);
    QFETCH(QString, badge);
    Fixture f;
    f.session.settings.CatCountFmt = mode;
    f.session.settings.VMPreferGoals = preferGoals;
    f.session.settings.GridCountFmt = 1; // the note badge rule never reaches a header
    std::vector<std::string> texts;
    for (int i = 0; i < notes; ++i)
        texts.push_back("a b");
    f.Category(2, "Cat", texts);
    // The goal lives on the header row, row 0.
    SetWordGoal(f.session.doc, 2, 0, 10);
    const CellLayout cell = f.Layout(2, 0, QRect(0, 0, 300, 19));
    if (badge.isEmpty()) {
        QVERIFY(!cell.countBadge);
    } else {
        QVERIFY(cell.countBadge);
        QCOMPARE(cell.countBadge->text, badge);
        // Only a count below the goal, marked by "-", inverts.
        QCOMPARE(cell.countBadge->inverted, badge.contains('-'));
    }
}

void CellPainterTest::invertedBadgePixels() {
    Fixture f;
    f.session.settings.GridCountFmt = 1;
    f.session.settings.VMPreferGoals = true;
    // Row 1 has 3 words against a goal of 20 and so an inverted badge; row 2 has 30 and a normal
    // one.
    f.Category(1, "Cat", {Words(3), Words(30)});
    SetWordGoal(f.session.doc, 1, 1, 20);
    SetWordGoal(f.session.doc, 1, 2, 20);
    for (int row : {1, 2}) {
        const CellLayout cell = f.Layout(1, row);
        QVERIFY(cell.countBadge);
        const CellBadge& b = *cell.countBadge;
        const QImage image = f.Render(cell);
        // The badge text begins with a blank, so the box's first pixels inside the
        // outline show the fill; the outline is drawn in the text colour.
        const QColor fill = row == 1 ? ToQColor(kWCText) : ToQColor(kWCBack);
        // Sampled halfway down, one pixel inside the left outline.
        QCOMPARE(Pixel(image, b.box.x() + 1, b.box.y() + b.box.height() / 2), fill);
        QCOMPARE(Pixel(image, b.box.x(), b.box.y() + 3), ToQColor(kWCText));
        // The right outline lies at x plus width, just past the text's advance.
        QCOMPARE(Pixel(image, b.box.x() + b.box.width(), b.box.y() + 3), ToQColor(kWCText));
        // The text is drawn in the other colour somewhere inside the box (glyph edges
        // are smoothed, so a pixel near that colour will do).
        const QColor ink = row == 1 ? ToQColor(kWCBack) : ToQColor(kWCText);
        // A summed channel difference under 90 allows for smoothing at glyph edges.
        auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                       std::abs(a.blue() - b.blue()) <
                   90;
        };
        bool inked = false;
        // Scans inside the outline for a pixel near the ink colour, stopping at the first one.
        for (int x = b.box.x() + 2; x < b.box.x() + b.box.width() - 1 && !inked; ++x)
            for (int y = b.box.y() + 1; y < b.box.y() + b.box.height() && !inked; ++y)
                inked = near(Pixel(image, x, y), ink);
        QVERIFY(inked);
    }
}

void CellPainterTest::linkBadge() {
    Fixture f;
    // The text before \x01 is the linked file's path and the rest is what the cell shows; the
    // [Linked] option marks the note as linked.
    f.Category(1, "Cat", {"/home/me/letters/draft.txt\x01linked words", "plain"});
    OptionLine(f.session.doc, 1, 1) = "[Linked]00000000010000000002";
    const QRect rect(0, 0, 200, 76);
    // The badge appears only once VMShowLinkedFileNames is set.
    QVERIFY(!f.Layout(1, 1, rect).linkBadge);
    f.session.settings.VMShowLinkedFileNames = true;
    const CellLayout cell = f.Layout(1, 1, rect);
    QCOMPARE(cell.text, QString("linked words"));
    QVERIFY(cell.linkBadge);
    const CellBadge& b = *cell.linkBadge;
    // Only the file name of the path is shown.
    QCOMPARE(b.text, QString("draft.txt"));
    const QFontMetrics metrics(f.context.font);
    QCOMPARE(b.box.x(), 2);
    // The box sits 2 pixels from the left and 3 above the bottom, as wide as the name with two
    // leading blanks.
    QCOMPARE(b.box.width(), metrics.horizontalAdvance("  draft.txt"));
    QCOMPARE(b.box.y() + b.box.height(), 76 - 3);
    QCOMPARE(b.box.height(), metrics.height() + 1);
    QCOMPARE(b.fill, ToQColor(kWCBack));
    QCOMPARE(b.ink, ToQColor(kWCText));
    const QImage image = f.Render(cell);
    // A pixel just inside the box shows the fill colour.
    QCOMPARE(Pixel(image, b.box.x() + 1, b.box.y() + 2), ToQColor(kWCBack));
    // Row 2 has no [Linked] option, so it gets no badge even with the setting on.
    QVERIFY(!f.Layout(1, 2, rect).linkBadge);
}

// ---------------------------------------------------------------- marks

void CellPainterTest::overflowMark_data() {
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("overflow");
    QTest::addColumn<int>("lines");
    // 400 repeats of "word " make 2,000 characters, far more than either cell holds.
    const QString longNote = QString("word ").repeated(400); // 2,000 characters
    // lines is the expected count of lines shown; -1 means every line that fits whole, worked out
    // in the test from the cell height.
    QTest::newRow("2,000 characters in a small cell") << longNote << 19 << true << 1;
    QTest::newRow("2,000 characters in a tall cell") << longNote << 304 << true << -1;
    QTest::newRow("short note") << "a few words" << 19 << false << 1;
    // Line breaks and blanks at the end hold no ink, so they do not overflow; a lone LF breaks a
    // line just as CR LF does.
    QTest::newRow("trailing line break only") << "a few words\r\n" << 19 << false << 1;
    QTest::newRow("second line hidden") << "first\r\nsecond" << 19 << true << 1;
    QTest::newRow("second line shown in a taller cell") << "first\r\nsecond" << 76 << false << 2;
    QTest::newRow("lone line feed breaks too") << "first\nsecond" << 19 << true << 1;
    // A word wider than the cell is broken anywhere and overflows only when the cell has too few
    // lines for the pieces.
    QTest::newRow("long word is broken, not hidden")
        << QString("x").repeated(60) << 76 << false << -1;
    QTest::newRow("long word in one line") << QString("x").repeated(60) << 19 << true << 1;
    QTest::newRow("blank lines after the text") << "text\r\n\r\n  \r\n\t" << 19 << false << 1;
}

void CellPainterTest::overflowMark() {
    QFETCH(QString, note);
    QFETCH(int, height);
    QFETCH(bool, overflow);
    QFETCH(int, lines);
    Fixture f;
    f.Category(1, "Cat", {note.toStdString()});
    const CellLayout cell = f.Layout(1, 1, QRect(0, 0, 200, height));
    QCOMPARE(cell.overflow, overflow);
    // -1: every line that fits whole.
    if (lines < 0) lines = (height - 3) / QFontMetrics(f.context.font).height();
    if (overflow) QCOMPARE(cell.linesShown, lines);
    // Without overflow, fewer lines may be laid out than would fit, so the count is capped at the
    // lines laid out.
    if (!overflow && cell.textLayout)
        QCOMPARE(cell.linesShown, std::min(lines, cell.textLayout->lineCount()));
    QCOMPARE(cell.overflowMark.isEmpty(), !overflow);
    // Drawn on a taller green image so the cell's bottom edge lies inside it.
    QImage image(220, height + 10, QImage::Format_RGB32);
    image.fill(Qt::green);
    QPainter painter(&image);
    DrawCell(painter, cell, f.context.font);
    painter.end();
    // The mark's corner (Right-2, Bottom-2) is in the text colour.
    const QColor corner = Pixel(image, 200 - 2, height - 2);
    // The corner pixel takes the text colour only when the mark is drawn.
    QCOMPARE(corner == ToQColor(kNormalText), overflow);
}

void CellPainterTest::styledMarkPixels() {
    Fixture f;
    // The first note is rich text with a bold word; it lays out as plain "Bold words".
    f.Category(1, "Cat", {"{\\rtf1\\ansi {\\b Bold} words}", "plain words"});
    const CellLayout rich = f.Layout(1, 1);
    QVERIFY(rich.styled);
    QVERIFY(!rich.overflow); // styled even though it fits
    QCOMPARE(rich.text, QString("Bold words"));
    const QImage image = f.Render(rich);
    // The styled mark sits in the top-right corner: pixels 2 and 5 from the right on the top row,
    // and 2 from the right 4 rows down, all in the text colour.
    QCOMPARE(Pixel(image, 200 - 2, 1), ToQColor(kNormalText));
    QCOMPARE(Pixel(image, 200 - 2, 4), ToQColor(kNormalText));
    QCOMPARE(Pixel(image, 200 - 5, 1), ToQColor(kNormalText));

    const CellLayout plain = f.Layout(1, 2);
    QVERIFY(!plain.styled);
    QVERIFY(plain.styledMark.isEmpty());
    // A plain note leaves the same spot in the normal background.
    QCOMPARE(Pixel(f.Render(plain), 200 - 2, 4), ToQColor(kNormalBack));
}

// The painter lays out only the part of a long note that can show. Drawn, it must give
// the very pixels, line breaks and overflow mark of the whole text laid out.
void CellPainterTest::partLaidOutDrawsAsTheWholeText_data() {
    QTest::addColumn<QByteArray>("note"); // Windows-1252
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("cut"); // less than the whole text is laid out: 1, 0, -1 either
    // 44 characters repeated 8 times give 352, far more than one 200-pixel line holds.
    const QByteArray words = QByteArray("the quick brown fox jumps over the lazy dog ").repeated(8);
    QTest::newRow("many words, one line") << words << 200 << 19 << 1;
    QTest::newRow("many words, four lines") << words << 200 << 76 << 1;
    // Kerned pairs and ligatures change advances, so a cut layout must keep them exactly where the
    // whole layout has them.
    QTest::newRow("kerned pairs") << QByteArray("AVAWAYAT To Wa Ye LT AV. ").repeated(12) << 150
                                  << 19 << 1;
    QTest::newRow("ligatures") << QByteArray("office affluent waffle fjord ").repeated(10) << 120
                               << 38 << 1;
    QTest::newRow("one long word broken anywhere")
        << QByteArray("x").repeated(900) << 200 << 76 << 1;
    QTest::newRow("long word after a short one")
        << QByteArray("ab ") + QByteArray("m").repeated(300) << 90 << 19 << 1;
    QTest::newRow("spaces run past the edge")
        << QByteArray("word") + QByteArray(" ").repeated(200) + "tail " + words << 120 << 19 << 1;
    QTest::newRow("accents and code page marks")
        << QByteArray("caf\xe9 na\xefve \x93quoted\x94 \x85 \x80 \x96 d\xe9j\xe0 ").repeated(10)
        << 160 << 38 << 1;
    QTest::newRow("tabs") << QByteArray("col\tcol\tcol\t").repeated(20) << 200 << 19 << 1;
    QTest::newRow("line breaks") << QByteArray("line one\r\nline two\r\n").repeated(20) << 200 << 57
                                 << 1;
    // A text just too wide for one 80-pixel line is laid out whole, so cut is 0.
    QTest::newRow("just wider than the cell") << QByteArray("Wide words fill it") << 80 << 19 << 0;
    // Texts of random words in cells of random sizes, with a fixed seed.
    const char* const pool[] = {
        "AV",   "To", "Wa",   "office", "\xe9t\xe9", "a",  "the",       "river", "W",    "iiii",
        "MMMM", "\t", "\r\n", "x.y,",   "na\xefve",  "fi", "\x93q\x94", "-",     "12345"};
    // A fixed-seed linear congruential generator makes the random rows the same on every run; the
    // shift drops the low bits, which repeat with short periods in such a generator.
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int i = 0; i < 60; ++i) {
        QByteArray note;
        // Each text has 20 to 139 words, one in five joined to the previous word without a blank.
        // Cells are 40 to 339 pixels wide and 1 to 4 lines of 19 pixels tall.
        const int count = 20 + static_cast<int>(next() % 120);
        for (int w = 0; w < count; ++w) {
            if (w) note += next() % 5 ? " " : "";
            note += pool[next() % std::size(pool)];
        }
        const int width = 40 + static_cast<int>(next() % 300);
        const int height = 19 * (1 + static_cast<int>(next() % 4));
        // -1 skips the cut check, since a random text may or may not need cutting.
        QTest::newRow(qPrintable(QString("random %1").arg(i))) << note << width << height << -1;
    }
}

void CellPainterTest::partLaidOutDrawsAsTheWholeText() {
    QFETCH(QByteArray, note);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, cut);
    Fixture f;
    f.Category(1, "Cat", {note.toStdString()});
    const CellLayout cell = f.Layout(1, 1, QRect(0, 0, width, height));
    QVERIFY(cell.textLayout);
    // Checks whether the laid-out text is shorter than the whole text, as the row expects.
    if (cut >= 0) QCOMPARE(cell.textLayout->text().size() < cell.text.size(), cut == 1);

    // The whole text laid out line by line into the lines that show.
    const int lineWidth = std::max(0, cell.textRect.width() - 6);
    CellLayout whole = cell;
    auto layout = std::make_shared<QTextLayout>(cell.text, cell.textFont);
    QTextOption option(cell.alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab stops fall every 8 average character widths.
    option.setTabStopDistance(8.0 * QFontMetrics(cell.textFont).averageCharWidth());
    layout->setTextOption(option);
    layout->beginLayout();
    qsizetype processed = 0;
    qreal y = 0;
    // Lays out just as many lines as the cell shows, each below the last, and records where the
    // last one ends.
    for (int i = 0; i < cell.linesShown; ++i) {
        QTextLine line = layout->createLine();
        QVERIFY(line.isValid());
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        processed = line.textStart() + line.textLength();
        // Each line must break at the same place in both layouts.
        QCOMPARE(line.textLength(), cell.textLayout->lineAt(i).textLength());
    }
    layout->endLayout();
    whole.textLayout = layout;

    bool inkBeyond = false;
    // The cell overflows exactly when non-blank text remains after the last shown line.
    for (qsizetype i = processed; i < cell.text.size(); ++i)
        if (!cell.text.at(i).isSpace()) inkBeyond = true;
    QCOMPARE(cell.overflow, inkBeyond);
    // Both layouts must draw the very same pixels.
    QCOMPARE(f.Render(cell, QSize(width + 10, height + 10)),
             f.Render(whole, QSize(width + 10, height + 10)));
}

// ---------------------------------------------------------------- progress bars

void CellPainterTest::progressBars_data() {
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("goal");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("reached");
    QTest::addColumn<int>("fill");
    // The bar runs from Left + 3 to Right - 6: 191 pixels in a 200-pixel cell.
    QTest::newRow("half way") << 5 << 10 << true << false << 96; // 95.5 rounds to even
    QTest::newRow("a quarter") << 1 << 4 << true << false << 48; // 47.75
    // Once the goal is reached, fill is unused because the whole bar is drawn in one colour.
    QTest::newRow("reached") << 10 << 10 << true << true << 0;
    QTest::newRow("passed") << 12 << 10 << true << true << 0;
    // No goal or no words means no bar at all.
    QTest::newRow("no goal") << 5 << 0 << false << false << 0;
    QTest::newRow("no words") << 0 << 10 << false << false << 0;
}

void CellPainterTest::progressBars() {
    QFETCH(int, words);
    QFETCH(int, goal);
    QFETCH(bool, shown);
    QFETCH(bool, reached);
    QFETCH(int, fill);
    Fixture f;
    f.session.settings.VMProgressBars = true;
    f.Category(1, "Cat", {Words(words)});
    if (goal) SetWordGoal(f.session.doc, 1, 1, goal);
    const QRect rect(0, 0, 200, 38);
    const CellLayout cell = f.Layout(1, 1, rect);
    QCOMPARE(bool(cell.progress), shown);
    if (!shown) return;
    const ProgressBar& bar = *cell.progress;
    QCOMPARE(bar.reached, reached);
    // The bar is 2 pixels tall, 3 above the bottom of the 38-pixel cell, and runs from x 3 to 194.
    const int y = 38 - 3, x0 = 3, x1 = 200 - 6;
    const QImage image = f.Render(cell);
    if (reached) {
        // Reached: one magenta band over the whole length.
        QCOMPARE(bar.done, QRect(x0, y, x1 - x0, 2));
        QCOMPARE(bar.doneColor, QColor(255, 0, 255));
        QCOMPARE(Pixel(image, 100, y), QColor(255, 0, 255));
    } else {
        QCOMPARE(bar.done, QRect(x0, y, fill, 2));
        // Not reached: a blue done part, a 2-pixel gap, then the red rest up to x 194. Half way
        // gives done 96 wide, and a rest starting at 101 that is 93 wide.
        QCOMPARE(bar.rest, QRect(x0 + fill + 2, y, x1 - x0 - fill - 2, 2));
        QCOMPARE(bar.doneColor, QColor(0, 0, 255));
        QCOMPARE(bar.restColor, QColor(255, 0, 0));
        QCOMPARE(Pixel(image, x0 + fill / 2, y), QColor(0, 0, 255));
        // Sampled midway along the rest.
        QCOMPARE(Pixel(image, (x0 + fill + x1) / 2 + 1, y), QColor(255, 0, 0));
    }
    // Without the check mark there is no bar.
    f.session.settings.VMProgressBars = false;
    QVERIFY(!f.Layout(1, 1, rect).progress);
}

void CellPainterTest::headerProgressUsesCategoryTotal() {
    Fixture f;
    f.session.settings.VMProgressBars = true;
    // 3 and 2 words make a category total of 5.
    f.Category(1, "Cat", {Words(3), Words(2)});
    SetWordGoal(f.session.doc, 1, 0, 10);
    // A stale cached total does not mislead the bar.
    f.session.doc.CategoryNotes[1][0].tag = 0;
    const CellLayout cell = f.Layout(1, 0);
    QVERIFY(cell.progress);
    QCOMPARE(cell.progress->done.width(), 96); // 5 of 10 words over 191 pixels
    // The fresh total fills the empty cache.
    QCOMPARE(f.session.doc.CategoryNotes[1][0].tag, 5);
}

// ---------------------------------------------------------------- frames, printing

void CellPainterTest::frames_data() {
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("windowActive");
    QTest::addColumn<bool>("printing");
    QTest::addColumn<bool>("frame");
    QTest::addColumn<QColor>("colour");
    const QColor red(255, 0, 0), normalText = ToQColor(kNormalText);
    // Focus in the active main window gives a frame in the normal text colour. Focus in an
    // inactive window, or selection alone, gives a red frame, and printing draws none.
    QTest::newRow("focused in the active window")
        << true << true << true << false << true << normalText;
    QTest::newRow("focused in an inactive window") << true << true << false << false << true << red;
    QTest::newRow("selected only") << true << false << true << false << true << red;
    QTest::newRow("neither") << false << false << true << false << false << QColor();
    QTest::newRow("printing draws no frame") << true << true << true << true << false << QColor();
}

void CellPainterTest::frames() {
    QFETCH(bool, selected);
    QFETCH(bool, focused);
    QFETCH(bool, windowActive);
    QFETCH(bool, printing);
    QFETCH(bool, frame);
    QFETCH(QColor, colour);
    Fixture f;
    f.Category(1, "Cat", {"text"});
    f.context.mainWindowActive = windowActive;
    f.context.printMode = printing;
    CellState state;
    state.selected = selected;
    state.focused = focused;
    const CellLayout cell = f.Layout(1, 1, QRect(0, 0, 200, 19), state);
    QCOMPARE(cell.frame, frame);
    const QImage image = f.Render(cell);
    // Border in the window colour on the outer ring, frame one pixel inside.
    QCOMPARE(Pixel(image, 100, 0), kBase);
    QCOMPARE(Pixel(image, 199, 10), kBase);
    // Without a frame, those pixels show the cell's normal background.
    QCOMPARE(Pixel(image, 100, 17), frame ? colour : ToQColor(kNormalBack));
    QCOMPARE(Pixel(image, 1, 10), frame ? colour : ToQColor(kNormalBack));
}

void CellPainterTest::printModeBlanksCellsOutsideTheVisibleBlock_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("blank");
    // Visible block: columns 3-5, rows 10-19.
    QTest::newRow("inside") << 4 << 12 << false;
    QTest::newRow("last whole column") << 5 << 19 << false;
    QTest::newRow("partial column") << 6 << 12 << true;
    QTest::newRow("partial row") << 4 << 20 << true;
    // Headers and row labels are never blanked, even for partial columns and rows.
    QTest::newRow("header of a partial column") << 6 << 0 << false;
    QTest::newRow("row label of a partial row") << 0 << 20 << false;
}

void CellPainterTest::printModeBlanksCellsOutsideTheVisibleBlock() {
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(bool, blank);
    Fixture f;
    // Categories 1 to 8 each get 30 notes, so every probed cell is a real note and blanking is the
    // only reason for the empty colour.
    std::vector<std::string> notes(30, "text");
    for (int c = 1; c <= 8; ++c)
        f.Category(c, "Cat", notes);
    f.context.printMode = true;
    f.context.firstVisibleCol = 3;
    f.context.fullyVisibleCols = 3;
    f.context.firstVisibleRow = 10;
    f.context.fullyVisibleRows = 10;
    const CellLayout cell = f.Layout(col, row);
    QCOMPARE(cell.blank, blank);
    const QImage image = f.Render(cell);
    if (blank) {
        // A blanked cell takes the empty background and draws no text, and its outline reaches one
        // pixel past the rect.
        QCOMPARE(cell.background, ToQColor(kEmptyBack));
        QCOMPARE(Pixel(image, 5, 10), ToQColor(kEmptyBack)); // no text
        QCOMPARE(Pixel(image, 1, 10), kBase);
        QCOMPARE(Pixel(image, 200, 10), kBase); // the outline one pixel wider
    } else {
        // A cell kept in print mode shows the same text as on screen.
        f.context.printMode = false;
        QCOMPARE(cell.text, f.Layout(col, row).text);
    }
}

// ---------------------------------------------------------------- the cache

void CellPainterTest::changedTextIsNoticedWithoutBeingReported() {
    Fixture f;
    f.session.settings.GridCountFmt = 1;
    f.Category(1, "Cat", {"first version"});
    // Layout goes through the cache, and misses counts layouts worked out afresh.
    QCOMPARE(f.Layout(1, 1).text, QString("first version"));
    const auto misses = f.cache.misses();
    QCOMPARE(f.Layout(1, 1).text, QString("first version"));
    QCOMPARE(f.cache.misses(), misses); // a repaint reuses the facts
    // Same length, other text.
    f.session.doc.CategoryNotes[1][1].text = "other version";
    const CellLayout cell = f.Layout(1, 1);
    QCOMPARE(cell.text, QString("other version"));
    // The word count is redone as well: two words.
    QCOMPARE(cell.countBadge->text, U(" \u00b12 words "));
    // A new goal changes the badge.
    f.session.settings.VMPreferGoals = true;
    SetWordGoal(f.session.doc, 1, 1, 5);
    // 2 words against a goal of 5 give G-±3.
    QCOMPARE(f.Layout(1, 1).countBadge->text, U(" G-\u00b13 words "));
}

void CellPainterTest::headerBadgeFollowsReportedChanges() {
    Fixture f;
    f.session.settings.CatCountFmt = 2;
    f.Category(1, "Cat", {"abc", "de"});
    // "abc" and "de" make 5 characters.
    QCOMPARE(f.Layout(1, 0).countBadge->text, QString(" 5 chars "));
    f.session.doc.CategoryNotes[1][1].text = "abcdef";
    // Once InvalidateNote reports the changed note, "abcdef" and "de" give 8.
    f.cache.InvalidateNote(1, 1);
    QCOMPARE(f.Layout(1, 0).countBadge->text, QString(" 8 chars "));
    // A new note changes the entry count, which is noticed by itself.
    f.session.doc.CategoryNotes[1].push_back({"xy", 0});
    // 8 plus "xy" gives 10, with no invalidation.
    QCOMPARE(f.Layout(1, 0).countBadge->text, QString(" 10 chars "));
}

void CellPainterTest::cacheStaysWithinItsLimit() {
    Fixture f;
    // At most 50 entries, with a byte bound of 1 GiB that is too large to matter.
    f.cache.SetLimits(50, 1u << 30);
    f.Category(1, "Cat", std::vector<std::string>(200, "some text"));
    for (int r = 1; r <= 200; ++r)
        f.Layout(1, r);
    // Of 200 distinct cells laid out, 50 are kept.
    QCOMPARE(f.cache.size(), std::size_t(50));
    // A byte bound holds as well.
    f.cache.SetLimits(1000, 16u << 10);
    // A 60,000-character note is larger than the 16 KiB bound on its own.
    f.session.doc.CategoryNotes[1][1].text = std::string(60000, 'x');
    for (int r = 1; r <= 200; ++r)
        f.Layout(1, r);
    QVERIFY(f.cache.bytes() <= 16u << 10);
    // Evicting for bytes still keeps more than one entry.
    QVERIFY(f.cache.size() > 1);
}

QTEST_MAIN(CellPainterTest)
#include "cellpainter_test.moc"
