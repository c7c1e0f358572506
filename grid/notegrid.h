// The note grid: one column per category, one row per note position, a fixed column of
// row labels and a fixed row of category names. It paints only the cells in view, so it
// stays quick on 1000 columns by 65535 rows.
//
// Geometry: every column has its own width (column 0 is the row header); row 0 is 19
// pixels high and every note row 19 x RowHeightFactor; a one-pixel grid line follows
// every column and row. The scroll bars count whole columns and rows: leftCol() and
// topRow() are the first scrollable column and row in view.
//
// The extents are session.view.GridColCount and GridRowCount (both including the fixed
// column and row); the current cell is session.view.CurrentCol/CurrentRow. Code that
// changes those in the session calls syncFromSession().
//
// The main window drives it so:
//   - DocumentObserver::GridChanged: syncFromSession(), which also repaints;
//   - a note stored from the editor or changed by a command: noteChanged(c, r) (a change
//     nobody reports is still noticed, by the text's length and hash); a category
//     rewritten as a whole: categoryChanged(c); a document read or closed:
//     documentReplaced();
//   - at idle time: setOutboxNotEmpty(...);
//   - panel resizes: FitColumnWidths(); row buttons: ApplyRowHeights(factor, limit) with
//     the states of grid/rowbuttons.h; FitGridHostHeight from heightForRows(n);
//   - "Print Visible Grid": setPrintMode(true), paintCells() onto the printer's painter
//     with the viewport's rectangle, setPrintMode(false);
//   - the key and mouse handling of the grid: setInput(), currentCellChanged (with the
//     reason: keyboard, mouse or program), focusChanged.
#pragma once

#include "core/model/session.h"
#include "grid/cellpainter.h"
#include "grid/paintcache.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QRect>

#include <vector>

namespace tessary {

// A grid position; col or row -1 when a point hits no cell.
struct GridCell {
    int col = -1;
    int row = -1;
    bool valid() const { return col >= 0 && row >= 0; }
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

// The key and mouse handling layered over the grid's own navigation. Each handler
// returns true when it consumed the event; the grid's own handling then does not run.
class NoteGridInput {
public:
    virtual ~NoteGridInput() = default;
    virtual bool gridKeyPress(QKeyEvent* event) { return false; }
    virtual bool gridKeyRelease(QKeyEvent* event) { return false; }
    virtual bool gridMousePress(QMouseEvent* event, GridCell hit) { return false; }
    virtual bool gridMouseRelease(QMouseEvent* event, GridCell hit) { return false; }
    virtual bool gridMouseMove(QMouseEvent* event, GridCell hit) { return false; }
    virtual bool gridDoubleClick(QMouseEvent* event, GridCell hit) { return false; }
};

class NoteGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kDefaultColWidth = 200;
    static constexpr int kDefaultRowHeight = 19;
    static constexpr int kLineWidth = 1;

    // How the current cell came to move.
    enum class MoveReason { Program, Keyboard, Mouse };
    Q_ENUM(MoveReason)

    explicit NoteGrid(Session& session, QWidget* parent = nullptr);
    ~NoteGrid() override;

    Session& session() { return session_; }
    PaintCache& paintCache() { return cache_; }
    void setInput(NoteGridInput* input) { input_ = input; }

    // Extents, with the fixed column and row. Setting them also sets the session's.
    int colCount() const { return static_cast<int>(colWidths_.size()); }
    int rowCount() const { return rowCount_; }
    void setColCount(int count);
    void setRowCount(int count);
    // Takes the extents and the current cell from session.view, then repaints.
    void syncFromSession();

    // Geometry.
    int colWidth(int c) const;
    void setColWidth(int c, int width);
    // Sets every category column (1 .. colCount()-1) to one width; also the width that
    // columns added later get.
    void setCategoryWidths(int width);
    int rowHeight(int r) const { return r == 0 ? kDefaultRowHeight : noteRowHeight_; }
    void setNoteRowHeight(int height);

    // Scrolling.
    int leftCol() const { return leftCol_; }
    int topRow() const { return topRow_; }
    void setLeftCol(int c);
    void setTopRow(int r);
    // Scrollable columns and rows shown whole from leftCol()/topRow(); at least 1 while
    // there are any, so that a column wider than the grid still counts as shown.
    int visibleColCount() const;
    int visibleRowCount() const;
    // Scrolls the least so that the cell is shown whole where it can be.
    void ensureVisible(int c, int r);

    // The current cell and the selection (the rectangle between the anchor and the
    // current cell).
    int currentCol() const { return curCol_; }
    int currentRow() const { return curRow_; }
    GridCell anchor() const { return {anchorCol_, anchorRow_}; }
    // Moves the current cell (clamped to the scrollable cells), scrolls it into view and
    // reports it; with moveAnchor false the selection stretches from the anchor.
    void setCurrentCell(int c, int r, bool moveAnchor = true,
                        MoveReason reason = MoveReason::Program);
    // Selects the block from (anchorCol, anchorRow) to the current cell (c, r).
    void setSelection(int anchorCol, int anchorRow, int c, int r,
                      MoveReason reason = MoveReason::Program);
    // Left/top/right/bottom columns and rows of the selection.
    QRect selection() const;
    bool isSelected(int c, int r) const;

