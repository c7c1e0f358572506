/*
 * Draws and drives a scrolling grid of category columns and note rows on a QAbstractScrollArea,
 * scrolled by whole columns and rows instead of pixels. Column 0 and row 0 are fixed and stay in
 * view; leftCol_ and topRow_ name the first scrolled column and row and are read back from the
 * scroll bar values. Column positions come from a lazily rebuilt prefix-sum array, colStart_,
 * which width changes invalidate and which hit testing, scrolling and painting search with binary
 * searches. The current cell and the extents are mirrored into session_.view as they change, and
 * cells are painted by LayoutCell and DrawCell with the grid's paint cache. Key and mouse events
 * go to input_ first when one is set.
 */
#include "grid/notegrid.h"

#include "qtbridge/qtconvert.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace tessary {

NoteGrid::NoteGrid(Session& session, QWidget* parent)
    : QAbstractScrollArea(parent), session_(session) {
    setObjectName(QStringLiteral("NoteGrid"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    // The desktop's interface font at the grid's small size (11 pixels to the em),
    // which a 19-pixel row holds with its 3-pixel top margin.
    QFont gridFont = QApplication::font();
    gridFont.setPixelSize(11);
    setFont(gridFont);
    // rowCount_ and colWidths_ are seeded with one entry so that setColCount and setRowCount grow
    // them from a known size. The row height factor is held to 1..16, and the stored current cell
    // is clamped to the body cells and written back to the session view.
    rowCount_ = 1;
    colWidths_.assign(1, kDefaultColWidth);
    setColCount(session_.view.GridColCount);
    setRowCount(session_.view.GridRowCount);
    setNoteRowHeight(kDefaultRowHeight * std::clamp(session_.settings.RowHeightFactor, 1, 16));
    curCol_ = anchorCol_ = std::clamp(session_.view.CurrentCol, 1, std::max(1, colCount() - 1));
    curRow_ = anchorRow_ = std::clamp(session_.view.CurrentRow, 1, std::max(1, rowCount() - 1));
    session_.view.CurrentCol = curCol_;
    session_.view.CurrentRow = curRow_;
}

NoteGrid::~NoteGrid() = default;

// ---------------------------------------------------------------- extents and geometry

void NoteGrid::setColCount(int count) {
    // The count includes the fixed column 0, so at most kMaxCategories categories. The clamped
    // value is stored even when nothing else changes.
    count = std::clamp(count, 1, kMaxCategories + 1);
    session_.view.GridColCount = count;
    if (count == colCount()) return;
    // Added columns take the current category width. The current and anchor columns stay within
    // 1..count-1, or become 1 when only the fixed column remains.
    colWidths_.resize(static_cast<std::size_t>(count), standardWidth_);
    colStartValid_ = false;
    curCol_ = std::clamp(curCol_, 1, std::max(1, count - 1));
    anchorCol_ = std::clamp(anchorCol_, 1, std::max(1, count - 1));
    session_.view.CurrentCol = curCol_;
    updateScrollBars();
    adjustCacheLimits();
    viewport()->update();
}

void NoteGrid::setRowCount(int count) {
    count = std::clamp(count, 1, kMaxRows + 1);
    session_.view.GridRowCount = count;
    if (count == rowCount_) return;
    rowCount_ = count;
    // As with columns, the current and anchor rows stay within the body rows, or become 1 when
    // only the fixed row remains.
    curRow_ = std::clamp(curRow_, 1, std::max(1, count - 1));
    anchorRow_ = std::clamp(anchorRow_, 1, std::max(1, count - 1));
    session_.view.CurrentRow = curRow_;
    updateScrollBars();
    viewport()->update();
}

void NoteGrid::syncFromSession() {
    // The wanted cell is read first because setColCount and setRowCount may overwrite the session
    // values when they clamp; setCurrentCell then clamps it to the new extents.
    const int c = session_.view.CurrentCol, r = session_.view.CurrentRow;
    setColCount(session_.view.GridColCount);
    setRowCount(session_.view.GridRowCount);
    if (c != curCol_ || r != curRow_) setCurrentCell(c, r);
    session_.view.CurrentCol = curCol_;
    session_.view.CurrentRow = curRow_;
    viewport()->update();
}

int NoteGrid::colWidth(int c) const {
    if (c < 0 || c >= colCount()) return 0;
    return colWidths_[static_cast<std::size_t>(c)];
}

void NoteGrid::setColWidth(int c, int width) {
    if (c < 0 || c >= colCount()) return;
    width = std::max(width, 0);
    if (colWidths_[static_cast<std::size_t>(c)] == width) return;
    colWidths_[static_cast<std::size_t>(c)] = width;
    colStartValid_ = false;
    updateScrollBars();
    viewport()->update();
}

void NoteGrid::setCategoryWidths(int width) {
    // Column 0, the row labels, is left alone. standardWidth_ is updated even when no column
    // changes, so columns added later take the new width.
    width = std::max(width, 0);
    standardWidth_ = width;
    bool changed = false;
    for (std::size_t c = 1; c < colWidths_.size(); ++c)
        if (colWidths_[c] != width) {
            colWidths_[c] = width;
            changed = true;
        }
    if (!changed) return;
    colStartValid_ = false;
    updateScrollBars();
    adjustCacheLimits();
    viewport()->update();
}

void NoteGrid::setNoteRowHeight(int height) {
    height = std::max(height, 1);
    if (height == noteRowHeight_) return;
    noteRowHeight_ = height;
    updateScrollBars();
    adjustCacheLimits();
    viewport()->update();
}

int NoteGrid::columnX(int c) const {
    // colStart_ has one entry more than there are columns: indices 0 and 1 hold 0, and
    // colStart_[n] is the total width of columns 1..n-1 with their lines. The result is measured
    // from the left edge of leftCol_, so columns scrolled out get x values left of the fixed
    // column.
    if (!colStartValid_) {
        colStart_.assign(colWidths_.size() + 1, 0);
        // colStart_[c]: offset of column c from column 1, each column with its line.
        for (std::size_t i = 1; i < colWidths_.size(); ++i)
            colStart_[i + 1] = colStart_[i] + colWidths_[i] + kLineWidth;
        colStartValid_ = true;
    }
    return fixedWidth() + static_cast<int>(colStart_[static_cast<std::size_t>(c)] -
                                           colStart_[static_cast<std::size_t>(leftCol_)]);
}

int NoteGrid::rowY(int r) const {
    // Every body row takes noteRowHeight_ plus one grid line, so rows above topRow_ get y values
    // above the header.
    return fixedHeight() + (r - topRow_) * (noteRowHeight_ + kLineWidth);
}

int NoteGrid::visibleColCount() const {
    // For example, if each column with its line takes 101 pixels, colStart_ reads 0, 101, 202, 303
    // from index 1. With leftCol_ 1 and 250 pixels free, upper_bound stops at 303 (index 4), so
    // last is 3 and two columns fit. At least one column is reported even when none fits whole.
    const int n = colCount();
    if (n <= 1) return 0;
    columnX(leftCol_); // fills the prefix sums
    const long long avail = viewport()->width() - fixedWidth();
    const long long base = colStart_[static_cast<std::size_t>(leftCol_)];
    // Columns leftCol_ .. e-1 fit while colStart_[e] - base <= avail.
    auto end = std::upper_bound(colStart_.begin() + leftCol_, colStart_.end(), base + avail);
    const int last = static_cast<int>(end - colStart_.begin()) - 1; // largest e that fits
    return std::max(1, last - leftCol_);
}

int NoteGrid::visibleRowCount() const {
    // A partly shown last row is not counted. The result is at least 1 and never more than the
    // rows from topRow_ onward.
    if (rowCount_ <= 1) return 0;
    const int avail = viewport()->height() - fixedHeight();
    const int fit = std::max(0, avail / (noteRowHeight_ + kLineWidth));
    return std::clamp(fit, 1, rowCount_ - topRow_);
}

int NoteGrid::maxLeftCol() const {
    // For example, with four categories of 101 pixels the total is 404. With 250 pixels free,
    // lower_bound seeks 154 and finds 202 at index 3, so column 3 is the furthest left column to
    // scroll to, and columns 3 and 4 (202 pixels) fill the view.
    const int n = colCount();
    if (n <= 2) return 1;
    columnX(1);
    const long long avail = viewport()->width() - fixedWidth();
    const long long total = colStart_[static_cast<std::size_t>(n)];
    // The smallest l from which columns l .. n-1 all fit.
    auto it = std::lower_bound(colStart_.begin() + 1, colStart_.begin() + n, total - avail);
    return std::clamp(static_cast<int>(it - colStart_.begin()), 1, n - 1);
}

int NoteGrid::maxTopRow() const {
    if (rowCount_ <= 2) return 1;
    const int avail = viewport()->height() - fixedHeight();
    const int fit = std::max(1, avail / (noteRowHeight_ + kLineWidth));
    return std::max(1, rowCount_ - fit);
}

void NoteGrid::updateScrollBars() {
    // setRange clamps each bar's value, so leftCol_ and topRow_ are read back afterwards. The page
    // steps come last because visibleColCount and visibleRowCount depend on the new leftCol_ and
    // topRow_.
    updatingScrollBars_ = true;
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(1, maxLeftCol());
    h->setSingleStep(1);
    v->setRange(1, maxTopRow());
    v->setSingleStep(1);
    updatingScrollBars_ = false;
    leftCol_ = h->value();
    topRow_ = v->value();
    h->setPageStep(std::max(1, visibleColCount()));
    v->setPageStep(std::max(1, visibleRowCount()));
}

void NoteGrid::setLeftCol(int c) {
    // The scroll bar holds the real position: a changed value reaches scrollContentsBy, which
    // updates leftCol_ and repaints.
    horizontalScrollBar()->setValue(std::clamp(c, 1, maxLeftCol()));
}

void NoteGrid::setTopRow(int r) {
    verticalScrollBar()->setValue(std::clamp(r, 1, maxTopRow()));
}

// The pixel deltas are ignored, because the grid scrolls by whole columns and rows and repaints
// the whole viewport instead of shifting its contents.
void NoteGrid::scrollContentsBy(int, int) {
    leftCol_ = horizontalScrollBar()->value();
    topRow_ = verticalScrollBar()->value();
    horizontalScrollBar()->setPageStep(std::max(1, visibleColCount()));
    verticalScrollBar()->setPageStep(std::max(1, visibleRowCount()));
    viewport()->update();
}

void NoteGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    adjustCacheLimits();
}

void NoteGrid::adjustCacheLimits() {
    // Room for a few screens of cells.
    const int cols = std::max(1, viewport()->width() / std::max(1, standardWidth_ / 2) + 2);
    const int rows = std::max(1, viewport()->height() / (noteRowHeight_ + kLineWidth) + 2);
    const std::size_t wanted = static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows) * 3;
    cache_.SetLimits(std::max<std::size_t>(4096, wanted), 48u << 20);
}

