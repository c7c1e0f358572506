// The grid widget: geometry, scrolling, the current cell and the selection, keys and
// mouse, the geometry operations, the standard-width window and the colour commands.
#include "core/model/derived.h"
#include "core/model/options.h"
#include "grid/colorcommands.h"
#include "grid/notegrid.h"
#include "grid/rowbuttons.h"
#include "grid/setwidthdialog.h"
#include "qtbridge/qtconvert.h"
#include "support/scripted_port.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

using namespace tessary;

namespace {

// Holds one grid over one session; members are built in declaration order, so the port exists
// before the session that uses it, and the grid is destroyed before the session it was built from.
struct Fixture {
    test::ScriptedPort port;
    Session session{port};
    std::unique_ptr<NoteGrid> grid;

    // The view counts are set before the grid is made so the grid reads them when it is
    // constructed; the defaults give one fixed column plus categories 1 to 100, and one header row
    // plus note rows 1 to 995.
    explicit Fixture(int cols = 101, int rows = 996) {
        session.view.GridColCount = cols;
        session.view.GridRowCount = rows;
        grid = std::make_unique<NoteGrid>(session);
    }
    // Entry 0 of the list holds the bare name and entries 1 to notes hold the name with a number,
    // so Category(2, "Cat", 3) yields "Cat", "Cat 1", "Cat 2" and "Cat 3", and the category has
    // notes at rows 1 to 3 only.
    void Category(int c, const std::string& name, int notes) {
        auto& list = session.doc.CategoryNotes[c];
        list.assign(1, {name, 0});
        for (int r = 1; r <= notes; ++r)
            list.push_back({name + " " + std::to_string(r), 0});
    }
    // Shows the grid with a viewport of exactly w x h pixels.
    void ShowViewport(int w, int h) {
        // A first size and a wait for exposure let the frame and scroll bars settle, so the
        // difference measured next is the real border around the viewport.
        grid->resize(400, 300);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        // The border is added to the wanted viewport size; for example a 600 x 300 viewport inside
        // a border of 4 x 4 means resizing the widget to 604 x 304.
        const QSize extra = grid->size() - grid->viewport()->size();
        grid->resize(w + extra.width(), h + extra.height());
        QCOMPARE(grid->viewport()->size(), QSize(w, h));
    }
    // Calls paintCells straight into an image of the viewport's size, without a paint event, so
    // tests can read pixels and the paint cache counters after a known number of frames.
    QImage Paint() {
        QImage image(grid->viewport()->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        grid->paintCells(painter, image.rect());
        return image;
    }
};

// A grid position as QTest prints it.
QString Pos(int c, int r) {
    // Turning both coordinates into one string lets QCOMPARE print the whole position when a
    // comparison fails.
    return QStringLiteral("(%1,%2)").arg(c).arg(r);
}

// Counts calls, keeps the colour and custom list it was given, and returns the preset answer; left
// unset, the answer is empty, which the colour command treats as cancelled.
class RecordingChooser : public ColorChooser {
public:
    std::optional<std::int32_t> answer;
    int calls = 0;
    // Stays -1 until the chooser is first called.
    std::int32_t initial = -1;
    std::vector<std::int32_t> custom;
    std::optional<std::int32_t> ChooseColor(std::int32_t init, const std::vector<std::int32_t>& c,
                                            QWidget*) override {
        ++calls;
        initial = init;
        custom = c;
        return answer;
    }
};

// Reports Home keys and middle-button presses as consumed by returning true, and lets all other
// events through, counting every call either way.
class ConsumingInput : public NoteGridInput {
public:
    int keyCalls = 0;
    int pressCalls = 0;
    GridCell lastHit;
    bool gridKeyPress(QKeyEvent* event) override {
        ++keyCalls;
        return event->key() == Qt::Key_Home;
    }
    bool gridMousePress(QMouseEvent* event, GridCell hit) override {
        ++pressCalls;
        lastHit = hit;
        return event->button() == Qt::MiddleButton;
    }
};

// Builds and sends the event directly, so a move can carry buttons that are held down, as a drag
// needs.
void SendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(target, &event);
}

} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name that follows it.
class NoteGridTest : public QObject {
    Q_OBJECT
private slots:
    void extentsFollowTheSession();
    void cellGeometry();
    void cellAtRoundTrip_data();
    void cellAtRoundTrip();
    void visibleCountsAtTheirBoundaries();
    void scrollingKeepsTheFixedRowAndColumn();
    void currentCellMovesClampsAndReports();
    void ensureVisibleOnTheLargestGrid();
    void keys_data();
    void keys();
    void inputHandlerSeesEventsFirst();
    void mouseSelects();
    void rowHeights();
    void rowButtonCycle_data();
    void rowButtonCycle();
    void fitRowHeaderWidth();
    void fitColumnWidths_data();
    void fitColumnWidths();
    void fitColumnWidthsFillsTheGrid();
    void standardWidthWindow();
    void draggingAHeaderBorderSetsTheCategoryWidth();
    void colourCommand_data();
    void colourCommand();
    void colourCommandCancelledChangesNothing();
    void colourCommandNeedsANote();
    void colourLabelsAreOffered();
    void normalColours();
    void paintsOnlyTheCellsInView();
    void coreChangesLeaveThePaintCache();
    void paintedCellsFollowFocusAndPrintMode();
    void hiddenGridPaintsNothing();
    void paintedRegionMatchesTheWholeGrid_data();
    void paintedRegionMatchesTheWholeGrid();
};

void NoteGridTest::extentsFollowTheSession() {
    Fixture f(11, 50);
    QCOMPARE(f.grid->colCount(), 11);
    QCOMPARE(f.grid->rowCount(), 50);
    // 2000 columns are capped at 1001, and the capped count is written back to the session as
    // well.
    f.grid->setColCount(2000); // at most the 1000 categories and the fixed column
    QCOMPARE(f.grid->colCount(), 1001);
    QCOMPARE(f.session.view.GridColCount, 1001);
    // 70000 rows exceed the limit; after syncFromSession the grid shows 65536 rows.
    f.session.view.GridRowCount = 70000;
    f.session.view.GridColCount = 5;
    f.session.view.CurrentCol = 3;
    f.session.view.CurrentRow = 40;
    f.grid->syncFromSession();
    QCOMPARE(f.grid->rowCount(), 65536);
    QCOMPARE(f.grid->colCount(), 5);
    QCOMPARE(Pos(f.grid->currentCol(), f.grid->currentRow()), Pos(3, 40));
    // Shrinking the grid pulls the current cell in.
    f.grid->setColCount(3);
    QCOMPARE(f.grid->currentCol(), 2);
}

