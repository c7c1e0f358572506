// The main window's About report, Associate Tessary Filetypes and the print items, on the
// offscreen platform.
#include "app/actions.h"
#include "app/mainwindow.h"
#include "app/qtuiport.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using namespace tessary;

namespace {

// Records what the window asks the text viewer to show.
struct RecordingViewer : TextListViewer {
    // Fields keep the arguments of the last ShowTextList call. editable starts true, so a false
    // value can only come from the call itself, and shown counts calls so a test can tell one
    // report from none or two.
    std::string title;
    StringList lines;
    bool editable = true;
    int shown = 0;
    void ShowTextList(const std::string& t, const StringList& l, bool e) override {
        title = t;
        lines = l;
        editable = e;
        ++shown;
    }
};

// Returns the item whose text, ampersand included, equals item inside the top-level menu titled
// menu. Returns nullptr when either is absent, so one QVERIFY on the result covers both.
QAction* MenuItem(QMenuBar& bar, const QString& menu, const QString& item) {
    for (QAction* top : bar.actions())
        if (top->text() == menu && top->menu())
            for (QAction* a : top->menu()->actions())
                if (a->text() == item) return a;
    return nullptr;
}

} // namespace

class IntegrationCommandsTest : public QObject {
    Q_OBJECT

    struct Fixture {
        test::ScriptedPort port;
        QtUiPort qtPort;
        Session session{port};
        test::TempDir dir;
        // Declared after port, session and dir because members are built in declaration order, and
        // the window's constructor takes the session, the Qt port and a configuration path inside
        // the temporary directory.
        TJB2 window{session, qtPort, dir.File("JB2e.cfg")};
        Fixture() {
            // The document has one category named A holding two notes: "one two three" (13 bytes)
            // and "four" (4 bytes, marked [S]). The About report's counts follow from this: 13 + 4
            // = 17 bytes in 2 notes, and "four" alone in the Outbox.
            test::WriteAll(dir.File("d.tyx"),
                           "0 0\r\nCatCount=1\r\n~end~\r\n1 0 \r\nA~end~\r\n0 0 \r\none two "
                           "three~end~\r\n0 0 [S]\r\nfour~end~\r\n");
            window.FormCreate({QString::fromStdString(dir.File("d.tyx"))});
            window.resize(1000, 700);
            window.show();
        }
    };

private slots:
    void initTestCase() { Q_INIT_RESOURCE(tessary); }

    void aboutShowsTheStatisticsReport() {
        Fixture f;
        RecordingViewer viewer;
        TextListViewer* before = f.session.textLists;
        // The viewer is swapped in only around the trigger, and the old pointer is restored before
        // any check. A failing QCOMPARE returns at once and would otherwise leave the session
        // pointing at a viewer that is destroyed before the fixture.
        f.session.textLists = &viewer;
        // A one-character clipboard yields the report's "Clipboard: 1 byte," line.
        f.port.clipboardText = "x";
        f.window.actions().get(Act::About)->trigger();
        f.session.textLists = before;

        QCOMPARE(viewer.shown, 1);
        QCOMPARE(viewer.title, std::string("Statistics"));
        QVERIFY(!viewer.editable);
        QVERIFY(!viewer.lines.empty());
        QVERIFY2(viewer.lines[0].rfind("This is Tessary Jumbleton, version of ", 0) == 0,
                 viewer.lines[0].c_str());
        QVERIFY(viewer.lines[0].find("; .tyx file format version 2.01.") != std::string::npos);
        const auto rule = std::find(viewer.lines.begin(), viewer.lines.end(), "______");
        QVERIFY(rule != viewer.lines.end());
        const StringList body(rule + 1, viewer.lines.end());
        QVERIFY(body.size() >= 6);
        QCOMPARE(body[0], "\"" + f.dir.File("d.tyx") + "\"");
        QCOMPARE(body[1].substr(0, 34), std::string("Tessary: 17 bytes in 2 notes, tota"));
        QCOMPARE(body[2].substr(0, 30), std::string("Outbox: 4 bytes in 1 note, tot"));
        QCOMPARE(body[3].substr(0, 18), std::string("Clipboard: 1 byte,"));
        QCOMPARE(body[4], std::string());
        QCOMPARE(body[5].substr(0, 24), std::string("A: 17 bytes in 2 notes, "));
    }

    void associateAsksFirstAndNoWritesNothing() {
        Fixture f;
        const std::string data = f.dir.File("data");
        const char* old = std::getenv("XDG_DATA_HOME");
        const std::string kept = old ? old : "";
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        f.port.answers = {Answer::No};
        f.window.actions().get(Act::AssociateFileTypes)->trigger();
        if (old)
            ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        QCOMPARE(f.port.questions.size(), std::size_t(1));
        QVERIFY(f.port.questions[0].text.rfind("Associate .tye and .tyx files with\r\n\"", 0) == 0);
        QVERIFY(!std::filesystem::exists(data));
    }

    void menusOfferPrintingAndTheAssociation() {
        Fixture f;
        QMenuBar& bar = *f.window.menuBar();
        QVERIFY(MenuItem(bar, "&File", "Print &Visible Grid"));
        QAction* note = MenuItem(bar, "&File", "Print (see Preferences)");
        QVERIFY(note);
        QCOMPARE(note->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        QVERIFY(MenuItem(bar, "&Tools", "Associate Tessary Filetypes"));
        QAction* about = MenuItem(bar, "&Help", "&About Tessary Jumbleton");
        QVERIFY(about && about->isEnabled());
    }
};

QTEST_MAIN(IntegrationCommandsTest)
#include "integrationcommands_test.moc"