void NoteGrid::ensureVisible(int c, int r) {
    if (c >= 1 && c < colCount()) {
        if (c < leftCol_) {
            setLeftCol(c);
        } else if (c >= leftCol_ + visibleColCount()) {
            // A column right of the view becomes the last one shown: lower_bound finds the
            // smallest left column whose run up to c ends within the free width. Taking min with c
            // makes a column wider than the view the left one.
            columnX(1);
            const long long avail = viewport()->width() - fixedWidth();
            const long long end = colStart_[static_cast<std::size_t>(c) + 1];
            auto it =
                std::lower_bound(colStart_.begin() + 1, colStart_.begin() + c + 1, end - avail);
            setLeftCol(std::min(c, static_cast<int>(it - colStart_.begin())));
        }
    }
    if (r >= 1 && r < rowCount_) {
        if (r < topRow_) {
            setTopRow(r);
        } else {
            const int avail = viewport()->height() - fixedHeight();
            const int fit = std::max(1, avail / (noteRowHeight_ + kLineWidth));
            // A row below the view becomes the last whole row shown.
            if (r >= topRow_ + fit) setTopRow(r - fit + 1);
        }
    }
}

// ---------------------------------------------------------------- current cell, selection

QRect NoteGrid::selection() const {
    // The rectangle spans the anchor and the current cell in either order.
    return QRect(QPoint(std::min(anchorCol_, curCol_), std::min(anchorRow_, curRow_)),
                 QPoint(std::max(anchorCol_, curCol_), std::max(anchorRow_, curRow_)));
}