void NoteGridTest::cellGeometry() {
    Fixture f;
    f.ShowViewport(800, 400);
    // Each cell is followed by a one-pixel grid line, so with the fixed column 50 wide and
    // categories 100 wide column 1 starts at 51 and each later column 101 pixels further; rows are
    // 19 high plus a line, a stride of 20.
    f.grid->setColWidth(0, 50);
    f.grid->setCategoryWidths(100);
    QCOMPARE(f.grid->cellRect(0, 0), QRect(0, 0, 50, 19));
    QCOMPARE(f.grid->cellRect(1, 0), QRect(51, 0, 100, 19));
    QCOMPARE(f.grid->cellRect(0, 1), QRect(0, 20, 50, 19));
    // Column 3 starts at 51 + 2 * 101 = 253 and row 2 at 20 + 20 = 40.
    QCOMPARE(f.grid->cellRect(3, 2), QRect(51 + 2 * 101, 20 + 20, 100, 19));
    f.grid->setColWidth(2, 30);
    // Narrowing column 2 to 30 shifts column 3 left: 51 + 101 + 31 = 183.
    QCOMPARE(f.grid->cellRect(3, 2).x(), 51 + 101 + 31);
    f.grid->setNoteRowHeight(76);
    // Note rows become 76 high, so row 2 starts at 20 + 77 = 97, while the header row keeps 19.
    QCOMPARE(f.grid->cellRect(3, 2), QRect(51 + 101 + 31, 20 + 77, 100, 76));
    QCOMPARE(f.grid->rowHeight(0), 19);
    // Cells out of view have no rectangle.
    QVERIFY(f.grid->cellRect(60, 1).isEmpty());
    QVERIFY(f.grid->cellRect(1, 900).isEmpty());
    QVERIFY(f.grid->cellRect(101, 1).isEmpty());
}

// With the fixed column 50 wide and categories 100 wide, column 1 covers x 51 to 150 with its line
// at 151, and row 1 covers y 20 to 38 with its line at 39.
void NoteGridTest::cellAtRoundTrip_data() {
    QTest::addColumn<int>("leftCol");
    QTest::addColumn<int>("topRow");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::newRow("corner") << 1 << 1 << QPoint(5, 5) << 0 << 0;
    // x = 50 is the line after the fixed column, which belongs to column 0.
    QTest::newRow("grid line after the row header") << 1 << 1 << QPoint(50, 5) << 0 << 0;
    QTest::newRow("first header") << 1 << 1 << QPoint(51, 5) << 1 << 0;
    QTest::newRow("first note") << 1 << 1 << QPoint(51, 20) << 1 << 1;
    QTest::newRow("last pixel of a cell") << 1 << 1 << QPoint(150, 38) << 1 << 1;
    QTest::newRow("its grid lines") << 1 << 1 << QPoint(151, 39) << 1 << 1;
    QTest::newRow("next cell") << 1 << 1 << QPoint(152, 40) << 2 << 2;
    // Scrolled to column 7 and row 30, the first scrollable pixel (60, 25) is cell (7, 30).
    QTest::newRow("scrolled") << 7 << 30 << QPoint(60, 25) << 7 << 30;
    QTest::newRow("scrolled row label") << 7 << 30 << QPoint(10, 45) << 0 << 31;
    // x = 260: column 7 covers 51 to 151, column 8 152 to 252 and column 9 253 to 353.
    QTest::newRow("scrolled header") << 7 << 30 << QPoint(260, 10) << 9 << 0;
    // A point left of the viewport hits no cell, reported as (-1, -1).
    QTest::newRow("outside") << 1 << 1 << QPoint(-1, 10) << -1 << -1;
}

void NoteGridTest::cellAtRoundTrip() {
    QFETCH(int, leftCol);
    QFETCH(int, topRow);
    QFETCH(QPoint, point);
    QFETCH(int, col);
    QFETCH(int, row);
    Fixture f;
    f.ShowViewport(800, 400);
    f.grid->setColWidth(0, 50);
    f.grid->setCategoryWidths(100);
    f.grid->setLeftCol(leftCol);
    f.grid->setTopRow(topRow);
    const GridCell hit = f.grid->cellAt(point);
    QCOMPARE(Pos(hit.col, hit.row), Pos(col, row));
    // Only cells that were hit are checked against their rectangle.
    if (hit.valid()) {
        const QRect rect = f.grid->cellRect(col, row);
        // The cell's rectangle and its grid lines make up the area that hits it.
        QVERIFY(rect.adjusted(0, 0, 1, 1).contains(point));
        // The centre of the rectangle must map back to the same cell, so cellAt and cellRect
        // agree.
        QCOMPARE(f.grid->cellAt(rect.center()), hit);
    }
}

void NoteGridTest::visibleCountsAtTheirBoundaries() {
    Fixture f;
    // The viewport is 51 + 3 * 101 = 354 wide and 20 + 5 * 20 = 120 high, exactly three category
    // columns and five note rows with their lines.
    f.ShowViewport(51 + 3 * 101, 20 + 5 * 20);
    f.grid->setColWidth(0, 50);
    f.grid->setCategoryWidths(100);
    QCOMPARE(f.grid->visibleColCount(), 3);
    QCOMPARE(f.grid->visibleRowCount(), 5);
    // At width 101 three columns need 51 + 3 * 102 = 357 pixels, three more than the 354
    // available.
    f.grid->setCategoryWidths(101); // one pixel short for the third column
    QCOMPARE(f.grid->visibleColCount(), 2);
    // At height 20 five rows need 20 + 5 * 21 = 125 pixels, more than 120, leaving four.
    f.grid->setNoteRowHeight(20);
    QCOMPARE(f.grid->visibleRowCount(), 4);
    // A column wider than the grid still counts as one.
    f.grid->setCategoryWidths(5000);
    QCOMPARE(f.grid->visibleColCount(), 1);
    // Near the end only the columns that exist count.
    Fixture small(3, 4);
    small.ShowViewport(800, 400);
    QCOMPARE(small.grid->visibleColCount(), 2);
    QCOMPARE(small.grid->visibleRowCount(), 3);
}

