// Replace All in the note editor against its budget (the window frozen at most 200 ms):
//   replace_bench [RUNS]
// A 64K-character note of words (a one-letter term, "e", replaced by "E") is loaded into
// the main window's editor and Replace All is clicked in the find window: once with
// uniform formatting (the single-string replace, one assignment of the text) and once
// with the first word bold (the Replace steps, one per match, on the same 64K note).
// Reported in milliseconds of wall-clock time, medians of RUNS (default 5), with the
// number of replacements. Runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise.
#include "app/mainwindow.h"
#include "app/qtuiport.h"
#include "args.h"
#include "editor/noteeditor.h"
#include "timing.h"
#include "windows/findwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace tessary;
using bench::Median;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (auto status = bench::CheckArguments(argc, argv, "replace_bench [RUNS]", 1)) return *status;
    Q_INIT_RESOURCE(tessary);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const std::string config = (dir.path() + "/r.cfg").toStdString();
    if (FILE* f = std::fopen(config.c_str(), "wb")) {
        std::fputs("SaveOnExit=0\r\n", f);
        std::fclose(f);
    }
    // 64K characters of words in lines of about 70.
    std::string note;
    const char* words[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dogs"};
    for (std::size_t i = 0, column = 0; note.size() < 65000; ++i) {
        note += words[i % 8];
        column += 6;
        if (column > 70) {
            note += "\r\n";
            column = 0;
        } else {
            note += ' ';
        }
    }

    QtUiPort port;
    Session session(port);
    TJB2 window(session, port, config);
    window.FormCreate({});
    window.resize(1000, 700);
    window.show();
    auto* editor = window.findChild<NoteEditor*>();
    auto* find = window.findChild<TFRWindow*>("FRWindow");
    if (!editor || !find) return 1;
    find->EditorFindClick();
    find->findChild<QLineEdit*>("TextToFind")->setText("e");
    find->findChild<QLineEdit*>("TextToReplace")->setText("E");
    find->findChild<QRadioButton*>("FromStart")->setChecked(true);
    auto* replaceAll = find->findChild<QPushButton*>("ReplaceAll");

    for (const bool rich : {false, true}) {
        std::vector<double> ms;
        QString status;
        for (int i = 0; i < runs; ++i) {
            editor->StreamIntoEditor(note, true);
            if (rich) {
                editor->SetSelection(0, 3);
                rtf::CharFormat bold;
                bold.bold = true;
                editor->SetSelectionCharFormat(bold, rtf::kBold);
            }
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            replaceAll->click();
            QApplication::processEvents();
            ms.push_back(t.nsecsElapsed() / 1e6);
            status = find->StatusText();
        }
        std::printf("%-32s %8.1f ms  (%s; goal <= 200 ms)\n",
                    rich ? "rich text, 64K (Replace steps):" : "plain text, 64K (one string):",
                    Median(ms), status.toUtf8().constData());
        std::fflush(stdout);
    }
    // The find window goes first: hidden while the main window is being destroyed, its
    // focus change would reach the half-destroyed main window.
    find->hide();
    window.hide();
    return 0;
}
