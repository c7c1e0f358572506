// The grid's cell painter. LayoutCell decides everything a cell shows (kind, colours,
// text, marks, badges, progress bar) from the session and the cell's geometry; DrawCell
// renders such a layout with a QPainter. NoteGridDrawCell is the two together.
//
// Rectangles follow the grid's cell convention: a cell's Left/Top are rect.x()/rect.y()
// and its Right/Bottom are x + width / y + height, one past its last pixel. The fills
// and outlines below are described in that convention too: a filled box covers
// Left..Right-1, an outline rectangle (L, T, R, B) runs along the pixels L and R-1,
// T and B-1.
#pragma once

#include "core/model/session.h"
#include "grid/paintcache.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPolygon>
#include <QRect>
#include <QStaticText>
#include <QString>

#include <memory>
#include <optional>
#include <string>

class QPainter;
class QTextLayout;

namespace tessary {

enum class CellKind { Corner, RowLabel, Header, Empty, Note };

// Which colour rule a cell's background and text took.
enum class CellColors {
    Empty,      // EmptyBackground on the window colour
    Fixed,      // button face and button text (corner, row labels, headers)
    Active,     // the current cell while the grid has the focus
    Outboxed,   // "[S]"
    Bookmarked, // "[B]"
    Class,      // "[Class]" 1-4
    Own,        // "[FG]"/"[BG]" that differ
    Normal,
};

// The toolkit's drawing state of a cell.
struct CellState {
    bool selected = false; // inside the selection rectangle
    bool focused = false;  // the current cell of the focused grid
    bool fixed = false;    // row 0 or column 0
};

// What the painter needs from the grid and the window besides the document.
struct GridPaintContext {
    QFont font;       // the grid's font
    QPalette palette; // for the system colours
    bool gridFocused = false;
    bool mainWindowActive = true;
    bool outboxNotEmpty = false; // recomputed by the main window at idle time
    bool printMode = false;      // GridPrintMode
    int currentCol = 1;
    int currentRow = 1;
    // The block that printing keeps: columns firstVisibleCol .. + fullyVisibleCols - 1
    // and rows firstVisibleRow .. + fullyVisibleRows - 1, besides the fixed ones.
    int firstVisibleCol = 1;
    int firstVisibleRow = 1;
    int fullyVisibleCols = 0;
    int fullyVisibleRows = 0;
};

struct CellBadge {
    QString text;
    QStaticText line; // the text prepared for drawing
    // Filled Left..Right-1, Top..Bottom-1; outlined along Left and Right, Top and
    // Bottom (the closed line (Left,Top) (Right,Top) (Right,Bottom) (Left,Bottom)).
    QRect box;
    QRect textRect; // text drawn from its left edge + 3 and its top, clipped to it
    QColor fill;
    QColor ink;
    QColor outlineColor;
    bool inverted = false;
};

struct ProgressBar {
    bool reached = false; // the goal is met: one magenta bar
    QRect done;           // outline rectangles (L, T, R, B) drawn with a 2-pixel pen
    QRect rest;           // empty when reached
    QColor doneColor;
    QColor restColor;
};

struct CellLayout {
    int col = 0;
    int row = 0;
    CellKind kind = CellKind::Empty;
    CellColors colors = CellColors::Empty;
    QRect rect;
    QColor background;
    QColor textColor;

    // Printing: the cell lies outside the visible block and is drawn blank.
    bool blank = false;
    // The window-coloured border of body cells.
    bool border = false;
    QColor borderColor;
    // The selection or focus frame (Left+1, Top+1, Right-1, Bottom-1).
    bool frame = false;
    QColor frameColor;

    // The text as drawn: marks and header number included, the middle dot (or the
    // corner's "O") for an empty text, line breaks as line separators.
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool bold = false;
    bool underline = false;
    QFont textFont;     // the grid's font with bold and underline as above
    QRect textRect;     // rect with Top + 3; the text keeps 3 pixels from each side
    int linesShown = 0; // lines drawn (the first always, then those that fit whole)
    bool overflow = false;
    bool styled = false;
    bool receiver = false;
    bool broken = false;
    bool launchable = false;
    std::int32_t goal = 0;
    int count = 0;
    QPolygon overflowMark;
    QPolygon styledMark;

    std::optional<CellBadge> countBadge;
    std::optional<CellBadge> linkBadge;
    std::optional<ProgressBar> progress;

    // The laid-out text, kept for DrawCell. A text that fits one line has no layout
    // but a prepared line, drawn `lineOffset` pixels right of the text area's margin.
    std::shared_ptr<QTextLayout> textLayout;
    QStaticText line;
    qreal lineOffset = 0;
};

CellKind KindOf(const TessaryDocument& doc, int c, int r);

// Decides what cell (c, r) shows. May rebuild a stale broadcaster list and fill the
// category's cached word total; otherwise it only reads the document.
CellLayout LayoutCell(Session& session, PaintCache& cache, const GridPaintContext& context, int c,
                      int r, const QRect& rect, CellState state);

// Renders a layout.
void DrawCell(QPainter& painter, const CellLayout& layout, const QFont& font);

// The file-name part of a linked note's path (the text before the code-1 mark).
std::string LinkedFileName(std::string_view noteText);

} // namespace tessary