void NoteGridTest::scrollingKeepsTheFixedRowAndColumn() {
    Fixture f;
    f.ShowViewport(51 + 3 * 101, 20 + 5 * 20);
    f.grid->setColWidth(0, 50);
    f.grid->setCategoryWidths(100);
    // The scroll bar values are the first scrollable row and column themselves, so value 10 gives
    // top row 10.
    f.grid->verticalScrollBar()->setValue(10);
    f.grid->horizontalScrollBar()->setValue(4);
    QCOMPARE(f.grid->topRow(), 10);
    QCOMPARE(f.grid->leftCol(), 4);
    // The fixed row and column stay at the top and left edge while the rest scrolls; column 4
    // follows right after the fixed column at x 51.
    QCOMPARE(f.grid->cellRect(0, 0), QRect(0, 0, 50, 19));
    QCOMPARE(f.grid->cellRect(4, 0).x(), 51);
    QCOMPARE(f.grid->cellRect(0, 10).y(), 20);
    // The last column and row can be scrolled to the far edge, not beyond.
    f.grid->setLeftCol(1000);
    QCOMPARE(f.grid->leftCol(), 100 - 3 + 1);
    f.grid->setTopRow(100000);
    QCOMPARE(f.grid->topRow(), 995 - 5 + 1);
}

void NoteGridTest::currentCellMovesClampsAndReports() {
    Fixture f;
    f.ShowViewport(600, 300);
    // The signal carries the column, the row and the reason for the move, in that order.
    QSignalSpy moved(f.grid.get(), &NoteGrid::currentCellChanged);
    f.grid->setCurrentCell(5, 7);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), 5);
    QCOMPARE(moved.at(0).at(1).toInt(), 7);
    QCOMPARE(qvariant_cast<NoteGrid::MoveReason>(moved.at(0).at(2)), NoteGrid::MoveReason::Program);
    // The session's view holds the same current cell as the grid.
    QCOMPARE(Pos(f.session.view.CurrentCol, f.session.view.CurrentRow), Pos(5, 7));
    f.grid->setCurrentCell(5, 7);
    QCOMPARE(moved.count(), 1); // no move, no report
    // The fixed row and column are never current; nor are cells past the extents.
    f.grid->setCurrentCell(0, 0);
    QCOMPARE(Pos(f.grid->currentCol(), f.grid->currentRow()), Pos(1, 1));
    f.grid->setCurrentCell(500, 5000);
    QCOMPARE(Pos(f.grid->currentCol(), f.grid->currentRow()), Pos(100, 995));
    // A stretched selection keeps its anchor.
    f.grid->setCurrentCell(2, 3);
    // False as third argument keeps the anchor at (2, 3), so the selection spans from it to (4,
    // 1), normalised to the rectangle (2, 1) to (4, 3).
    f.grid->setCurrentCell(4, 1, false);
    QCOMPARE(f.grid->selection(), QRect(QPoint(2, 1), QPoint(4, 3)));
    QVERIFY(f.grid->isSelected(3, 2));
    QVERIFY(!f.grid->isSelected(5, 2));
    // The rectangle is normalised whatever the order of its corners, and the current cell becomes
    // the second corner given, (6, 2).
    f.grid->setSelection(6, 9, 6, 2);
    QCOMPARE(f.grid->selection(), QRect(QPoint(6, 2), QPoint(6, 9)));
    QCOMPARE(Pos(f.grid->currentCol(), f.grid->currentRow()), Pos(6, 2));
}

void NoteGridTest::ensureVisibleOnTheLargestGrid() {
    // The largest grid the extents allow: 1000 categories and 65535 note rows.
    Fixture f(1001, 65536);
    f.ShowViewport(1400, 900);
    // Making the last cell current scrolls it wholly into view.
    f.grid->setCurrentCell(1000, 65535);
    const QRect rect = f.grid->cellRect(1000, 65535);
    QVERIFY(!rect.isEmpty());
    QVERIFY(f.grid->viewport()->rect().contains(rect));
    QCOMPARE(f.grid->cellAt(rect.center()), (GridCell{1000, 65535}));
    // Back to the middle: the cell comes into view from either side.
    f.grid->setCurrentCell(500, 30000);
    QVERIFY(f.grid->viewport()->rect().contains(f.grid->cellRect(500, 30000)));
    // A step of one to the right and down from the middle must not scroll the left column past
    // 500.
    f.grid->setCurrentCell(501, 30001);
    QVERIFY(f.grid->viewport()->rect().contains(f.grid->cellRect(501, 30001)));
    QVERIFY(f.grid->leftCol() <= 500);
}

// Each row gives the key, its modifiers, the starting cell, and the current cell and anchor
// expected afterwards.
void NoteGridTest::keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QPoint>("anchor");
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    QTest::newRow("down") << int(Qt::Key_Down) << none << QPoint(3, 3) << QPoint(3, 4)
                          << QPoint(3, 4);
    QTest::newRow("up") << int(Qt::Key_Up) << none << QPoint(3, 3) << QPoint(3, 2) << QPoint(3, 2);
    QTest::newRow("left") << int(Qt::Key_Left) << none << QPoint(3, 3) << QPoint(2, 3)
                          << QPoint(2, 3);
    QTest::newRow("right") << int(Qt::Key_Right) << none << QPoint(3, 3) << QPoint(4, 3)
                           << QPoint(4, 3);
    QTest::newRow("left in column 1")
        << int(Qt::Key_Left) << none << QPoint(1, 3) << QPoint(1, 3) << QPoint(1, 3);
    QTest::newRow("up in row 1") << int(Qt::Key_Up) << none << QPoint(2, 1) << QPoint(2, 1)
                                 << QPoint(2, 1);
    // With Shift the anchor stays at the start, so the selection stretches instead of moving.
    QTest::newRow("shift stretches the selection")
        << int(Qt::Key_Down) << shift << QPoint(3, 3) << QPoint(3, 4) << QPoint(3, 3);
    // Five note rows are in view, so a page moves five rows, from row 3 to row 8.
    QTest::newRow("page down") << int(Qt::Key_PageDown) << none << QPoint(2, 3) << QPoint(2, 8)
                               << QPoint(2, 8);
    QTest::newRow("page up stops at row 1")
        << int(Qt::Key_PageUp) << none << QPoint(2, 3) << QPoint(2, 1) << QPoint(2, 1);
    QTest::newRow("ctrl+home") << int(Qt::Key_Home) << ctrl << QPoint(4, 30) << QPoint(4, 1)
                               << QPoint(4, 1);
    // With 11 columns End goes to the last category, column 10, keeping the row.
    QTest::newRow("end") << int(Qt::Key_End) << none << QPoint(4, 30) << QPoint(10, 30)
                         << QPoint(10, 30);
}