bool NoteGrid::isSelected(int c, int r) const {
    return selection().contains(c, r);
}

void NoteGrid::setCurrentCell(int c, int r, bool moveAnchor, MoveReason reason) {
    // A true moveAnchor collapses the selection to the one cell; false keeps the anchor and
    // stretches the rectangle to (c, r).
    if (moveAnchor)
        setSelection(c, r, c, r, reason);
    else
        setSelection(anchorCol_, anchorRow_, c, r, reason);
}

void NoteGrid::setSelection(int anchorCol, int anchorRow, int c, int r, MoveReason reason) {
    // Without a body column or row there is no cell to select, so nothing changes.
    if (colCount() <= 1 || rowCount_ <= 1) return;
    const int lastCol = colCount() - 1, lastRow = rowCount_ - 1;
    c = std::clamp(c, 1, lastCol);
    r = std::clamp(r, 1, lastRow);
    anchorCol = std::clamp(anchorCol, 1, lastCol);
    anchorRow = std::clamp(anchorRow, 1, lastRow);
    const QRect before = selection();
    const int oldCol = curCol_, oldRow = curRow_;
    curCol_ = c;
    curRow_ = r;
    anchorCol_ = anchorCol;
    anchorRow_ = anchorRow;
    session_.view.CurrentCol = c;
    session_.view.CurrentRow = r;
    // All state is set before ensureVisible scrolls, so a repaint caused by the scroll already
    // shows the new current cell.
    ensureVisible(c, r);
    const QRect after = selection();
    // A changed multi-cell selection repaints the whole viewport. When both selections are single
    // cells, repainting the old and new current cells below is enough.
    if (before.width() * before.height() > 1 || after.width() * after.height() > 1) {
        if (before != after) viewport()->update();
    }
    // currentCellChanged fires only when the current cell moved; selectionChanged fires whenever
    // the rectangle changed, which includes anchor-only changes.
    if (oldCol != c || oldRow != r) {
        repaintCell(oldCol, oldRow);
        repaintCell(c, r);
        emit currentCellChanged(c, r, reason);
    }
    if (before != after) emit selectionChanged();
}

