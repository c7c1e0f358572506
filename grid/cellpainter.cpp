#include "grid/cellpainter.h"

#include "core/model/counts.h"
#include "core/model/operations.h"
#include "core/model/options.h"
#include "qtbridge/qtconvert.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <string>

namespace tessary {

namespace {

// Windows-1252 marks.
constexpr char kReceiverMark[] = "\xbb";  // »
constexpr char kBroadcastMark[] = "\xab"; // «
constexpr char kSyncMark[] = "\xa7";      // §

int RightOf(const QRect& r) {
    return r.x() + r.width();
}
int BottomOf(const QRect& r) {
    return r.y() + r.height();
}
// A rectangle from GDI-style bounds (Right and Bottom one past the last pixel).
QRect Bounds(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

// The pixels an outline rectangle (L, T, R, B) runs along: columns L and R-1, rows T and
// B-1.
void Outline(QPainter& painter, const QRect& bounds, const QColor& color) {
    const int w = bounds.width(), h = bounds.height();
    if (w <= 0 || h <= 0) return;
    const int l = bounds.x(), t = bounds.y();
    painter.fillRect(QRect(l, t, w, 1), color);
    painter.fillRect(QRect(l, t + h - 1, w, 1), color);
    painter.fillRect(QRect(l, t, 1, h), color);
    painter.fillRect(QRect(l + w - 1, t, 1, h), color);
}

// A closed line path as the grid's marks and badge outlines are drawn: every segment
// with both of its ends.
void Polyline(QPainter& painter, const QPolygon& points) {
    painter.drawPolyline(points);
    painter.drawPoints(points);
}

QPolygon Closed(std::initializer_list<QPoint> points) {
    QPolygon polygon;
    for (const QPoint& p : points)
        polygon << p;
    return polygon;
}

// Clips the painter to a rectangle while it lives. A painter without a clip of its own
// is clipped and then unclipped, which costs far less than saving and restoring its whole
// state; the font and pen set meanwhile stay.
class ClipTo {
public:
    ClipTo(QPainter& painter, const QRect& rect)
        : painter_(painter), saved_(painter.hasClipping()) {
        if (saved_) {
            painter.save();
            painter.setClipRect(rect, Qt::IntersectClip);
        } else {
            painter.setClipRect(rect);
        }
    }
    ~ClipTo() {
        if (saved_)
            painter_.restore();
        else
            painter_.setClipping(false);
    }
    ClipTo(const ClipTo&) = delete;
    ClipTo& operator=(const ClipTo&) = delete;

private:
    QPainter& painter_;
    bool saved_;
};

bool HasInk(const QString& text, qsizetype from) {
    for (qsizetype i = from; i < text.size(); ++i)
        if (!text.at(i).isSpace() && text.at(i) != QChar(0)) return true;
    return false;
}

// How much of T the layout of `lines` lines `width` pixels wide can take, at most
// `limit` characters: the characters whose advances (a lower bound of their width, see
// PaintCache::Advances) add up to the lines' width with a margin for kerning, then the
// rest of the word they end in and a few more, so that the last line breaks and shapes
// with the same neighbours as in the whole text. Trailing white space takes no width on
// a line and counts nothing here, so the bound holds however the lines break.
qsizetype ShapedLength(const QString& text, qsizetype limit, int lines, int width,
                       const std::array<float, 256>& advances) {
    const double budget = static_cast<double>(lines) * (width + width / 4.0 + 16.0);
    double sum = 0;
    qsizetype i = 0;
    for (; i < limit; ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < 256) sum += advances[u];
        if (sum > budget) break;
    }
    constexpr qsizetype kWordRun = 64, kContext = 16;
    for (qsizetype n = 0; i < limit && n < kWordRun && !text.at(i).isSpace(); ++n)
        ++i;
    return std::min(limit, i + kContext);
}

// Whether T takes more than `width` pixels on one line whatever its kerning.
bool SurelyWider(const QString& text, int width, const std::array<float, 256>& advances) {
    const double budget = width + width / 4.0 + 16.0;
    double sum = 0;
    for (const QChar ch : text) {
        if (ch.unicode() < 256) sum += advances[ch.unicode()];
        if (sum > budget) return true;
    }
    return false;
}

// Lays T out as the cell shows it: word-wrapped (a word wider than the area is broken
// like an edit control breaks it), tabs every eight average character widths. The
// first line always shows, every further line only when it fits whole. Whatever visible
// character is left over sets the overflow mark.
void LayoutText(CellLayout& cell, const QFont& font, bool inkBeyond, NoteInfo::Fit* memo,
                PaintCache& cache) {
    const int width = std::max(0, cell.textRect.width() - 6);
    const int height = cell.textRect.height();
    if (memo && memo->valid && memo->width == width && memo->height == height &&
        memo->alignment == cell.alignment && memo->text == cell.text && memo->font == font) {
        cell.textLayout = memo->layout;
        cell.line = memo->line;
        cell.lineOffset = memo->lineOffset;
        cell.linesShown = memo->linesShown;
        cell.overflow = memo->overflow;
        return;
    }
    const QFontMetrics metrics(font);

    // A text without line breaks or tabs that is narrow enough takes one line as it is.
    // One whose characters surely take more than the width, kerning or not, is left to
    // the layout without preparing the line first.
    const std::array<float, 256>& advances = cache.Advances(font);
    const bool simple = cell.text.size() <= width && !SurelyWider(cell.text, width, advances) &&
                        !cell.text.contains(QChar(QChar::LineSeparator)) &&
                        !cell.text.contains(QLatin1Char('\t'));
    // A note's line is kept with its facts, other short texts by the cache.
    if (simple) cell.line = memo ? PreparedLine(cell.text, font) : cache.Line(cell.text, font);
    const qreal advance = simple ? cell.line.size().width() : 0;
    if (simple && advance <= width) {
        cell.textLayout.reset();
        cell.lineOffset = cell.alignment & Qt::AlignRight     ? width - advance
                          : cell.alignment & Qt::AlignHCenter ? (width - advance) / 2.0
                                                              : 0;
        cell.linesShown = 1;
        cell.overflow = inkBeyond;
    } else {
        const int lineHeight = std::max(1, metrics.height());
        const int maxLines = std::max(1, height / lineHeight);
        // A line holds at most `width` characters of at least a pixel each, so only the
        // lines that can show and one more need laying out.
        const qsizetype cap = static_cast<qsizetype>(maxLines + 1) * (width + 1) + 16;
        const qsizetype shaped =
            ShapedLength(cell.text, std::min(cell.text.size(), cap), maxLines, width, advances);
        const bool cut = cell.text.size() > shaped;
        auto layout = std::make_shared<QTextLayout>(cut ? cell.text.left(shaped) : cell.text, font);
        QTextOption option(cell.alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTabStopDistance(8.0 * metrics.averageCharWidth());
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        int shown = 0;
        qsizetype processed = 0;
        qreal y = 0;
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            if (shown > 0 && y + line.height() > height) break;
            ++shown;
            processed = line.textStart() + line.textLength();
            y += line.height();
            if (y + lineHeight > height) break;
        }
        layout->endLayout();
        cell.linesShown = shown;
        cell.overflow = inkBeyond || HasInk(cell.text, processed);
        cell.textLayout = std::move(layout);
        cell.line = QStaticText();
        cell.lineOffset = 0;
    }
    if (memo) {
        memo->valid = true;
        memo->text = cell.text;
        memo->width = width;
        memo->height = height;
        memo->font = font;
        memo->alignment = cell.alignment;
        memo->layout = cell.textLayout;
        memo->line = cell.line;
        memo->lineOffset = cell.lineOffset;
        memo->linesShown = cell.linesShown;
        memo->overflow = cell.overflow;
        // Glyphs, advances, offsets and attributes: some 48 bytes a character.
        const qsizetype laidOut =
            cell.textLayout ? cell.textLayout->text().size() : cell.text.size();
        memo->bytes =
            static_cast<std::size_t>(laidOut) * 48 + static_cast<std::size_t>(cell.text.size()) * 2;
    }
}

} // namespace

std::string LinkedFileName(std::string_view noteText) {
    std::string_view path = noteText.substr(0, noteText.find('\x01'));
    const auto slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    return std::string(path);
}

CellKind KindOf(const TessaryDocument& doc, int c, int r) {
    if (c == 0) return r == 0 ? CellKind::Corner : CellKind::RowLabel;
    if (r == 0) return CellKind::Header;
    if (c > kMaxCategories) return CellKind::Empty;
    return static_cast<std::size_t>(r) < doc.CategoryNotes[c].size() ? CellKind::Note
                                                                     : CellKind::Empty;
}

CellLayout LayoutCell(Session& session, PaintCache& cache, const GridPaintContext& context, int c,
                      int r, const QRect& rect, CellState state) {
    TessaryDocument& doc = session.doc;
    const Settings& settings = session.settings;
    const QPalette& palette = context.palette;

    CellLayout cell;
    cell.col = c;
    cell.row = r;
    cell.rect = rect;
    cell.kind = KindOf(doc, c, r);
    const bool note = cell.kind == CellKind::Note;
    const int right = RightOf(rect), bottom = BottomOf(rect);

    // The colour state of a note cell.
    CellColors noteState = CellColors::Normal;
    if (note) {
        // A printed grid has no current cell.
        if (c == context.currentCol && r == context.currentRow && context.gridFocused &&
            !context.printMode)
            noteState = CellColors::Active;
        else if (IsOutboxed(doc, c, r))
            noteState = CellColors::Outboxed;
        else if (IsBookmarked(doc, c, r))
            noteState = CellColors::Bookmarked;
    }
    cell.alignment = cell.kind == CellKind::RowLabel               ? Qt::AlignRight
                     : note && noteState == CellColors::Bookmarked ? Qt::AlignHCenter
                                                                   : Qt::AlignLeft;

    cell.background = ToQColor(doc.EmptyBackground);
    cell.textColor = palette.color(QPalette::Base);
    cell.colors = CellColors::Empty;

    if (context.printMode && c >= 1 && r >= 1 &&
        (c >= context.firstVisibleCol + context.fullyVisibleCols ||
         r >= context.firstVisibleRow + context.fullyVisibleRows)) {
        cell.blank = true;
        cell.borderColor = palette.color(QPalette::Base);
        return cell;
    }

    switch (cell.kind) {
    case CellKind::Corner:
    case CellKind::RowLabel:
    case CellKind::Header:
        cell.colors = CellColors::Fixed;
        cell.background = palette.color(QPalette::Button);
        cell.textColor = palette.color(QPalette::ButtonText);
        break;
    case CellKind::Empty:
        break;
    case CellKind::Note: {
        cell.colors = noteState;
        std::int32_t bg = settings.NormalBackground, fg = settings.NormalText;
        if (noteState == CellColors::Active) {
            bg = settings.ActiveBackground;
            fg = settings.ActiveText;
        } else if (noteState == CellColors::Outboxed) {
            bg = settings.SelectedBackground;
            fg = settings.SelectedText;
        } else if (noteState == CellColors::Bookmarked) {
            bg = settings.BookmarkBackground;
            fg = settings.BookmarkText;
        } else if (const int k = GetNoteClass(doc, c, r); k >= 1 && k <= 4) {
            cell.colors = CellColors::Class;
            bg = doc.ClassBackground[k - 1];
            fg = doc.ClassText[k - 1];
        } else if (const NoteColors own = GetNoteColors(doc, c, r); own.text != own.background) {
            cell.colors = CellColors::Own;
            bg = own.background;
            fg = own.text;
        }
        cell.background = ToQColor(bg);
        cell.textColor = ToQColor(fg);
        break;
    }
    }

    // The text, its marks and the count badge.
    QString text;
    std::string badge;
    NoteInfo* info = nullptr;
    if (cell.kind == CellKind::RowLabel) {
        text = QString::number(r);
        if (doc.RowLabels.size() >= static_cast<std::size_t>(r))
            text = FromWin1252(doc.RowLabels[r - 1]) + QLatin1Char(':') + text;
    } else if ((cell.kind == CellKind::Header || note) && c <= kMaxCategories &&
               !doc.CategoryNotes[c].empty()) {
        cell.bold = r >= 1 && doc.CategoryNotes[c][r].tag != 0;
        cell.goal = GetWordGoal(doc, c, r);
        CellRef source = MakeCellRef(c, r);
        const std::string receiverId = GetReceiverId(doc, c, r);
        if (!receiverId.empty()) {
            cell.receiver = true;
            if (session.view.BroadcasterListChanged) RebuildBroadcasterList(session);
            if (const Entry* b = FindBroadcaster(doc, receiverId))
                source = b->tag;
            else
                cell.broken = true;
        }
        if (!cell.broken) {
            info = &cache.Note(session, MakeCellRef(c, r), source, cell.goal);
            text = info->display;
            cell.styled = info->styled;
            cell.count = note ? info->words : 0;
            badge = info->badge;
        }
        if (cell.receiver)
            text.prepend(FromWin1252(kReceiverMark));
        else if (!GetBroadcasterId(doc, c, r).empty())
            text.prepend(FromWin1252(kBroadcastMark));
        if (cell.broken) text = FromWin1252(std::string(kReceiverMark) + "broken connection");
        if (!GetSyncId(doc, c, r).empty()) text.prepend(FromWin1252(kSyncMark));
        if (cell.kind == CellKind::Header && !cell.receiver) badge = cache.HeaderBadge(session, c);
    }
    if (cell.kind == CellKind::Header && !text.isEmpty())
        text = QString::number(c - (settings.CatsFromZero ? 1 : 0)) + QStringLiteral(": ") + text;

    // Frames.
    cell.border = c >= 1 && r >= 1;
    cell.borderColor = palette.color(QPalette::Base);
    if ((state.selected || state.focused) && !context.printMode) {
        cell.frame = true;
        cell.frameColor = context.mainWindowActive && state.focused ? ToQColor(settings.NormalText)
                                                                    : QColor(255, 0, 0);
    }

    if (note && info && info->launchable) {
        cell.launchable = true;
        cell.underline = true;
    }

    cell.textRect = Bounds(rect.x(), rect.y() + 3, right, bottom);
    if (text.isEmpty()) {
        text = cell.kind == CellKind::Corner && context.outboxNotEmpty
                   ? QStringLiteral("O")
                   : QString(QChar(static_cast<char16_t>(0x00B7)));
        cell.alignment = Qt::AlignHCenter;
    }
    cell.text = std::move(text);

    const QFont& font = cache.StyledFont(context.font, cell.bold, cell.underline);
    cell.textFont = font;
    // The laid-out text is remembered with the facts it came from.
    if (info) {
        const std::size_t before = info->fit.bytes;
        LayoutText(cell, font, info->inkBeyondDisplay, &info->fit, cache);
        if (info->fit.bytes != before) cache.Account(MakeCellRef(c, r));
    } else {
        LayoutText(cell, font, false, nullptr, cache);
    }

    if (cell.overflow)
        cell.overflowMark = Closed({{right - 5, bottom - 2},
                                    {right - 2, bottom - 2},
                                    {right - 2, bottom - 5},
                                    {right - 5, bottom - 2}});
    if (cell.styled)
        cell.styledMark = Closed({{right - 5, rect.y() + 1},
                                  {right - 2, rect.y() + 1},
                                  {right - 2, rect.y() + 4},
                                  {right - 5, rect.y() + 1}});

    const QFontMetrics plainMetrics(context.font);
    if (!badge.empty()) {
        CellBadge b;
        b.text = FromWin1252(badge);
        b.line = cache.Line(b.text, context.font);
        b.inverted = BadgeInverted(badge);
        const QColor wcBack = ToQColor(settings.WCBackground), wcText = ToQColor(settings.WCText);
        b.fill = b.inverted ? wcText : wcBack;
        b.ink = b.inverted ? wcBack : wcText;
        b.outlineColor = wcText;
        const int w = cache.LineAdvance(b.text, context.font);
        const int h = plainMetrics.height() + 1;
        const int left = right - w - 3, boxRight = right - 3;
        const int top = rect.y() + 2, boxBottom = rect.y() + 2 + h;
        b.box = Bounds(left, top, boxRight, boxBottom);
        b.textRect = Bounds(left - 2, top + 1, boxRight, boxBottom - 2);
        cell.countBadge = std::move(b);
    }

    if (settings.VMShowLinkedFileNames && note && IsLinked(doc, c, r)) {
        CellBadge b;
        b.text = FromWin1252(LinkedFileName(doc.NoteText(c, r)));
        b.line = PreparedLine(b.text, context.font);
        b.fill = ToQColor(settings.WCBackground);
        b.ink = ToQColor(settings.WCText);
        b.outlineColor = b.ink;
        const int w = plainMetrics.horizontalAdvance(QStringLiteral("  ") + b.text);
        const int h = plainMetrics.height() + 1;
        const int left = rect.x() + 2, boxRight = left + w;
        const int boxBottom = bottom - 3, top = boxBottom - h;
        b.box = Bounds(left, top, boxRight, boxBottom);
        b.textRect = Bounds(left, top + 1, boxRight, boxBottom);
        cell.linkBadge = std::move(b);
    }

    if (settings.VMProgressBars && (note || cell.kind == CellKind::Header)) {
        std::int64_t p = cell.count, g = cell.goal;
        if (cell.kind == CellKind::Header) {
            p = doc.CategoryNotes[c].empty() ? 0 : cache.CategoryTotal(session, c);
            g = doc.CategoryNotes[c].empty() ? 0 : GetWordGoal(doc, c, 0);
        }
        const int y = bottom - 3, x0 = rect.x() + 3, x1 = right - 6;
        const GoalProgress progress = GoalProgressBar(p, g, x1 - x0);
        if (progress.shown) {
            ProgressBar bar;
            bar.reached = progress.reached;
            if (progress.reached) {
                bar.done = Bounds(x0, y, x1, y + 2);
                bar.doneColor = QColor(255, 0, 255);
            } else {
                const int f = progress.fill;
                bar.done = Bounds(x0, y, x0 + f, y + 2);
                bar.rest = Bounds(x0 + f + 2, y, x1, y + 2);
                bar.doneColor = QColor(0, 0, 255);
                bar.restColor = QColor(255, 0, 0);
            }
            cell.progress = bar;
        }
    }
    return cell;
}

void DrawCell(QPainter& painter, const CellLayout& cell, const QFont& font) {
    const QRect& rect = cell.rect;
    const int left = rect.x(), top = rect.y(), right = RightOf(rect), bottom = BottomOf(rect);
    if (cell.blank) {
        painter.fillRect(rect, cell.background);
        Outline(painter, Bounds(left, top, right, bottom), cell.borderColor);
        Outline(painter, Bounds(left, top, right + 1, bottom + 1), cell.borderColor);
        Outline(painter, Bounds(left + 1, top + 1, right - 1, bottom - 1), cell.borderColor);
        return;
    }
    // An opaque border over an opaque background: the border's colour under the whole
    // cell and the background inside it give the same pixels in two fills.
    if (cell.border && cell.borderColor.alpha() == 255 && cell.background.alpha() == 255 &&
        rect.width() > 2 && rect.height() > 2) {
        painter.fillRect(rect, cell.borderColor);
        painter.fillRect(rect.adjusted(1, 1, -1, -1), cell.background);
    } else {
        painter.fillRect(rect, cell.background);
        if (cell.border) Outline(painter, rect, cell.borderColor);
    }
    if (cell.frame)
        Outline(painter, Bounds(left + 1, top + 1, right - 1, bottom - 1), cell.frameColor);

    painter.setPen(cell.textColor);
    if (!cell.text.isEmpty()) {
        const ClipTo clip(painter, cell.textRect);
        const QPointF origin(cell.textRect.x() + 3, cell.textRect.y());
        if (cell.textLayout) {
            for (int i = 0; i < cell.linesShown && i < cell.textLayout->lineCount(); ++i)
                cell.textLayout->lineAt(i).draw(&painter, origin);
        } else {
            painter.setFont(cell.textFont);
            painter.drawStaticText(origin + QPointF(cell.lineOffset, 0), cell.line);
        }
    }
    painter.setPen(cell.textColor);
    if (!cell.overflowMark.isEmpty()) Polyline(painter, cell.overflowMark);
    if (!cell.styledMark.isEmpty()) Polyline(painter, cell.styledMark);

    for (const auto* badge : {&cell.countBadge, &cell.linkBadge}) {
        if (!*badge) continue;
        const CellBadge& b = **badge;
        const QRect outline = b.box.adjusted(0, 0, 1, 1);
        if (b.fill.alpha() == 255 && b.outlineColor.alpha() == 255 && outline.width() > 2 &&
            outline.height() > 2) {
            painter.fillRect(outline, b.outlineColor);
            painter.fillRect(outline.adjusted(1, 1, -1, -1), b.fill);
        } else {
            painter.fillRect(b.box, b.fill);
            Outline(painter, outline, b.outlineColor);
        }
        const ClipTo clip(painter, b.textRect);
        painter.setFont(font);
        painter.setPen(b.ink);
        painter.drawStaticText(QPoint(b.textRect.x() + 3, b.textRect.y()), b.line);
    }

    if (cell.progress) {
        // Each part is an outline rectangle drawn with a 2-pixel pen, which on a bar two
        // pixels high covers one pixel more on every side.
        const ProgressBar& bar = *cell.progress;
        auto drawBar = [&](const QRect& bounds, const QColor& color) {
            if (bounds.width() <= 0) return;
            painter.fillRect(bounds.adjusted(-1, -1, 1, 1), color);
        };
        drawBar(bar.done, bar.doneColor);
        if (!bar.reached) drawBar(bar.rest, bar.restColor);
    }
}

} // namespace tessary