void NoteGridTest::keys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QPoint, start);
    QFETCH(QPoint, current);
    QFETCH(QPoint, anchor);
    // Eleven columns and 100 rows, seen through a viewport of three columns and five rows.
    Fixture f(11, 100);
    f.ShowViewport(51 + 3 * 101, 20 + 5 * 20);
    f.grid->setColWidth(0, 50);
    f.grid->setCategoryWidths(100);
    f.grid->setCurrentCell(start.x(), start.y());
    // The spy is made after the starting move, so it counts only the move the key makes.
    QSignalSpy moved(f.grid.get(), &NoteGrid::currentCellChanged);
    QTest::keyClick(f.grid.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(Pos(f.grid->currentCol(), f.grid->currentRow()), Pos(current.x(), current.y()));
    QCOMPARE(Pos(f.grid->anchor().col, f.grid->anchor().row), Pos(anchor.x(), anchor.y()));
    // A key that leaves the current cell in place reports nothing.
    QCOMPARE(moved.count(), current == start ? 0 : 1);
    if (moved.count())
        QCOMPARE(qvariant_cast<NoteGrid::MoveReason>(moved.at(0).at(2)),
                 NoteGrid::MoveReason::Keyboard);
    // After any key the current cell lies wholly inside the viewport.
    QVERIFY(f.grid->viewport()->rect().contains(f.grid->cellRect(current.x(), current.y())));
}

void NoteGridTest::inputHandlerSeesEventsFirst() {
    Fixture f(11, 100);
    f.ShowViewport(600, 300);
    f.grid->setColWidth(0, 50);
    f.grid->setCategoryWidths(100);
    ConsumingInput input;
    f.grid->setInput(&input);
    f.grid->setCurrentCell(3, 5);
    QTest::keyClick(f.grid.get(), Qt::Key_Home); // consumed by the handler
    QCOMPARE(Pos(f.grid->currentCol(), f.grid->currentRow()), Pos(3, 5));
    QTest::keyClick(f.grid.get(), Qt::Key_Down); // passed on
    QCOMPARE(Pos(f.grid->currentCol(), f.grid->currentRow()), Pos(3, 6));
    // The handler is asked about every key, consumed or passed on.
    QCOMPARE(input.keyCalls, 2);
    const QPoint at = f.grid->cellRect(2, 2).center();
    // The middle button is consumed, but the handler still receives the cell under the pointer,
    // and the current cell stays at (3, 6).
    QTest::mouseClick(f.grid->viewport(), Qt::MiddleButton, Qt::NoModifier, at);
    QCOMPARE(input.lastHit, (GridCell{2, 2}));
    QCOMPARE(Pos(f.grid->currentCol(), f.grid->currentRow()), Pos(3, 6));
    // The left button is passed on, so the grid moves the current cell itself.
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(Pos(f.grid->currentCol(), f.grid->currentRow()), Pos(2, 2));
}

void NoteGridTest::mouseSelects() {
    Fixture f(11, 100);
    f.ShowViewport(600, 300);
    f.grid->setColWidth(0, 50);
    f.grid->setCategoryWidths(100);
    QWidget* vp = f.grid->viewport();
    // Aims at the centre of a cell's rectangle so hits never land on a grid line.
    auto at = [&](int c, int r) { return f.grid->cellRect(c, r).center(); };
    QSignalSpy moved(f.grid.get(), &NoteGrid::currentCellChanged);

    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, at(3, 4));
    QCOMPARE(Pos(f.grid->currentCol(), f.grid->currentRow()), Pos(3, 4));
    QCOMPARE(qvariant_cast<NoteGrid::MoveReason>(moved.last().at(2)), NoteGrid::MoveReason::Mouse);
    // A plain click selects just the clicked cell, a one-by-one rectangle.
    QCOMPARE(f.grid->selection(), QRect(3, 4, 1, 1));

    // Dragging stretches the selection from the pressed cell.
    SendMouse(vp, QEvent::MouseButtonPress, at(1, 2), Qt::LeftButton, Qt::LeftButton);
    SendMouse(vp, QEvent::MouseMove, at(2, 3), Qt::NoButton, Qt::LeftButton);
    SendMouse(vp, QEvent::MouseMove, at(4, 5), Qt::NoButton, Qt::LeftButton);
    SendMouse(vp, QEvent::MouseButtonRelease, at(4, 5), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(f.grid->selection(), QRect(QPoint(1, 2), QPoint(4, 5)));
    // Moving without the button changes nothing.
    SendMouse(vp, QEvent::MouseMove, at(2, 2), Qt::NoButton, Qt::NoButton);
    QCOMPARE(f.grid->selection(), QRect(QPoint(1, 2), QPoint(4, 5)));

    // Shift+click stretches from the anchor.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, at(2, 7));
    QCOMPARE(f.grid->selection(), QRect(QPoint(1, 2), QPoint(2, 7)));

    // The right button, the header row and the row labels move nothing by themselves.
    QTest::mouseClick(vp, Qt::RightButton, Qt::NoModifier, at(3, 3));
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, at(3, 0));
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, at(0, 3));
    QCOMPARE(Pos(f.grid->currentCol(), f.grid->currentRow()), Pos(2, 7));
}

void NoteGridTest::rowHeights() {
    Fixture f;
    // The factor scales the base note row height of 19: factor 4 gives 76 for every note row,
    // while the header row keeps 19.
    QVERIFY(f.grid->ApplyRowHeights(4, 1000));
    QCOMPARE(f.grid->rowHeight(1), 76);
    QCOMPARE(f.grid->rowHeight(995), 76);
    QCOMPARE(f.grid->rowHeight(0), 19);
    // Factor 16 gives 304, more than the 300 passed, so the call returns false and the heights
    // stay at 76.
    QVERIFY(!f.grid->ApplyRowHeights(16, 300)); // 304 rows would not fit
    QCOMPARE(f.grid->rowHeight(1), 76);
    QVERIFY(f.grid->ApplyRowHeights(16, 304));
    QCOMPARE(f.grid->rowHeight(1), 304);
    // A grid starts with the configured factor.
    f.session.settings.RowHeightFactor = 4;
    NoteGrid other(f.session);
    QCOMPARE(other.rowHeight(1), 76);
}

