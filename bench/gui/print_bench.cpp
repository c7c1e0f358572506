// Printing to PDF:
//   print_bench [RUNS]
// The visible grid (a shown grid of 1280 x 800 pixels full of notes, shrunk to the page)
// and a note of 64K characters, plain and with runs of bold, italic and colour, each
// printed to a PDF file in /tmp with page headers and footers. Medians of RUNS (default
// 5), in milliseconds of wall-clock time, from the start of the job to the file closed.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "app/printing.h"
#include "args.h"
#include "core/model/quiet_uiport.h"
#include "grid/notegrid.h"
#include "timing.h"

#include <QApplication>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace tessary;
using bench::Median;
using bench::WallMs;

namespace {

void ToPdf(QPrinter& printer, const char* path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
}

double MedianMs(int runs, const std::function<void()>& job) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double start = WallMs();
        job();
        times.push_back(WallMs() - start);
    }
    return Median(times);
}

QString Words(int chars) {
    QString text;
    for (int n = 0; text.size() < chars; ++n) {
        text += QString("word%1").arg(n % 997);
        text += n % 12 == 11 ? QStringLiteral("\n") : QStringLiteral(" ");
    }
    return text.left(chars);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (auto status = tessary::bench::CheckArguments(argc, argv, "print_bench [RUNS]", 1))
        return *status;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    QuietUiPort port;
    Session session(port);
    session.view.GridColCount = 41;
    session.view.GridRowCount = 61;
    for (int c = 1; c <= 40; ++c) {
        auto& notes = session.doc.CategoryNotes[c];
        notes.push_back({"Category " + std::to_string(c), 0});
        for (int r = 1; r <= 60; ++r)
            notes.push_back({"note " + std::to_string(c) + "." + std::to_string(r) + " text", 0});
    }
    NoteGrid grid(session);
    grid.syncFromSession();
    grid.resize(1280, 800);
    grid.show();
    QApplication::processEvents();

    int failures = 0;
    const double gridMs = MedianMs(runs, [&] {
        QPrinter printer(QPrinter::HighResolution);
        ToPdf(printer, "/tmp/print_bench_grid.pdf");
        if (!PrintGrid(grid, printer)) ++failures;
    });
    std::printf("visible grid (1280 x 800 px), 1 page     %8.1f ms\n", gridMs);

    session.settings.NotePrintPage = 6;
    session.settings.NotePrintDate = 1;
    session.settings.NotePrintTime = 1;
    session.settings.MarginPointsTop = session.settings.MarginPointsBottom = 54;
    session.settings.MarginPointsLeft = session.settings.MarginPointsRight = 54;
    const PrintStamp stamp{2026, 12, 13, 10, 0, 0};

    QTextDocument plain;
    plain.setPlainText(Words(65536));
    QTextDocument rich;
    {
        QTextCursor cursor(&rich);
        const QString text = Words(65536);
        for (int at = 0, run = 0; at < text.size(); at += 40, ++run) {
            QTextCharFormat format;
            format.setFontWeight(run % 3 == 0 ? QFont::Bold : QFont::Normal);
            format.setFontItalic(run % 5 == 0);
            format.setForeground(run % 7 == 0 ? Qt::darkRed : Qt::black);
            format.setFontPointSize(run % 11 == 0 ? 14 : 10);
            cursor.insertText(text.mid(at, 40), format);
        }
    }
    for (auto [name, doc] :
         {std::pair{"64K plain note", &plain}, std::pair{"64K rich note", &rich}}) {
        int pages = 0;
        const double ms = MedianMs(runs, [&] {
            QPrinter printer(QPrinter::HighResolution);
            ToPdf(printer, "/tmp/print_bench_note.pdf");
            if (!PrintNote(*doc, printer, session.settings, stamp, &pages)) ++failures;
        });
        std::printf("%-16s %3d pages                %8.1f ms\n", name, pages, ms);
    }
    return failures == 0 ? 0 : 1;
}