// ---------------------------------------------------------------- hit testing

GridCell NoteGrid::cellAt(const QPoint& pos) const {
    GridCell hit;
    if (pos.x() < 0 || pos.y() < 0) return hit;
    if (pos.x() < fixedWidth()) {
        hit.col = 0;
    } else if (colCount() > 1) {
        // The hit column is the last one whose start is at or before the offset, so a point on the
        // grid line after a column belongs to that column. Past the last column, upper_bound
        // returns colCount() + 1 and no column is set.
        columnX(leftCol_);
        const long long offset =
            colStart_[static_cast<std::size_t>(leftCol_)] + pos.x() - fixedWidth();
        auto it = std::upper_bound(colStart_.begin() + leftCol_, colStart_.begin() + colCount() + 1,
                                   offset);
        const int c = static_cast<int>(it - colStart_.begin()) - 1;
        if (c >= leftCol_ && c < colCount()) hit.col = c;
    }
    if (pos.y() < fixedHeight()) {
        hit.row = 0;
    } else {
        // In the same way, a point on a row's lower grid line belongs to that row.
        const int r = topRow_ + (pos.y() - fixedHeight()) / (noteRowHeight_ + kLineWidth);
        if (r < rowCount_) hit.row = r;
    }
    if (!hit.valid()) return {};
    return hit;
}