// Each row gives the starting factor, the clicks, and the factor and button states expected;
// factors step between 1, 4 and 16, shrink is off at 1 and grow is off at 16.
void NoteGridTest::rowButtonCycle_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("clicks"); // G grow, S shrink, R reset
    QTest::addColumn<int>("factor");
    QTest::addColumn<bool>("shrink");
    QTest::addColumn<bool>("grow");
    QTest::newRow("grow once") << 1 << "G" << 4 << true << true;
    QTest::newRow("grow twice") << 1 << "GG" << 16 << true << false;
    QTest::newRow("grow at the top") << 1 << "GGG" << 16 << true << false;
    QTest::newRow("shrink once") << 16 << "S" << 4 << true << true;
    QTest::newRow("shrink twice") << 16 << "SS" << 1 << false << true;
    QTest::newRow("shrink at the bottom") << 1 << "S" << 1 << false << true;
    // A configured factor off those steps still moves in the direction clicked: 10 shrinks to 2
    // and 5 grows to 16.
    QTest::newRow("configured 10 shrinks to 2") << 10 << "S" << 2 << true << true;
    QTest::newRow("configured 5 grows to 16") << 5 << "G" << 16 << true << false;
    QTest::newRow("reset") << 16 << "R" << 1 << false << true;
    QTest::newRow("states at start") << 4 << "" << 4 << true << true;
}

void NoteGridTest::rowButtonCycle() {
    QFETCH(int, start);
    QFETCH(QString, clicks);
    QFETCH(int, factor);
    QFETCH(bool, shrink);
    QFETCH(bool, grow);
    RowButtons b = RowButtonsFor(start);
    for (QChar click : clicks)
        b = click == 'G' ? RowGrow(b) : click == 'S' ? RowShrink(b) : RowReset(b);
    QCOMPARE(b, (RowButtons{factor, shrink, grow}));
}

void NoteGridTest::fitRowHeaderWidth() {
    Fixture f(11, 995);
    const QFontMetrics metrics(f.grid->font());
    f.grid->FitRowHeaderWidth();
    // Without row labels the width is the width of the largest row number, 995, plus 8 pixels.
    QCOMPARE(f.grid->colWidth(0), metrics.horizontalAdvance("995") + 8);
    // The 995th label, for row 995, is the widest; the width then holds the label, a colon and the
    // row number.
    f.session.doc.RowLabels.assign(994, "x");
    f.session.doc.RowLabels.push_back("Chapter one");
    f.grid->FitRowHeaderWidth();
    const int width = f.grid->colWidth(0);
    QCOMPARE(width,
             metrics.horizontalAdvance("Chapter one:") + metrics.horizontalAdvance("995") + 8);
    // The widest label shows whole with its row number: "Chapter one:995" on one line.
    const CellLayout last = LayoutCell(f.session, f.grid->paintCache(), f.grid->paintContext(), 0,
                                       995, QRect(0, 0, width, 19), {});
    QCOMPARE(last.text, QString("Chapter one:995"));
    QVERIFY(!last.overflow);
    // Never wider than a category column.
    f.grid->setColWidth(1, 40);
    f.grid->FitRowHeaderWidth();
    QCOMPARE(f.grid->colWidth(0), 40);
}

// Each row gives the preferred width, the room the category columns share and the width expected;
// every column takes its width plus a line.
void NoteGridTest::fitColumnWidths_data() {
    QTest::addColumn<int>("preferred");
    QTest::addColumn<int>("room"); // viewport width - row header - its line
    QTest::addColumn<int>("width");
    // Worked by hand: Slack(x) = (room - (x + 1) * n) div n with n = room div (x + 1).
    QTest::newRow("shrunk: 5 x 200 fill 1000") << 200 << 1000 << 199;
    // Room 1100 holds six columns of 182 plus a line: 6 * 183 = 1098, leaving 2 pixels.
    QTest::newRow("shrunk: 6 x 183") << 200 << 1100 << 182;
    QTest::newRow("as preferred plus slack") << 200 << 1206 << 200;
    // Room 850 holds four columns of 211 plus a line: 4 * 212 = 848, leaving 2 pixels.
    QTest::newRow("stretched by the slack of p") << 200 << 850 << 211;
    // Room 300 holds a single column, which widens to 299 plus its line.
    QTest::newRow("widened: one column") << 200 << 300 << 299;
    QTest::newRow("preferred 250") << 250 << 1000 << 249;
    // Preferred width 0 gives the same result as 200.
    QTest::newRow("no preference means 200") << 0 << 1000 << 199;
}

void NoteGridTest::fitColumnWidths() {
    QFETCH(int, preferred);
    QFETCH(int, room);
    QFETCH(int, width);
    Fixture f;
    f.session.settings.NoteGridPrefColWidth = preferred;
    // The fixed column is fitted first, so the room left is exactly what the row says.
    f.grid->FitRowHeaderWidth();
    const int header = f.grid->colWidth(0);
    f.ShowViewport(header + 1 + room, 300);
    // FitColumnWidths returns the width it gave; every category column gets it, and the fixed
    // column is left as it was.
    QCOMPARE(f.grid->FitColumnWidths(), width);
    QCOMPARE(f.grid->colWidth(0), header);
    for (int c : {1, 2, 50, 100})
        QCOMPARE(f.grid->colWidth(c), width);
}

void NoteGridTest::fitColumnWidthsFillsTheGrid() {
    // With preferred width 200 the columns stay within 175 and 225 plus their share of
    // the room left, and the columns in view fill the grid to less than a pixel each.
    Fixture f;
    f.ShowViewport(400, 300);
    for (int w = 260; w < 2600; w += 37) {
        // Keeps the frame around the viewport while changing the viewport to w pixels.
        f.grid->resize(w + f.grid->width() - f.grid->viewport()->width(), f.grid->height());
        const int width = f.grid->FitColumnWidths();
        const int n = f.grid->visibleColCount();
        const int room = f.grid->viewport()->width() - f.grid->colWidth(0) - 1;
        // The pixels left over once the n columns in view and their lines are placed; fewer than n
        // means no column more could be widened by one.
        const int left = room - n * (width + 1);
        QVERIFY2(left >= 0 && left < n, qPrintable(QStringLiteral("%1: %2").arg(w).arg(width)));
        QVERIFY2(width >= 175 && width - left / n <= 225 + room / n,
                 qPrintable(QString::number(width)));
    }
}

