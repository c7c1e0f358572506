/*
 * Runs the two print jobs and the commands around them. PrintGrid switches the grid to print mode,
 * scales the painter with ScaleGridForPage and paints the cells in view, then always turns print
 * mode off and repaints. PrintNote lays a clone of the text out in the rectangle NotePageRect
 * gives from the margin settings, then draws each page as a clipped slice of that layout, with six
 * header and footer slots from PageHeaderTexts. PrintCommands has the chooser pick a printer,
 * rejects a cancel or an invalid printer, runs the job and reports a failure by file or printer
 * name.
 */
#include "app/printing.h"

#include "app/qtuiport.h"
#include "grid/notegrid.h"
#include "qtbridge/qtconvert.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <memory>

namespace tessary {

namespace {

// What a printer's resolution makes of its page: the physical page, and where the
// printable area starts, in printer pixels.
PrinterMetrics MetricsOf(const QPrinter& printer) {
    // Sizes are taken at the printer's own resolution, so every value below is in printer pixels.
    const int resolution = printer.resolution();
    const QPageLayout layout = printer.pageLayout();
    const QRect full = layout.fullRectPixels(resolution);
    const QRect paint = layout.paintRectPixels(resolution);
    PrinterMetrics m;
    m.physicalWidth = full.width();
    m.physicalHeight = full.height();
    m.dpiX = printer.logicalDpiX();
    m.dpiY = printer.logicalDpiY();
    // A printer that reports no offsets prints from the paper's corner.
    m.offsetX = std::max(0, paint.left() - full.left());
    m.offsetY = std::max(0, paint.top() - full.top());
    return m;
}

} // namespace

// The dialog writes the chosen settings into `printer`; only Accepted lets the job go ahead.
bool DialogPrinterChooser::Choose(QPrinter& printer) {
    QPrintDialog dialog(&printer, parent_);
    return dialog.exec() == QDialog::Accepted;
}

// Print mode is switched off and the grid repainted even when the painter fails to start.
bool PrintGrid(NoteGrid& grid, QPrinter& printer) {
    // No cell is drawn selected or focused while printing; the cells outside the block
    // in view are drawn as blank outlines.
    grid.setPrintMode(true);
    QPainter painter;
    bool ok = painter.begin(&printer);
    if (ok) {
        const QSize size = grid.viewport()->size();
        const int xs = grid.logicalDpiX(), ys = grid.logicalDpiY();
        const GridPrintScale scale = ScaleGridForPage(size.width(), size.height(), xs, ys,
                                                      printer.logicalDpiX(), printer.logicalDpiY());
        // The scale takes screen pixels to printer pixels: with xs = 96 and scale.xp = 300, each
        // screen pixel covers 3.125 printer pixels.
        painter.scale(static_cast<double>(scale.xp) / xs, static_cast<double>(scale.yp) / ys);
        grid.paintCells(painter, QRect(QPoint(0, 0), size));
        ok = painter.end();
    }
    grid.setPrintMode(false);
    grid.repaintGrid();
    return ok;
}

bool PrintNote(const QTextDocument& text, QPrinter& printer, const Settings& settings,
               const PrintStamp& now, int* pages) {
    // The clone takes the page size and paint device, so the editor's own document is left as it
    // was.
    std::unique_ptr<QTextDocument> doc(text.clone());
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const PrinterMetrics m = MetricsOf(printer);
    const PageRect rect = NotePageRect(m, {settings.MarginPointsTop, settings.MarginPointsBottom,
                                           settings.MarginPointsLeft, settings.MarginPointsRight});
    const double width = rect.right - rect.left, height = rect.bottom - rect.top;
    doc->documentLayout()->setPaintDevice(&printer);
    doc->setDocumentMargin(0);
    doc->setPageSize(QSizeF(width, height));
    // An empty document still prints one page.
    const int count = std::max(1, doc->pageCount());

    const QFontMetrics metrics(painter.font(), &printer);
    const int printableWidth = m.physicalWidth - 2 * m.offsetX;
    const int footerY = m.physicalHeight - 2 * m.offsetY - metrics.boundingRect("|_j").height();
    for (int page = 1; page <= count; ++page) {
        painter.save();
        // The translation brings this page's slice of the layout to the top of the page rectangle.
        // For height 900 and page 3, the clip covers y from 1800 to 2700 and the painter moves up
        // by 1800.
        painter.translate(rect.left, rect.top - (page - 1) * height);
        const QRectF clip(0, (page - 1) * height, width, height);
        painter.setClipRect(clip);
        doc->drawContents(&painter, clip);
        painter.restore();

        const auto texts = PageHeaderTexts(page, now, settings.NotePrintPage,
                                           settings.NotePrintDate, settings.NotePrintTime);
        // Slots 0 to 2 are the header's left, centre and right, and 3 to 5 the footer's; an empty
        // slot is skipped. With printableWidth 4800 and a text 600 wide, the centre slot starts at
        // x = 2100.
        for (int k = 0; k < 6; ++k) {
            const QString s = FromWin1252(texts[static_cast<std::size_t>(k)]);
            if (s.isEmpty()) continue;
            const int w = metrics.horizontalAdvance(s);
            const int column = k % 3;
            const int x = column == 0   ? 0
                          : column == 1 ? printableWidth / 2 - w / 2
                                        : printableWidth - w;
            const int y = k < 3 ? 0 : footerY;
            painter.drawText(x, y + metrics.ascent(), s);
        }
        // On a failed page break the painter is ended and `pages` is left untouched.
        if (page < count && !printer.newPage()) {
            painter.end();
            return false;
        }
    }
    if (pages) *pages = count;
    const bool ok = painter.end();
    QCoreApplication::processEvents();
    return ok;
}

// A cancel is reported in the status line; an invalid printer after the dialog gets a message
// instead.
bool PrintCommands::Choose(QPrinter& printer) {
    if (!chooser_.Choose(printer)) {
        session_.ui.Status("Printing cancelled.");
        return false;
    }
    if (!printer.isValid()) {
        session_.ui.Message("No printers installed, apparently.");
        return false;
    }
    return true;
}

PrintOutcome PrintCommands::Failed(const QPrinter& printer) {
    // A job sent to a file is reported by the file's name; otherwise by the printer's name.
    const QString where =
        printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    session_.ui.Message("Couldn`t print to " + ToUtf8(where) + ".");
    return PrintOutcome::Failed;
}

PrintOutcome PrintCommands::PrintVisibleGrid() {
    QPrinter printer(QPrinter::HighResolution);
    if (!Choose(printer)) return PrintOutcome::Cancelled;
    return PrintGrid(grid_, printer) ? PrintOutcome::Printed : Failed(printer);
}

PrintOutcome PrintCommands::PrintEditorNote(const QTextDocument& text) {
    QPrinter printer(QPrinter::HighResolution);
    if (!Choose(printer)) return PrintOutcome::Cancelled;
    // The header stamp is the local time at the moment of printing.
    const QDateTime now = QDateTime::currentDateTime();
    const PrintStamp stamp{now.date().year(), now.date().month(),  now.date().day(),
                           now.time().hour(), now.time().minute(), now.time().second()};
    return PrintNote(text, printer, session_.settings, stamp) ? PrintOutcome::Printed
                                                              : Failed(printer);
}

} // namespace tessary