QRect NoteGrid::cellRect(int c, int r) const {
    if (c < 0 || c >= colCount() || r < 0 || r >= rowCount_) return {};
    // Fixed cells are always placed. Cells scrolled out left or above, and cells that start past
    // the right or bottom edge, get an empty rectangle, which repaintCell and repaintColumn skip.
    if ((c >= 1 && c < leftCol_) || (r >= 1 && r < topRow_)) return {};
    const int x = c == 0 ? 0 : columnX(c);
    const int y = r == 0 ? 0 : rowY(r);
    if (x >= viewport()->width() || y >= viewport()->height()) return {};
    return QRect(x, y, colWidth(c), rowHeight(r));
}

// ---------------------------------------------------------------- repainting

void NoteGrid::repaintCell(int c, int r) {
    const QRect rect = cellRect(c, r);
    if (!rect.isEmpty()) viewport()->update(rect);
}

void NoteGrid::repaintColumn(int c) {
    const QRect head = cellRect(c, 0);
    // The strip runs from the header down the full viewport height, covering every note of the
    // column.
    if (!head.isEmpty()) viewport()->update(QRect(head.x(), 0, head.width(), viewport()->height()));
}

void NoteGrid::repaintGrid() {
    viewport()->update();
}

void NoteGrid::noteChanged(int c, int r) {
    cache_.InvalidateNote(c, r);
    repaintCell(c, r);
    repaintCell(c, 0);
}

void NoteGrid::categoryChanged(int c) {
    cache_.InvalidateCategory(c);
    repaintColumn(c);
}

void NoteGrid::documentReplaced() {
    // The cache is cleared before syncing, so no layout from the previous document is reused.
    cache_.Clear();
    syncFromSession();
    repaintGrid();
}

void NoteGrid::setOutboxNotEmpty(bool on) {
    if (on == outboxNotEmpty_) return;
    outboxNotEmpty_ = on;
    repaintCell(0, 0);
}

void NoteGrid::setPrintMode(bool on) {
    if (on == printMode_) return;
    printMode_ = on;
    repaintGrid();
}

bool NoteGrid::gridFocused() const {
    return hasFocus();
}

// ---------------------------------------------------------------- painting

GridPaintContext NoteGrid::paintContext() const {
    GridPaintContext context;
    context.font = font();
    context.palette = palette();
    context.gridFocused = gridFocused();
    // When activeOverride_ is set, a positive value counts as active and zero as inactive; a
    // negative value asks the window.
    context.mainWindowActive =
        activeOverride_ < 0 ? window()->isActiveWindow() : activeOverride_ > 0;
    context.outboxNotEmpty = outboxNotEmpty_;
    context.printMode = printMode_;
    context.currentCol = curCol_;
    context.currentRow = curRow_;
    context.firstVisibleCol = leftCol_;
    context.firstVisibleRow = topRow_;
    context.fullyVisibleCols = visibleColCount();
    context.fullyVisibleRows = visibleRowCount();
    return context;
}

void NoteGrid::NoteGridDrawCell(QPainter& painter, int c, int r, const QRect& rect,
                                CellState state) {
    const GridPaintContext context = paintContext();
    const CellLayout cell = LayoutCell(session_, cache_, context, c, r, rect, state);
    DrawCell(painter, cell, context.font);
}