    // Hit testing and cell geometry in viewport coordinates.
    GridCell cellAt(const QPoint& viewportPos) const;
    // The cell's rectangle (without its grid lines) while any of it is in view, else an
    // empty rectangle.
    QRect cellRect(int c, int r) const;

    // Repainting.
    void repaintCell(int c, int r);
    void repaintColumn(int c);
    void repaintGrid();
    // Notes that changed without a repaint of the grid's own (the editor's store).
    void noteChanged(int c, int r);
    void categoryChanged(int c);
    void documentReplaced();

    // Painting inputs.
    bool outboxNotEmpty() const { return outboxNotEmpty_; }
    void setOutboxNotEmpty(bool on);
    bool printMode() const { return printMode_; }
    void setPrintMode(bool on);
    // Whether the main window counts as active (default: the window's own state).
    void setMainWindowActiveOverride(int state) { activeOverride_ = state; }
    bool gridFocused() const;

    // The context the cells are painted in.
    GridPaintContext paintContext() const;
    // Draws one cell (the grid's drawing callback).
    void NoteGridDrawCell(QPainter& painter, int c, int r, const QRect& rect, CellState state);
    // Paints the cells that meet `region` (viewport coordinates); nothing while the grid
    // is hidden.
    void paintCells(QPainter& painter, const QRect& region);

    // The height that shows the fixed row and `rows` whole note rows, with the frame
    // and the horizontal scroll bar.
    int heightForRows(int rows) const;

    // Row heights: every note row becomes 19 x factor. Returns false (and changes
    // nothing) when a row would be taller than `limit` pixels.
    bool ApplyRowHeights(int factor, int limit);
    // Row header width: the widest row label, the row count's digits and 8 pixels, but
    // not wider than column 1.
    void FitRowHeaderWidth();
    // Chooses the category width near NoteGridPrefColWidth so that the columns in view
    // fill the grid's width; returns the width chosen.
    int FitColumnWidths();
    // The standard category width (NoteGridPrefColWidth, limited to what "Set Category
    // Widths" offers) and the columns fitted to it, as a drag of a category header's
    // right border sets it.
    static constexpr int kMinStandardWidth = 60;
    static constexpr int kMaxStandardWidth = 600;
    void SetStandardWidth(int width);
    // The category whose header's right border is at `viewportPos` (within a few
    // pixels), or 0.
    int headerBorderAt(const QPoint& viewportPos) const;

signals:
    void currentCellChanged(int col, int row, tessary::NoteGrid::MoveReason reason);
    void selectionChanged();
    void focusChanged(bool focused);
    // The standard category width changed by a drag of a header border.
    void standardWidthChanged(int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int fixedWidth() const { return colWidth(0) + kLineWidth; }
    int fixedHeight() const { return kDefaultRowHeight + kLineWidth; }
    // Left edge of scrollable column c >= leftCol() in viewport coordinates.
    int columnX(int c) const;
    int rowY(int r) const;
    void updateScrollBars();
    int maxLeftCol() const;
    int maxTopRow() const;
    void repaintSelectionChange(const QRect& before);
    void adjustCacheLimits();

    // What the core reports as changed leaves the paint cache (and is drawn again).
    class CacheKeeper : public DocumentObserver {
    public:
        explicit CacheKeeper(NoteGrid& grid) : grid_(grid) {}
        void NoteChanged(int c, int r) override { grid_.noteChanged(c, r); }
        void CategoryChanged(int c) override { grid_.categoryChanged(c); }
        void DocumentReplaced() override { grid_.cache_.Clear(); }

    private:
        NoteGrid& grid_;
    };

    Session& session_;
    PaintCache cache_;
    CacheKeeper cacheKeeper_{*this};
    ScopedObservation cacheObservation_{session_.observers, cacheKeeper_};
    NoteGridInput* input_ = nullptr;
    std::vector<int> colWidths_;
    mutable std::vector<long long> colStart_; // prefix sums of width + line, lazily
    mutable bool colStartValid_ = false;
    int standardWidth_ = kDefaultColWidth;
    int widthDragCol_ = 0; // the category whose header border is being dragged
    int rowCount_ = 0;
    int noteRowHeight_ = kDefaultRowHeight;
    int leftCol_ = 1;
    int topRow_ = 1;
    int curCol_ = 1;
    int curRow_ = 1;
    int anchorCol_ = 1;
    int anchorRow_ = 1;
    bool outboxNotEmpty_ = false;
    bool printMode_ = false;
    int activeOverride_ = -1; // -1 follow the window, 0 inactive, 1 active
    bool dragging_ = false;
    bool updatingScrollBars_ = false;
};

} // namespace tessary
