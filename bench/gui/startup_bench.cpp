// Opening a document at start against reading it with the core alone:
//   startup_bench [PATH] [RUNS]
// Generates the million-note synthetic document at PATH when it is missing. For each
// run it times (a) ReadTyxFile into a fresh session and (b) the main window's start-up
// with PATH as its argument until the first screen has been painted, once with the .bak
// copy that opening makes (KeepOldCopy=1, the default; the copy runs in the background)
// and once without it (KeepOldCopy=0). With the copy it also notes when the copy has
// ended, which the first screen does not wait for. Run it with QT_QPA_PLATFORM=offscreen
// (or under Xvfb).
#include "app/mainwindow.h"
#include "app/qtuiport.h"
#include "args.h"
#include "core/storage/commands.h"
#include "core/storage/tyx.h"
#include "synthetic.h"
#include "timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

using namespace tessary;
using bench::Median;

namespace {
double Best(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (auto status = tessary::bench::CheckArguments(argc, argv, "startup_bench [PATH] [RUNS]", 2))
        return *status;
    Q_INIT_RESOURCE(tessary);
    const std::string path = argc > 1 ? argv[1] : "/tmp/tessary-synthetic.tyx";
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && bench::WriteSyntheticDocument(path, 1000, 1000) == 0)
        return 1;
    QTemporaryDir dir;
    auto writeConfig = [&](const char* name, bool keepOldCopy) {
        const std::string config = (dir.path() + "/" + name).toStdString();
        FILE* f = std::fopen(config.c_str(), "wb");
        std::fprintf(f,
                     "KeepOldCopy=%d\r\nSaveOnExit=0\r\nTessaryCountFmt=3\r\nCatCountFmt=3\r\n"
                     "Width=1280\r\nHeight=800\r\nGEView=3\r\nRowHeightFactor=1\r\n",
                     keepOldCopy ? 1 : 0);
        std::fclose(f);
        return config;
    };
    const std::string withCopy = writeConfig("keep.cfg", true);
    const std::string withoutCopy = writeConfig("nokeep.cfg", false);

    // The window's start-up until the first screen; `copyEnded` gets the time until the
    // .bak copy has ended as well (the session waits for it before it goes).
    auto startWindow = [&](const std::string& config, double* copyEnded) {
        QtUiPort port;
        Session session(port);
        QElapsedTimer t;
        t.start();
        TJB2 w(session, port, config);
        w.FormCreate({QString::fromStdString(path)});
        w.resize(1280, 800);
        w.show();
        w.repaint(); // the first screen, painted
        const double firstScreen = t.nsecsElapsed() / 1e9;
        if (copyEnded) {
            DocumentBackup(session).Wait();
            *copyEnded = t.nsecsElapsed() / 1e9;
            if (DocumentBackup(session).Failed())
                std::fprintf(stderr, "the .bak copy failed: %s\n",
                             DocumentBackup(session).Error().Describe().c_str());
        }
        w.hide();
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        return firstScreen;
    };

    std::vector<double> core, keep, noKeep, copy;
    for (int i = 0; i < runs; ++i) {
        {
            QtUiPort port;
            Session session(port);
            QElapsedTimer t;
            t.start();
            if (ReadTyxFile(session, path, 1) != 0) return 1;
            core.push_back(t.nsecsElapsed() / 1e9);
        }
        double copyEnded = 0;
        keep.push_back(startWindow(withCopy, &copyEnded));
        copy.push_back(copyEnded);
        noKeep.push_back(startWindow(withoutCopy, nullptr));
    }
    // Medians, and the best runs, which another program's load disturbs least.
    const double c = Median(core), k = Median(keep), n = Median(noKeep);
    const double cb = Best(core), kb = Best(keep), nb = Best(noKeep);
    std::printf("                                    median              best\n");
    std::printf("core read:                          %.3f s             %.3f s\n", c, cb);
    std::printf("first screen, KeepOldCopy=1:        %.3f s = %.2fx     %.3f s = %.2fx  (goal <= "
                "1.5x)\n",
                k, k / c, kb, kb / cb);
    std::printf("first screen, KeepOldCopy=0:        %.3f s = %.2fx     %.3f s = %.2fx\n", n, n / c,
                nb, nb / cb);
    std::printf(".bak copy ended (KeepOldCopy=1) at: %.3f s after the start\n", Median(copy));
    return 0;
}