void NoteGrid::paintCells(QPainter& painter, const QRect& region) {
    // A hidden grid paints nothing (printing it then prints no cells); one trace line
    // records each such pass.
    if (!isVisible()) {
        session_.doc.DebugMessages.push_back("don`t remove the exit from drawcell");
        return;
    }
    const GridPaintContext context = paintContext();
    const int width = viewport()->width(), height = viewport()->height();
    // Grid lines show between the cells; the area past the last column or row is blank.
    std::vector<std::pair<int, int>> cols; // column, x
    // Column 0 and row 0 come first at offset 0, followed by the scrolled columns and rows from
    // leftCol_ and topRow_ until one starts past the viewport.
    cols.emplace_back(0, 0);
    for (int c = leftCol_; c < colCount(); ++c) {
        const int x = columnX(c);
        if (x >= width) break;
        cols.emplace_back(c, x);
    }
    std::vector<std::pair<int, int>> rows; // row, y
    rows.emplace_back(0, 0);
    for (int r = topRow_; r < rowCount_; ++r) {
        const int y = rowY(r);
        if (y >= height) break;
        rows.emplace_back(r, y);
    }
    // gridRight and gridBottom end after the last listed column or row and its line, or at the
    // viewport edge.
    const int gridRight =
        std::min(width, cols.back().second + colWidth(cols.back().first) + kLineWidth);
    const int gridBottom =
        std::min(height, rows.back().second + rowHeight(rows.back().first) + kLineWidth);
    const QColor base = palette().color(QPalette::Base), mid = palette().color(QPalette::Mid);
    // Every cell covers its rectangle with opaque colours, so the grid lines' colour is
    // only needed in the gaps between the cells, and the window colour only past them.
    const bool opaque = base.alpha() == 255 && mid.alpha() == 255 &&
                        palette().color(QPalette::Button).alpha() == 255;
    // The viewport is marked opaque-painted, so stale pixels would show through translucent
    // colours; in that case the whole region is covered first.
    if (!opaque) {
        painter.fillRect(region, base);
        painter.fillRect(QRect(0, 0, gridRight, gridBottom).intersected(region), mid);
    } else {
        if (width > gridRight)
            painter.fillRect(QRect(gridRight, 0, width - gridRight, height).intersected(region),
                             base);
        if (height > gridBottom)
            painter.fillRect(
                QRect(0, gridBottom, gridRight, height - gridBottom).intersected(region), base);
        // Each gap runs from a column's right end to the next column's start, and the last one to
        // gridRight; the row gaps below run the same way down to gridBottom.
        for (std::size_t i = 0; i < cols.size(); ++i) {
            const int gap = cols[i].second + colWidth(cols[i].first);
            const int next = i + 1 < cols.size() ? cols[i + 1].second : gridRight;
            if (next > gap)
                painter.fillRect(QRect(gap, 0, next - gap, gridBottom).intersected(region), mid);
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int gap = rows[i].second + rowHeight(rows[i].first);
            const int next = i + 1 < rows.size() ? rows[i + 1].second : gridBottom;
            if (next > gap)
                painter.fillRect(QRect(0, gap, gridRight, next - gap).intersected(region), mid);
        }
    }

    const bool focused = context.gridFocused;
    const QRect sel = selection();
    // The cells leave their fonts and pens behind; the caller gets its own back.
    painter.save();
    for (const auto& [r, y] : rows) {
        const int h = rowHeight(r);
        // region.bottom() is the last pixel row, hence the > test; rows and cells outside the
        // region are neither laid out nor drawn.
        if (y + h <= region.top() || y > region.bottom()) continue;
        for (const auto& [c, x] : cols) {
            const QRect rect(x, y, colWidth(c), h);
            if (!rect.intersects(region)) continue;
            CellState state;
            state.fixed = c == 0 || r == 0;
            // In print mode no cell is marked selected or focused, so the printout shows no
            // selection.
            if (!printMode_) {
                state.selected = !state.fixed && sel.contains(c, r);
                state.focused = focused && c == curCol_ && r == curRow_;
            }
            const CellLayout cell = LayoutCell(session_, cache_, context, c, r, rect, state);
            DrawCell(painter, cell, context.font);
        }
    }
    painter.restore();
}

void NoteGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    paintCells(painter, event->rect());
}

int NoteGrid::heightForRows(int rows) const {
    // The frame counts twice. The horizontal scroll bar is always shown, so its height is
    // included.
    const int frame = 2 * frameWidth();
    return fixedHeight() + rows * (noteRowHeight_ + kLineWidth) +
           horizontalScrollBar()->sizeHint().height() + frame;
}

// ---------------------------------------------------------------- geometry operations

bool NoteGrid::ApplyRowHeights(int factor, int limit) {
    // For example, factor 3 asks for three default row heights. If that exceeds limit, nothing
    // changes and false is returned; factors below 1 count as 1.
    const int height = kDefaultRowHeight * std::max(1, factor);
    if (height > limit) return false;
    setNoteRowHeight(height);
    return true;
}

