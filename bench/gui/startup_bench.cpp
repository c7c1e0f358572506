// Opening a document at start against reading it with the core alone:
//   startup_bench [PATH] [RUNS]
// Generates the million-note synthetic document at PATH when it is missing. For each
// run it times (a) ReadTyxFile into a fresh session and (b) the main window's start-up
// with PATH as its argument until the first screen has been painted. Run it with
// QT_QPA_PLATFORM=offscreen (or under Xvfb).
#include "app/mainwindow.h"
#include "app/qtuiport.h"
#include "storage/tyx.h"
#include "synthetic.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

using namespace tessary;

namespace {
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(tessary);
    const std::string path = argc > 1 ? argv[1] : "/tmp/tessary-synthetic.tyx";
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && bench::WriteSyntheticDocument(path, 1000, 1000) == 0)
        return 1;
    QTemporaryDir dir;
    const std::string config = (dir.path() + "/JB2e.cfg").toStdString();
    // KeepOldCopy=0 (the default is 1) leaves out the .bak copy of the whole file that
    // opening makes; TESSARY_BENCH_BACKUP=1 keeps it in.
    if (qgetenv("TESSARY_BENCH_BACKUP") != "1") {
        FILE* f = std::fopen(config.c_str(), "wb");
        std::fputs("KeepOldCopy=0\r\nSaveOnExit=0\r\nTessaryCountFmt=3\r\nCatCountFmt=3\r\n"
                   "Width=1280\r\nHeight=800\r\nGEView=3\r\nRowHeightFactor=1\r\n",
                   f);
        std::fclose(f);
    }

    std::vector<double> core, window;
    for (int i = 0; i < runs; ++i) {
        {
            QtUiPort port;
            Session session(port);
            QElapsedTimer t;
            t.start();
            if (ReadTyxFile(session, path, 1) != 0) return 1;
            core.push_back(t.nsecsElapsed() / 1e9);
        }
        {
            QtUiPort port;
            Session session(port);
            QElapsedTimer t;
            t.start();
            TJB2 w(session, port, config);
            w.FormCreate({QString::fromStdString(path)});
            w.resize(1280, 800);
            w.show();
            w.repaint(); // the first screen, painted
            window.push_back(t.nsecsElapsed() / 1e9);
            w.hide();
            w.setAttribute(Qt::WA_DeleteOnClose, false);
        }
    }
    const double c = Median(core), w = Median(window);
    std::printf("core read:          %.3f s\n", c);
    std::printf("window first screen: %.3f s  = %.2fx the core read  (goal <= 1.5x)\n", w, w / c);
    return 0;
}
