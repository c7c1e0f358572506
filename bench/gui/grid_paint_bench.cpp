// Grid painting against the size of the document:
//   grid_paint_bench [FRAMES] [LARGE_PATH]
// Paints whole windows of grid cells for the 100-note synthetic document (4 x 25) and
// the one-million-note one (1000 x 1000, generated at LARGE_PATH when missing, default
// /tmp/tessary-synthetic.tyx). Every badge, goal and progress bar is on, so each cell
// does its most work. Reported per layout and document, in milliseconds of the painting
// thread's processor time (wall-clock medians beside them):
//   cold    the first frame after loading, nothing cached;
//   repaint the median of FRAMES repaints of the same view;
//   scroll  the median of FRAMES frames that each scroll one row down;
//   jump    the median of FRAMES frames that each jump to another part of the grid
//           (every cell new to the cache).
// The two documents' frames are taken in turns, so that the load of a shared machine
// falls on both alike.
//
// Layouts:
//   window  1400 x 900, rows 19 pixels, columns near 200: the small document fills 4
//           columns of 25 rows of the 7 x 44 cells, the large one every cell, so this
//           compares content as much as size;
//   filled  1400 wide, rows 19 pixels, columns near 340, 25 rows high: both documents
//           fill every cell (4 x 25), so the two differ only in their size;
//   framed  the same with rows 76 pixels, 10 rows high (4 x 10 cells).
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
//
// With TESSARY_GRID_COUNTED=1 the document count runs after loading, as the window does
// when it shows a document with its count panel on (the default): the plain texts and the
// category totals it leaves behind are then what a jump finds.
//
// With TESSARY_GRID_DUMP set to a folder, every scroll and jump frame is also written
// there as a PNG and listed with a hash of its pixels in frames.txt (outside the timed
// part), so that the frames of two builds can be compared pixel for pixel.
#include "args.h"
#include "core/model/options.h"
#include "core/model/quiet_uiport.h"
#include "core/model/sums.h"
#include "core/storage/tyx.h"
#include "grid/notegrid.h"
#include "synthetic.h"
#include "timing.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace tessary;
using bench::Median;
using bench::ThreadMs;
using bench::WallMs;
using Clock = std::chrono::steady_clock;

namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

struct Layout {
    const char* name;
    int factor;
    int rows;      // note rows in the window; 0 = a 900-pixel window
    int prefWidth; // NoteGridPrefColWidth
};

// Every count on: word badges against goals, character totals in the headers,
// progress bars, linked file names.
void TurnEverythingOn(Session& session) {
    Settings& s = session.settings;
    s.GridCountFmt = 1;
    s.CatCountFmt = 2;
    s.VMPreferGoals = true;
    s.VMProgressBars = true;
    s.VMShowLinkedFileNames = true;
    s.WordCountMethod = 0;
}

void SetGoals(Session& session) {
    TessaryDocument& doc = session.doc;
    for (int c = 1; c <= kMaxCategories; ++c) {
        if (doc.CategoryNotes[c].empty()) continue;
        SetWordGoal(doc, c, 0, 1000);
        for (int r = 1; r < static_cast<int>(doc.CategoryNotes[c].size()); r += 2)
            SetWordGoal(doc, c, r, 100);
    }
}

struct Document {
    Document(const char* n, const char* t) : name(n), tag(t) {}
    const char* name;
    const char* tag; // in the names of dumped frames
    QuietUiPort port;
    Session session{port};
};

// One grid on one document in one layout.
struct Bench {
    Document& doc;
    std::unique_ptr<NoteGrid> grid;
    QImage image;
    int cells = 0;
    double cold = 0;
    std::vector<double> cpu[3], wall[3]; // repaint, scroll, jump

    Bench(Document& d, const Layout& layout) : doc(d) {
        doc.session.settings.RowHeightFactor = layout.factor;
        doc.session.settings.NoteGridPrefColWidth = layout.prefWidth;
        grid = std::make_unique<NoteGrid>(doc.session);
        grid->resize(1400, 400);
        grid->show();
        const QSize extra = grid->size() - grid->viewport()->size();
        const int height =
            layout.rows ? 20 + layout.rows * (19 * layout.factor + 1) + extra.height() : 900;
        grid->resize(1400, height);
        QApplication::processEvents();
        grid->FitColumnWidths();
        grid->paintCache().Clear();
        image = QImage(grid->viewport()->size(), QImage::Format_RGB32);
        cells = (grid->visibleColCount() + 1) * (grid->visibleRowCount() + 1);
    }

    void Frame(int kind) {
        const double c0 = ThreadMs(), w0 = WallMs();
        QPainter painter(&image);
        grid->paintCells(painter, image.rect());
        painter.end();
        if (kind < 0) {
            cold = ThreadMs() - c0;
            return;
        }
        cpu[kind].push_back(ThreadMs() - c0);
        wall[kind].push_back(WallMs() - w0);
    }