void NoteGrid::FitRowHeaderWidth() {
    const QFontMetrics metrics(font());
    int widest = 0;
    // A label shows as "label:row", so its colon is measured with it.
    for (const std::string& label : session_.doc.RowLabels)
        widest = std::max(widest, metrics.horizontalAdvance(FromWin1252(label) + QLatin1Char(':')));
    // The widest label gets room for the row count written out, plus 8 pixels, and the result
    // never exceeds the first category's width.
    int w = widest + metrics.horizontalAdvance(QString::number(rowCount_)) + 8;
    if (colCount() > 1) w = std::min(w, colWidth(1));
    setColWidth(0, w);
}

int NoteGrid::FitColumnWidths() {
    FitRowHeaderWidth();
    const int p = session_.settings.NoteGridPrefColWidth != 0
                      ? session_.settings.NoteGridPrefColWidth
                      : kDefaultColWidth;
    // slack(x) applies width x to every category and returns the spare pixels per shown column.
    // These are the viewport width less the row header, the shown columns with their lines and one
    // pixel, divided by the number of columns shown; the value may be negative.
    auto slack = [this](int x) {
        setCategoryWidths(x);
        const int shown = std::max(1, visibleColCount());
        return (viewport()->width() - colWidth(0) - (colWidth(1) + kLineWidth) * shown - 1) / shown;
    };
    // Three widths are tried: p, p - 25 and p + 25. Whichever leaves less spare room per column
    // wins, widened by that spare room so the shown columns fill the view. For example, with p
    // 100, slack(100) 12 and slack(75) 4, b is less than a and the width is 75 + 4 = 79.
    const int a = slack(p);
    const int b = slack(p - 25);
    int width;
    if (b < a) {
        width = p - 25 + b;
    } else {
        const int c = slack(p + 25);
        width = c < a ? p + 25 + c : p + a;
    }
    width = std::max(width, 1);
    setCategoryWidths(width);
    return width;
}

// ---------------------------------------------------------------- keys and mouse

void NoteGrid::keyPressEvent(QKeyEvent* event) {
    // input_ sees the key first and keeps it by returning true.
    if (input_ && input_->gridKeyPress(event)) return;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int c = curCol_, r = curRow_;
    switch (event->key()) {
    case Qt::Key_Left:
        --c;
        break;
    case Qt::Key_Right:
        ++c;
        break;
    case Qt::Key_Up:
        --r;
        break;
    case Qt::Key_Down:
        ++r;
        break;
    // Page keys move both the current cell and the top row by one page, so the cell keeps its
    // place on screen; setTopRow clamps at the ends.
    case Qt::Key_PageUp: {
        const int page = std::max(1, visibleRowCount());
        r -= page;
        setTopRow(topRow_ - page);
        break;
    }
    case Qt::Key_PageDown: {
        const int page = std::max(1, visibleRowCount());
        r += page;
        setTopRow(topRow_ + page);
        break;
    }
    case Qt::Key_Home:
        if (ctrl)
            r = 1;
        else
            c = 1;
        break;
    case Qt::Key_End:
        if (ctrl)
            r = rowCount_ - 1;
        else
            c = colCount() - 1;
        break;
    // Other keys go to the scroll area's default handling and leave the current cell unchanged.
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    // Shift keeps the anchor, so the selection is extended; targets out of range are clamped in
    // setSelection.
    setCurrentCell(c, r, !shift, MoveReason::Keyboard);
}

void NoteGrid::keyReleaseEvent(QKeyEvent* event) {
    if (input_ && input_->gridKeyRelease(event)) return;
    QAbstractScrollArea::keyReleaseEvent(event);
}

void NoteGrid::SetStandardWidth(int width) {
    // The clamped value is stored as the preferred width, but FitColumnWidths may apply a
    // different width to fill the view.
    width = std::clamp(width, kMinStandardWidth, kMaxStandardWidth);
    session_.settings.NoteGridPrefColWidth = width;
    FitColumnWidths();
}

int NoteGrid::headerBorderAt(const QPoint& pos) const {
    // A border is hit within kGrip pixels on either side of the grid line after a column, in the
    // header row only. Columns are scanned from left to right, so once the point lies left of a
    // grip no later border can match. The result 0 means no border, since column 0 is never
    // scanned.
    constexpr int kGrip = 3;
    if (pos.y() < 0 || pos.y() >= fixedHeight()) return 0;
    for (int c = leftCol_; c < colCount(); ++c) {
        const QRect rect = cellRect(c, 0);
        if (rect.isEmpty()) break;
        const int border = rect.right() + 1; // the grid line after the column
        if (pos.x() < border - kGrip) return 0;
        if (pos.x() <= border + kGrip) return c;
    }
    return 0;
}

void NoteGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const GridCell hit = cellAt(pos);
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        // A category header's right border is dragged to set the category width.
        if (const int c = headerBorderAt(pos)) {
            widthDragCol_ = c;
            return;
        }
    }
    if (input_ && input_->gridMousePress(event, hit)) return;
    // Only a left press on a body cell moves the current cell and starts a selection drag.
    if (event->button() != Qt::LeftButton || !hit.valid() || hit.col < 1 || hit.row < 1) return;
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    setCurrentCell(hit.col, hit.row, !extend, MoveReason::Mouse);
    dragging_ = true;
}

void NoteGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const GridCell hit = cellAt(pos);
    // During a width drag, the new category width is the distance from the dragged column's left
    // edge to the pointer. A move without the left button held ends a drag whose release was never
    // seen.
    if (widthDragCol_ != 0) {
        if (!(event->buttons() & Qt::LeftButton)) {
            widthDragCol_ = 0;
        } else {
            const int left = columnX(widthDragCol_);
            const int before = session_.settings.NoteGridPrefColWidth;
            SetStandardWidth(pos.x() - left);
            if (session_.settings.NoteGridPrefColWidth != before)
                emit standardWidthChanged(session_.settings.NoteGridPrefColWidth);
            return;
        }
    }
    const Qt::CursorShape shape = headerBorderAt(pos) ? Qt::SplitHCursor : Qt::ArrowCursor;
    if (viewport()->cursor().shape() != shape) viewport()->setCursor(shape);
    if (input_ && input_->gridMouseMove(event, hit)) return;
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    // Beyond an edge the selection stretches one cell past the cells in view.
    int c = hit.col, r = hit.row;
    if (pos.x() >= viewport()->width())
        c = leftCol_ + visibleColCount();
    else if (pos.x() < fixedWidth())
        c = leftCol_ - 1;
    else if (c < 0)
        c = colCount() - 1;
    if (pos.y() >= viewport()->height())
        r = topRow_ + visibleRowCount();
    else if (pos.y() < fixedHeight())
        r = topRow_ - 1;
    else if (r < 0)
        r = rowCount_ - 1;
    setCurrentCell(c, r, false, MoveReason::Mouse);
}

void NoteGrid::mouseReleaseEvent(QMouseEvent* event) {
    const GridCell hit = cellAt(event->position().toPoint());
    // The left button ends both kinds of drag, and the release of a width drag is not passed to
    // input_.
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
        if (widthDragCol_ != 0) {
            widthDragCol_ = 0;
            return;
        }
    }
    if (input_ && input_->gridMouseRelease(event, hit)) return;
}

void NoteGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const GridCell hit = cellAt(event->position().toPoint());
    // A double click on a header border is handled as a press and starts a width drag. Otherwise
    // input_ may take it, and if it does not, it counts as a press.
    if (event->button() == Qt::LeftButton && headerBorderAt(event->position().toPoint()))
        return mousePressEvent(event);
    if (input_ && input_->gridDoubleClick(event, hit)) return;
    mousePressEvent(event);
}

void NoteGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The current cell looks different when the grid has the focus, so it is repainted on each
    // focus change.
    repaintCell(curCol_, curRow_);
    emit focusChanged(true);
}

void NoteGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    repaintCell(curCol_, curRow_);
    emit focusChanged(false);
}

void NoteGrid::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // The paint context reads the window's activity, so the current cell is repainted when
    // activation changes. A font change clears the paint cache and repaints every cell.
    if (event->type() == QEvent::ActivationChange) {
        repaintCell(curCol_, curRow_);
    } else if (event->type() == QEvent::FontChange) {
        cache_.Clear();
        repaintGrid();
    }
}

} // namespace tessary