void NoteGridTest::standardWidthWindow() {
    Fixture f;
    f.ShowViewport(1000, 300);
    // Builds the window for the grid; the window reads and writes the session through it.
    TSCW window(*f.grid);
    QCOMPARE(window.objectName(), QString("SCW"));
    QCOMPARE(window.windowTitle(), QString("Set Standard Width"));
    QCOMPARE(window.PCW()->minimum(), 60);
    QCOMPARE(window.PCW()->maximum(), 600);
    QCOMPARE(window.PCW()->pageStep(), 10);
    QCOMPARE(window.PCW()->singleStep(), 10);
    window.show();
    // The track bar shows 200 while the preference is still 0, without writing the setting.
    QCOMPARE(window.PCW()->value(), 200);
    QCOMPARE(window.Label1()->text(), QString("200"));
    QCOMPARE(f.session.settings.NoteGridPrefColWidth, 0); // showing changes nothing
    // Moving the track bar writes the preference, updates the label and refits the category
    // columns.
    window.PCW()->setValue(300);
    QCOMPARE(f.session.settings.NoteGridPrefColWidth, 300);
    QCOMPARE(window.Label1()->text(), QString("300"));
    const int width = f.grid->colWidth(1);
    QVERIFY2(width >= 275 && width <= 400, qPrintable(QString::number(width)));
    window.hide();
    // Showing the window again reloads the current preference into the track bar.
    f.session.settings.NoteGridPrefColWidth = 450;
    window.show();
    QCOMPARE(window.PCW()->value(), 450);
}