    // Writes the frame just painted when TESSARY_GRID_DUMP names a folder.
    void Dump(const char* layout, const char* kind, int i) const {
        static const QString folder = qEnvironmentVariable("TESSARY_GRID_DUMP");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        const QString name = QStringLiteral("%1-%2-%3-%4")
                                 .arg(QLatin1String(layout))
                                 .arg(QLatin1String(doc.tag))
                                 .arg(QLatin1String(kind))
                                 .arg(i, 3, 10, QLatin1Char('0'));
        image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        const QByteArray hash = QCryptographicHash::hash(
            QByteArrayView(image.constBits(), image.sizeInBytes()), QCryptographicHash::Sha1);
        QFile list(folder + QStringLiteral("/frames.txt"));
        if (list.open(QIODevice::Append | QIODevice::Text))
            list.write(name.toUtf8() + ' ' + hash.toHex() + '\n');
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (auto status =
            tessary::bench::CheckArguments(argc, argv, "grid_paint_bench [FRAMES] [LARGE_PATH]", 2))
        return *status;
    const int frames = argc > 1 ? std::max(5, std::atoi(argv[1])) : 200;
    const std::string largePath = argc > 2 ? argv[2] : "/tmp/tessary-synthetic.tyx";
    const std::string smallPath = "/tmp/tessary-synthetic-100.tyx";

    if (!Exists(largePath)) {
        std::printf("writing %s (1000 x 1000 notes)...\n", largePath.c_str());
        if (bench::WriteSyntheticDocument(largePath, 1000, 1000) == 0) return 1;
    }
    if (bench::WriteSyntheticDocument(smallPath, 4, 25) == 0) return 1;

    Document small("100 notes", "small"), large("1,000,000 notes", "large");
    for (auto [doc, path] : {std::pair{&small, smallPath}, std::pair{&large, largePath}}) {
        const double w0 = WallMs();
        if (ReadTyxFile(doc->session, path, 1) != 0) return 1;
        std::printf("%s: read in %.0f ms\n", doc->name, WallMs() - w0);
        TurnEverythingOn(doc->session);
        SetGoals(doc->session);
        if (qEnvironmentVariableIntValue("TESSARY_GRID_COUNTED") == 1) {
            const double c0 = WallMs();
            TessaryCountCaption(doc->session);
            std::printf("%s: counted in %.0f ms\n", doc->name, WallMs() - c0);
        }
    }

    const Layout layouts[] = {
        {"window", 1, 0, 200}, {"filled", 1, 25, 340}, {"framed", 4, 10, 340}};
    constexpr int kLayouts = std::size(layouts);
    std::printf("\nprocessor ms per frame of the painting thread (wall-clock median in "
                "brackets), %d frames each\n",
                frames);
    std::printf("%-7s %-16s %5s %8s %17s %17s %17s\n", "layout", "document", "cells", "cold",
                "repaint", "scroll", "jump");
    double repaint[2][kLayouts] = {};
    for (int l = 0; l < kLayouts; ++l) {
        Bench benches[2] = {Bench(small, layouts[l]), Bench(large, layouts[l])};
        for (auto& b : benches)
            b.Frame(-1);
        for (int i = 0; i < frames; ++i)
            for (auto& b : benches)
                b.Frame(0);
        // One row down per frame; the view wraps round after 200 rows.
        for (int i = 0; i < frames; ++i)
            for (auto& b : benches) {
                b.grid->setTopRow(1 + (i + 1) % 200);
                b.Frame(1);
                b.Dump(layouts[l].name, "scroll", i);
            }
        // Jumps across the grid, each to a view not painted before.
        for (int i = 0; i < frames; ++i)
            for (auto& b : benches) {
                const int cols = b.grid->horizontalScrollBar()->maximum();
                const int rows = b.grid->verticalScrollBar()->maximum();
                b.grid->setLeftCol(1 + (i * 37) % std::max(1, cols));
                b.grid->setTopRow(250 + (i * 91) % std::max(1, rows - 250));
                b.Frame(2);
                b.Dump(layouts[l].name, "jump", i);
            }
        for (int d = 0; d < 2; ++d) {
            Bench& b = benches[d];
            std::printf("%-7s %-16s %5d %8.2f", layouts[l].name, b.doc.name, b.cells, b.cold);
            for (int k = 0; k < 3; ++k)
                std::printf(" %7.2f (%7.2f)", Median(b.cpu[k]), Median(b.wall[k]));
            std::printf("\n");
            repaint[d][l] = Median(b.cpu[0]);
        }
    }
    std::printf("\nlarge against small, median repaint (goal: within 20%%)\n");
    for (int l = 0; l < kLayouts; ++l)
        std::printf("%-7s %+6.1f%%\n", layouts[l].name,
                    (repaint[1][l] - repaint[0][l]) / repaint[0][l] * 100.0);
    return 0;
}
