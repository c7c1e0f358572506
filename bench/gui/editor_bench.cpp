// The note editor against its frame budget (16 ms):
//   editor_bench [RUNS]
// A note of 64K characters, rich text in the shape a rich-edit control writes it (runs
// of bold, italic, colour and other faces, some paragraphs centred) and the same text as
// plain text, is loaded into a shown editor (SelectNote: the linked-file check, reading
// the RTF, building the QTextDocument) and stored back after one keystroke (StoreEditor:
// the editor's content as rich text, the plain-or-RTF decision, writing the RTF, the
// store rule). "first frame" adds painting the editor's window after the load; a
// keystroke in the middle of the note is timed with the frame that shows it.
//
// Storing must not visit the whole document: the same store is timed in a document of
// 10 notes and in one of 100,000 notes; only a SynchroNote's store walks the grid to
// find its group, timed separately. The main window's document count caption, which a
// store asks for, is its own business and is left out (the hook is empty here).
//
// Reported in milliseconds of this thread's processor time, medians of RUNS (default 15),
// with wall-clock medians beside them. Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
#include "args.h"
#include "core/model/options.h"
#include "core/model/quiet_uiport.h"
#include "editor/noteeditor.h"
#include "synthetic.h"
#include "timing.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

using namespace tessary;
using bench::Median;
using bench::ThreadMs;
using bench::WallMs;
using Clock = std::chrono::steady_clock;

namespace {

// About `chars` characters of rich text as a rich-edit control writes it.
std::string RichNote(std::size_t chars) {
    std::uint64_t rng = 0x5eed;
    std::string s = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fmodern\\fprq1"
                    "\\fcharset0 Courier New;}{\\f1\\fswiss\\fcharset0 Arial;}}\r\n"
                    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
                    "\\viewkind4\\uc1\\pard\\fi720\\f0\\fs20 ";
    std::size_t written = 0;
    int paragraph = 0;
    while (written < chars) {
        const std::string words = bench::Words(rng, 12);
        const std::size_t n = std::min(words.size(), chars - written);
        switch (bench::NextRandom(rng) % 6) {
        case 0:
            s += "\\b ";
            break;
        case 1:
            s += "\\i ";
            break;
        case 2:
            s += "\\cf1 ";
            break;
        case 3:
            s += "\\f1\\fs24 ";
            break;
        default:
            break;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const auto ch = static_cast<unsigned char>(words[i]);
            if (ch >= 0x80) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\'%02x", ch);
                s += hex;
            } else {
                s += static_cast<char>(ch);
            }
        }
        s += "\\b0\\i0\\cf0\\f0\\fs20  ";
        written += n + 1;
        if (++paragraph % 6 == 0 && written + 1 < chars) {
            s += "\r\n\\par ";
            s += paragraph % 24 == 0 ? "\\pard\\qc\\fi720 " : "\\pard\\fi720 ";
            ++written;
        }
    }
    s += "\r\n\\par }\r\n";
    return s;
}

std::string PlainNote(std::size_t chars) {
    std::uint64_t rng = 0xfeed;
    std::string s;
    while (s.size() < chars) {
        s += bench::Words(rng, 60);
        s += "\r\n";
    }
    s.resize(chars);
    return s;
}

struct Timing {
    std::vector<double> cpu, wall;
    void Run(const std::function<void()>& f) {
        const double c0 = ThreadMs(), w0 = WallMs();
        f();
        cpu.push_back(ThreadMs() - c0);
        wall.push_back(WallMs() - w0);
    }
    void Print(const char* what) const {
        const double c = Median(cpu);
        std::printf("%-52s %8.2f %8.2f  %s\n", what, c, Median(wall),
                    c <= 16.0 ? "within 16 ms" : "OVER 16 ms");
    }
};

void Keystroke(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(w, &press);
}

// Fills categories 1..cats with `rows` short notes each.
void Fill(Session& s, int cats, int rows) {
    std::uint64_t rng = 42;
    for (int c = 1; c <= cats; ++c) {
        auto& notes = s.doc.CategoryNotes[c];
        notes.assign(1, {"Category " + std::to_string(c), 0});
        s.doc.OptionLines[c].assign(1, " ");
        for (int r = 1; r <= rows; ++r) {
            notes.push_back({bench::Words(rng, 20), 0});
            s.doc.OptionLines[c].push_back(" ");
        }
    }
    s.view.GridColCount = cats + 1;
    s.view.GridRowCount = rows + 1;
}