void NoteGridTest::draggingAHeaderBorderSetsTheCategoryWidth() {
    Fixture f;
    f.ShowViewport(1000, 300);
    TSCW window(*f.grid);
    window.show();
    QWidget* vp = f.grid->viewport();
    f.grid->setCurrentCell(3, 4);
    f.grid->FitColumnWidths();
    const QRect header = f.grid->cellRect(1, 0);
    // The border pixel is the grid line right after the header of column 1.
    const QPoint border(header.right() + 1, header.center().y());
    // headerBorderAt returns the column whose right border is at the point, or 0 inside a header
    // or on a note row.
    QCOMPARE(f.grid->headerBorderAt(border), 1);
    QCOMPARE(f.grid->headerBorderAt(header.center()), 0);
    QCOMPARE(f.grid->headerBorderAt(QPoint(border.x(), f.grid->cellRect(1, 1).center().y())), 0);

    // Pressed on the border, the drag sets the standard width: every category follows,
    // and nothing is selected.
    SendMouse(vp, QEvent::MouseButtonPress, border, Qt::LeftButton, Qt::LeftButton);
    // The drag ends 320 pixels right of the header's left edge, and that distance becomes the
    // preferred width.
    const QPoint to(header.left() + 320, border.y());
    SendMouse(vp, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendMouse(vp, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(f.session.settings.NoteGridPrefColWidth, 320);
    const int width = f.grid->colWidth(1);
    // The columns are refitted around the new preference, so they land near 320 rather than on it,
    // all with the same width.
    QVERIFY2(width >= 295 && width <= 420, qPrintable(QString::number(width)));
    for (int c : {2, 3, 50})
        QCOMPARE(f.grid->colWidth(c), width);
    QCOMPARE(Pos(f.grid->currentCol(), f.grid->currentRow()), Pos(3, 4));
    QCOMPARE(window.PCW()->value(), 320);
    QCOMPARE(window.Label1()->text(), QString("320"));

    // The width stays within what the window's track bar offers.
    const QPoint narrow(f.grid->cellRect(1, 0).right() + 1, border.y());
    SendMouse(vp, QEvent::MouseButtonPress, narrow, Qt::LeftButton, Qt::LeftButton);
    SendMouse(vp, QEvent::MouseMove, QPoint(header.left() + 5, border.y()), Qt::NoButton,
              Qt::LeftButton);
    SendMouse(vp, QEvent::MouseButtonRelease, QPoint(header.left() + 5, border.y()), Qt::LeftButton,
              Qt::NoButton);
    // A drag to 5 pixels is held at 60, the track bar's minimum.
    QCOMPARE(f.session.settings.NoteGridPrefColWidth, 60);

    // A press inside the header is no drag.
    const int before = f.session.settings.NoteGridPrefColWidth;
    const QPoint inside = f.grid->cellRect(2, 0).center();
    SendMouse(vp, QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton);
    SendMouse(vp, QEvent::MouseMove, inside + QPoint(90, 0), Qt::NoButton, Qt::LeftButton);
    SendMouse(vp, QEvent::MouseButtonRelease, inside + QPoint(90, 0), Qt::LeftButton, Qt::NoButton);
    // A press that starts inside a header sets no width, whatever the drag after it.
    QCOMPARE(f.session.settings.NoteGridPrefColWidth, before);
}

// Each row gives the note's option line, whether the text colour or the background is chosen, the
// colour the chooser must start from, and the line after the chooser answers 255.
void NoteGridTest::colourCommand_data() {
    QTest::addColumn<QString>("options");
    QTest::addColumn<bool>("text");
    QTest::addColumn<int>("initial");
    QTest::addColumn<QString>("result");
    // Normal colours of the fixture: text 0x000010, background 0xF0F0F0 (15790320).
    QTest::newRow("text of a note without own colours")
        << "[B][Class]02" << true << 16 << "[B][Class]02[FG]255[BG]15790320";
    QTest::newRow("background of a note without own colours")
        << "[S]" << false << 15790320 << "[S][FG]16[BG]255";
    // An [FG] equal to its [BG] is treated as no colours, so the chooser starts from the normal
    // colour 16 rather than 7, and the old block is dropped.
    QTest::newRow("equal colours count as none")
        << "[FG]7[BG]7[B]" << true << 16 << "[B][FG]255[BG]15790320";
    // Own colours are taken out of the line and written back at its end with only the chosen part
    // replaced.
    QTest::newRow("own colours move to the end") << "[FG]1[BG]2[B][WordGoal]0000000010" << false
                                                 << 2 << "[B][WordGoal]0000000010[FG]1[BG]255";
    QTest::newRow("own text colour replaced") << "[FG]1[BG]2" << true << 1 << "[FG]255[BG]2";
}

void NoteGridTest::colourCommand() {
    QFETCH(QString, options);
    QFETCH(bool, text);
    QFETCH(int, initial);
    QFETCH(QString, result);
    Fixture f(11, 100);
    f.session.settings.NormalText = 16;
    f.session.settings.NormalBackground = 15790320;
    f.Category(2, "Cat", 3);
    // Note 3 of category 2 is the cell whose option line is edited.
    OptionLine(f.session.doc, 2, 3) = options.toStdString();
    f.grid->setCurrentCell(2, 3);
    RecordingChooser chooser;
    chooser.answer = 255;
    QVERIFY(
        SetBackgroundColorClick(*f.grid, text ? ColorItem::Text : ColorItem::Background, chooser));
    QCOMPARE(chooser.calls, 1);
    QCOMPARE(chooser.initial, initial);
    QCOMPARE(QString::fromStdString(OptionLine(f.session.doc, 2, 3)), result);
    // A colour written to the line marks the document changed.
    QVERIFY(f.session.doc.DocumentChanged);
    // Once more: still exactly one colour block, at the end.
    chooser.answer = 65280;
    QVERIFY(SetBackgroundColorClick(*f.grid, ColorItem::Background, chooser));
    const QString line = QString::fromStdString(OptionLine(f.session.doc, 2, 3));
    QCOMPARE(line.count("[FG]"), 1);
    QCOMPARE(line.count("[BG]"), 1);
    QVERIFY(line.endsWith("[BG]65280"));
}

void NoteGridTest::colourCommandCancelledChangesNothing() {
    Fixture f(11, 100);
    f.Category(2, "Cat", 3);
    OptionLine(f.session.doc, 2, 1) = "[B]";
    f.grid->setCurrentCell(2, 1);
    // The answer is left unset, so the chooser reports cancelled.
    RecordingChooser chooser; // answers "cancelled"
    QVERIFY(!SetBackgroundColorClick(*f.grid, ColorItem::Background, chooser));
    QCOMPARE(chooser.calls, 1);
    QCOMPARE(OptionLine(f.session.doc, 2, 1), std::string("[B]"));
    QVERIFY(!f.session.doc.DocumentChanged);
}

void NoteGridTest::colourCommandNeedsANote() {
    Fixture f(11, 100);
    f.Category(2, "Cat", 3);
    RecordingChooser chooser;
    chooser.answer = 255;
    // Row 4 and row 50 lie past category 2's three notes, and category 5 has no notes, so none of
    // these cells holds a note.
    for (QPoint cell : {QPoint(2, 4), QPoint(2, 50), QPoint(5, 1)}) {
        f.grid->setCurrentCell(cell.x(), cell.y());
        QVERIFY(!SetBackgroundColorClick(*f.grid, ColorItem::Text, chooser));
    }
    // The chooser is never opened for a cell without a note.
    QCOMPARE(chooser.calls, 0);
    QVERIFY(!f.session.doc.DocumentChanged);
    // No option line is created for category 5.
    QCOMPARE(f.session.doc.OptionLines[5].size(), std::size_t(0));
}

void NoteGridTest::colourLabelsAreOffered() {
    Fixture f(11, 100);
    Settings& s = f.session.settings;
    s.NormalBackground = 1, s.SelectedBackground = 2, s.ActiveBackground = 3;
    s.BookmarkBackground = 4, s.NormalText = 5, s.SelectedText = 6, s.ActiveText = 7;
    s.BookmarkText = 8;
    f.Category(1, "Cat", 2);
    OptionLine(f.session.doc, 1, 2) = "[FG]100[BG]200";
    RecordingChooser chooser;
    f.grid->setCurrentCell(1, 1);
    SetBackgroundColorClick(*f.grid, ColorItem::Text, chooser);
    // The eight custom colours come from the settings: the four backgrounds, then the four text
    // colours.
    QCOMPARE(chooser.custom, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // A note with own colours offers them as well, background first.
    f.grid->setCurrentCell(1, 2);
    SetBackgroundColorClick(*f.grid, ColorItem::Text, chooser);
    // The note's own colours follow the eight, background 200 before text 100.
    QCOMPARE(chooser.custom, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 200, 100}));
    // The editorial colours window can supply the labels.
    struct : ColorLabelSource {
        std::vector<std::int32_t> ColorLabels(const Session&) const override {
            return std::vector<std::int32_t>(8, 42);
        }
    } labels;
    SetColorLabelSource(&labels);
    SetBackgroundColorClick(*f.grid, ColorItem::Text, chooser);
    QCOMPARE(chooser.custom, (std::vector<std::int32_t>{42, 42, 42, 42, 42, 42, 42, 42, 200, 100}));
    // Clears the source before the local object it points to goes out of scope.
    SetColorLabelSource(nullptr);
}

void NoteGridTest::normalColours() {
    Fixture f(11, 100);
    f.Category(2, "Cat", 3);
    OptionLine(f.session.doc, 2, 2) = "[FG]1[BG]2[B]";
    f.grid->setCurrentCell(2, 2);
    QVERIFY(NormalColorsClick(*f.grid));
    // The own colours are replaced by an [FG]0[BG]0 block moved to the end of the line.
    QCOMPARE(OptionLine(f.session.doc, 2, 2), std::string("[B][FG]0[BG]0"));
    QVERIFY(f.session.doc.DocumentChanged);
    QCOMPARE(GetNoteColors(f.session.doc, 2, 2).text, 0);
    // A cell without a note keeps its (absent) option line.
    f.session.doc.DocumentChanged = false;
    // Row 9 lies past category 2's three notes.
    f.grid->setCurrentCell(2, 9);
    QVERIFY(!NormalColorsClick(*f.grid));
    QVERIFY(!f.session.doc.DocumentChanged);
    // The option lines of category 2 do not grow to reach row 9.
    QCOMPARE(f.session.doc.OptionLines[2].size(), std::size_t(3));
}

void NoteGridTest::paintsOnlyTheCellsInView() {
    Fixture f(1001, 65536);
    // A thousand categories of 300 notes each, so deriving every cell would cost far more than one
    // screen.
    for (int c = 1; c <= 1000; ++c)
        f.Category(c, "Category " + std::to_string(c), 300);
    f.ShowViewport(1400, 900);
    f.grid->FitColumnWidths();
    // Two extra columns and rows allow for partly shown cells and for the fixed row and column.
    const int shown = (f.grid->visibleColCount() + 2) * (f.grid->visibleRowCount() + 2);
    f.Paint();
    // misses counts the cells derived afresh rather than taken from the cache.
    const auto first = f.grid->paintCache().misses();
    QVERIFY2(first <= std::uint64_t(shown), qPrintable(QString::number(first)));
    // A second frame derives nothing afresh.
    f.Paint();
    QCOMPARE(f.grid->paintCache().misses(), first);
    // Far away in the document a frame costs the same.
    f.grid->setCurrentCell(900, 250);
    f.Paint();
    QVERIFY(f.grid->paintCache().misses() - first <= std::uint64_t(shown));
}

void NoteGridTest::coreChangesLeaveThePaintCache() {
    Fixture f(4, 20);
    for (int c = 1; c <= 3; ++c)
        f.Category(c, "Cat", 10);
    f.ShowViewport(600, 400);
    f.Paint();
    const std::size_t cached = f.grid->paintCache().size();
    QVERIFY(cached > 0);
    // A change reported through the core's one entry point reaches the grid.
    NoteChanged(f.session, 2, 3);
    QCOMPARE(f.grid->paintCache().size(), cached - 1);
    f.Paint();
    QCOMPARE(f.grid->paintCache().size(), cached);
    // DocumentReplaced empties the cache.
    DocumentReplaced(f.session);
    QCOMPARE(f.grid->paintCache().size(), std::size_t(0));
}

void NoteGridTest::paintedCellsFollowFocusAndPrintMode() {
    Fixture f(11, 100);
    for (int c = 1; c <= 10; ++c)
        f.Category(c, "Cat", 60);
    Settings& s = f.session.settings;
    // Colours are stored with red in the low byte, so 0x0000FF paints red and 0xFF0000 blue.
    s.ActiveBackground = 0x0000FF;            // red
    s.NormalBackground = 0x00FF00;            // green
    f.session.doc.EmptyBackground = 0xFF0000; // blue
    // The viewport holds three columns and five rows wholly, with column 4 and row 6 partly shown.
    f.ShowViewport(51 + 3 * 101 + 50, 20 + 5 * 20 + 10);
    f.grid->setColWidth(0, 50);
    f.grid->setCategoryWidths(100);
    f.grid->setCurrentCell(2, 2);
    auto probe = [&](int c, int r) {
        // Clips the cell to the viewport and samples a pixel 8 left and 4 above its bottom-right
        // corner, so a partly shown cell is sampled inside the part in view.
        const QRect rect = f.grid->cellRect(c, r) & f.grid->viewport()->rect();
        return QColor(f.Paint().pixel(rect.right() - 8, rect.bottom() - 4));
    };
    f.grid->activateWindow();
    f.grid->setFocus();
    // Focus arrives only after the window is activated, so the test waits for it.
    QVERIFY(QTest::qWaitFor([&] { return f.grid->hasFocus(); }));
    // With focus the current cell takes the active background; its neighbour keeps the normal one.
    QCOMPARE(probe(2, 2), QColor(255, 0, 0));
    QCOMPARE(probe(3, 2), QColor(0, 255, 0));
    f.grid->clearFocus();
    QCOMPARE(probe(2, 2), QColor(0, 255, 0)); // not focused: no active colours
    f.grid->setFocus();
    // Printing keeps the cells shown whole and blanks the partly shown ones.
    f.grid->setPrintMode(true);
    QCOMPARE(probe(3, 5), QColor(0, 255, 0));
    QCOMPARE(probe(4, 2), QColor(0, 0, 255));
    QCOMPARE(probe(2, 6), QColor(0, 0, 255));
    f.grid->setPrintMode(false);
    QCOMPARE(probe(4, 2), QColor(0, 255, 0));
}

void NoteGridTest::hiddenGridPaintsNothing() {
    Fixture f(11, 100);
    f.Category(1, "Cat", 5);
    f.ShowViewport(500, 300);
    // paintCells is called on a hidden grid, so the green fill shows whether anything was drawn.
    f.grid->hide();
    QImage image(f.grid->viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::green);
    QPainter painter(&image);
    f.grid->paintCells(painter, image.rect());
    painter.end();
    QCOMPARE(QColor(image.pixel(100, 30)), QColor(Qt::green));
    // The hidden paint records one debug message in the document.
    QCOMPARE(f.session.doc.DebugMessages, (StringList{"don`t remove the exit from drawcell"}));
    f.grid->show();
    f.Paint();
    // Painting once shown records no further message.
    QCOMPARE(f.session.doc.DebugMessages.size(), std::size_t(1));
}

// Grid lines take the line colour and the area past the grid the window colour, whether
// the whole grid is painted or only a part of it.
void NoteGridTest::paintedRegionMatchesTheWholeGrid_data() {
    QTest::addColumn<QRect>("region");
    QTest::newRow("whole viewport") << QRect(0, 0, 500, 300);
    QTest::newRow("across cells and lines") << QRect(37, 11, 181, 97);
    QTest::newRow("one grid line") << QRect(0, 20, 500, 1);
    QTest::newRow("past the last column") << QRect(420, 0, 80, 300);
    QTest::newRow("below the last row") << QRect(0, 250, 500, 50);
    QTest::newRow("corner of the grid") << QRect(300, 100, 200, 200);
}

void NoteGridTest::paintedRegionMatchesTheWholeGrid() {
    QFETCH(QRect, region);
    // Three categories of 6, 3 and 7 notes in a small grid, so parts of the viewport lie past the
    // last column and below the last row.
    Fixture f(4, 8);
    f.Category(1, "Cat", 6);
    f.Category(2, "Dog", 3);
    f.Category(3, "Owl", 7);
    f.ShowViewport(500, 300);
    const QImage whole = f.Paint();
    QImage part(whole.size(), QImage::Format_RGB32);
    // Pixels the partial paint does not touch stay green and differ from the whole frame.
    part.fill(Qt::green);
    {
        QPainter painter(&part);
        f.grid->paintCells(painter, region);
    }
    // Every pixel inside the region must match the whole frame.
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (part.pixel(x, y) != whole.pixel(x, y))
                QFAIL(qPrintable(QString("pixel (%1,%2) differs").arg(x).arg(y)));

    // Grid lines use the palette's Mid colour and the area past the grid its Base colour.
    const QRgb line = f.grid->palette().color(QPalette::Mid).rgb();
    const QRgb window = f.grid->palette().color(QPalette::Base).rgb();
    const QRect first = f.grid->cellRect(1, 1);
    // The line right of and below cell (1, 1), and the window past the grid.
    QCOMPARE(whole.pixel(first.x() + first.width(), first.y() + 2), line);
    QCOMPARE(whole.pixel(first.x() + 2, first.y() + first.height()), line);
    // The bottom-right pixel of the viewport lies past the grid.
    QCOMPARE(whole.pixel(499, 299), window);
}

// Creates the application and runs every test slot; the moc include is needed because the Q_OBJECT
// class is defined in this file.
QTEST_MAIN(NoteGridTest)
#include "notegrid_test.moc"