// The editor alone, without a window around it.
class NoWindow : public NoteEditorHost {
public:
    bool ShowInPreviewWindow(const QString&, const QString&) override { return false; }
    void ShowInNavigatorPreview(const QString&) override {}
    void ShowGridTip(const QString&, bool) override {}
    QString DocumentTitle() override { return {}; }
    void RerunFindLines() override {}
    void ShowEditorialColors(Editor&) override {}
};

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (auto status = tessary::bench::CheckArguments(argc, argv, "editor_bench [RUNS]", 1))
        return *status;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    const std::string rich = RichNote(65000);
    const std::string plain = PlainNote(65000);

    QuietUiPort port;
    Session session(port);
    Fill(session, 3, 3);
    session.doc.CategoryNotes[1][1].text = rich;
    session.doc.CategoryNotes[1][2].text = plain;
    NoWindow host;
    NoteEditor editor(session, host);
    editor.resize(900, 500);
    editor.show();
    QApplication::processEvents();

    editor.SelectNote(1, 1);
    std::printf("rich note: %zu bytes of RTF, %d characters, %zu paragraphs\n", rich.size(),
                editor.TextLength(), editor.Content().Paragraphs().size());
    editor.SelectNote(1, 2);
    std::printf("plain note: %zu bytes, %d characters\n\n", plain.size(), editor.TextLength());

    std::printf("%-52s %8s %8s\n", "", "cpu ms", "wall ms");
    QImage frame(editor.size(), QImage::Format_RGB32);
    for (const auto& [name, row] : {std::pair{"rich", 1}, {"plain", 2}}) {
        Timing load, first, store, key;
        for (int i = 0; i < runs; ++i) {
            editor.SelectNote(1, 3);
            load.Run([&] { editor.SelectNote(1, row); });
            editor.SelectNote(1, 3);
            first.Run([&] {
                editor.SelectNote(1, row);
                QPainter painter(&frame);
                editor.render(&painter);
            });
            QTextCursor middle = editor.textCursor();
            middle.setPosition(editor.TextLength() / 2);
            editor.setTextCursor(middle);
            key.Run([&] {
                Keystroke(&editor);
                QPainter painter(&frame);
                editor.render(&painter);
            });
            store.Run([&] { editor.StoreEditor(); });
            session.doc.CategoryNotes[1][row].text = row == 1 ? rich : plain;
        }
        load.Print((std::string("load 64K ") + name + " note (SelectNote)").c_str());
        first.Print((std::string("load 64K ") + name + " note and first frame").c_str());
        key.Print((std::string("keystroke in a 64K ") + name + " note and its frame").c_str());
        store.Print((std::string("store 64K ") + name + " note after a keystroke").c_str());
    }

    // Storing a short note: a small document against a large one.
    std::printf("\n");
    for (const auto& [name, cats, rows] :
         {std::tuple{"10 notes", 2, 5}, {"100,000 notes", 100, 1000}}) {
        QuietUiPort p2;
        Session s2(p2);
        Fill(s2, cats, rows);
        NoteEditor e2(s2, host);
        Timing t;
        for (int i = 0; i < runs * 4; ++i) {
            e2.SelectNote(1, 2);
            Keystroke(&e2);
            t.Run([&] { e2.StoreEditor(); });
        }
        t.Print((std::string("store a short note, document of ") + name).c_str());
        if (rows == 1000) {
            // A SynchroNote: its store walks the grid to find the group (three members).
            for (auto [c, r] : {std::pair{1, 2}, {50, 500}, {100, 1000}})
                SetSyncId(s2.doc, c, r, "0000abcd");
            Timing sync;
            for (int i = 0; i < runs; ++i) {
                e2.SelectNote(1, 2);
                Keystroke(&e2);
                sync.Run([&] { e2.StoreEditor(); });
            }
            sync.Print("store a SynchroNote of 3, document of 100,000 notes");
        }
    }
    return 0;
}
