// The note preview window, and the preferences and preview as the main window uses
// them, on the offscreen platform.
#include "app/actions.h"
#include "app/documentcontroller.h"
#include "app/mainwindow.h"
#include "app/qtuiport.h"
#include "support/scripted_port.h"
#include "support/temp_dir.h"
#include "windows/configuration.h"
#include "windows/preview.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <sstream>

using namespace tessary;

namespace {

// Reads the whole file in binary mode, so the CR LF line ends of the configuration reach the
// caller byte for byte and the substring searches below see exactly what was written.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Members are built in declaration order, so port exists before session binds to it, and dir
// exists before the constructor names files in it. window is declared last, so it is destroyed
// first, before the session, ports and temporary folder it was built on.
struct Window {
    test::ScriptedPort port;
    QtUiPort qtPort;
    Session session{port};
    test::TempDir dir;
    std::string config;
    std::unique_ptr<TJB2> window;

    explicit Window(std::string configPath = {}) {
        // An empty path keeps the configuration inside the temporary folder. A given path can
        // point anywhere, as in the failing-write test, yet the folder's own JB2e.cfg is still
        // written, so the document always sits beside a known configuration.
        config = configPath.empty() ? dir.File("JB2e.cfg") : configPath;
        test::WriteAll(dir.File("JB2e.cfg"), "SaveOnExit=0\r\nAutoSaveSeconds=5\r\n");
        // The document is written before the main window exists, so Start can open it by path; its
        // header declares one category.
        test::WriteAll(dir.File("d.tyx"),
                       "0 0\r\nCatCount=1\r\n~end~\r\n1 0 \r\nA~end~\r\n0 0 \r\nnote "
                       "one~end~\r\n0 0 \r\ntwo~end~\r\n");
        // The main window is built with the chosen configuration path only after both files are on
        // disk.
        window = std::make_unique<TJB2>(session, qtPort, config);
    }
    // Must run after construction. QVERIFY only returns from Start itself, so a window that is
    // never exposed fails the test while the caller's remaining checks still run.
    void Start() {
        window->FormCreate({QString::fromStdString(dir.File("d.tyx"))});
        window->resize(900, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Both lookups go by object name and give null when no such child exists, which the tests
    // check before use.
    TPreview* Preview() { return window->findChild<TPreview*>("Preview"); }
    TConfiguration* Configuration() { return window->findChild<TConfiguration*>("Configuration"); }
};

} // namespace

class AuxWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Registers the tessary resources once, before the first test function runs.
    void initTestCase() { Q_INIT_RESOURCE(tessary); }

    // Each row sets the four stored preview bounds. All zeros mean nothing was stored, and a
    // negative left or top alone is enough to ask for a maximised window.
    void previewPlacement_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no stored bounds: designed size, centred") << 0 << 0 << 0 << 0 << "centred";
        QTest::newRow("stored bounds") << 40 << 30 << 200 << 250 << "stored";
        QTest::newRow("negative left: maximised") << -8 << 30 << 200 << 250 << "maximised";
        QTest::newRow("negative top: maximised") << 40 << -8 << 200 << 250 << "maximised";
    }
    void previewPlacement() {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, expected);
        // A bare session and an unparented preview are enough here, because PlaceFromSettings is
        // given only the four bounds set below.
        test::ScriptedPort port;
        Session session{port};
        session.settings.PreviewLeft = left;
        session.settings.PreviewTop = top;
        session.settings.PreviewWidth = width;
        session.settings.PreviewHeight = height;
        TPreview preview(session, nullptr);
        preview.PlaceFromSettings();
        if (expected == "centred") {
            QCOMPARE(preview.size(), QSize(124, 300));
            const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
            // Centring a 124 by 300 window on integer coordinates can land a pixel off in each
            // axis, hence the tolerance of 2 in Manhattan length.
            QVERIFY((preview.geometry().center() - centre).manhattanLength() <= 2);
        } else if (expected == "stored") {
            QCOMPARE(preview.pos(), QPoint(left, top));
            QCOMPARE(preview.size(), QSize(width, height));
        } else {
            QVERIFY(preview.windowState() & Qt::WindowMaximized);
        }
    }

    // Filling, the navigator's copy, Esc and the close box.
    void previewBehaviour() {
        test::ScriptedPort port;
        Session session{port};
        TPreview preview(session, nullptr);
        // With nothing filled in, the title is a single blank, and filling with empty strings
        // below returns to it.
        QCOMPARE(preview.windowTitle(), QString(" "));
        // The spy starts before the first Fill so any emission is counted; Fill emits textShown
        // only while NotePreviewInNavBox is set.
        QSignalSpy shown(&preview, &TPreview::textShown);
        preview.Fill(" A & B:3", "the text");
        QCOMPARE(preview.windowTitle(), QString(" A & B:3"));
        QCOMPARE(preview.memo().toPlainText(), QString("the text"));
        QCOMPARE(shown.count(), 0); // the navigator's preview box is off
        session.settings.NotePreviewInNavBox = true;
        preview.Fill(" A:1", "again");
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).toString(), QString("again"));
        preview.Fill({}, {});
        QCOMPARE(preview.windowTitle(), QString(" "));

        // Esc in the memo emits escapePressed but leaves the preview open.
        QSignalSpy escape(&preview, &TPreview::escapePressed);
        session.settings.PreviewShouldBeVisible = true;
        // FollowSetting(true) shows the window here because PreviewShouldBeVisible was set just
        // before.
        preview.FollowSetting(true);
        QVERIFY(preview.isVisible());
        QTest::keyClick(&preview.memo(), Qt::Key_Escape);
        QCOMPARE(escape.count(), 1);
        QVERIFY(preview.isVisible());

        // Hidden with the main window: the setting stays.
        preview.FollowSetting(false);
        QVERIFY(!preview.isVisible());
        QVERIFY(session.settings.PreviewShouldBeVisible);
        preview.FollowSetting(true);
        // Closed by the user: it stays closed.
        preview.close();
        // close(), unlike FollowSetting(false), clears PreviewShouldBeVisible, so the
        // FollowSetting(true) that follows leaves the window hidden.
        QVERIFY(!session.settings.PreviewShouldBeVisible);
        preview.FollowSetting(true);
        QVERIFY(!preview.isVisible());
    }

    // The preview's bounds and visibility reach JB2e.cfg; Esc in the grid goes to the
    // preview window and Esc there back to the grid.
    void previewWithTheMainWindow() {
        Window w;
        w.Start();
        TPreview* preview = w.Preview();
        QVERIFY(preview);
        // ShowPreview is checkable. Triggering it flips PreviewShouldBeVisible and the window
        // together, and the second trigger at the end hides the window again.
        QAction* toggle = w.window->actions().get(Act::ShowPreview);
        QVERIFY(toggle->isCheckable());
        toggle->trigger();
        QVERIFY(w.session.settings.PreviewShouldBeVisible);
        QVERIFY(preview->isVisible());
        // These bounds are the ones expected later in the written configuration.
        preview->move(50, 60);
        preview->resize(210, 220);

        auto* grid = w.window->findChild<QWidget*>("NoteGrid");
        grid->setFocus();
        // Clearing the memo's focus first makes the next checks prove that Esc in the grid moved
        // focus there, rather than finding it there already.
        preview->memo().clearFocus();
        QVERIFY(preview->focusWidget() != &preview->memo());
        QTest::keyClick(grid, Qt::Key_Escape);
        QCOMPARE(preview->focusWidget(), &preview->memo());
        QTest::keyClick(&preview->memo(), Qt::Key_Escape);
        QCOMPARE(w.window->focusWidget(), grid);

        // Writes the configuration at once and reports success, so the file can be read back
        // straight away.
        QVERIFY(w.window->findChild<DocumentController*>()->WriteConfigurationNow());
        const std::string cfg = ReadFile(w.config);
        QVERIFY(cfg.find("PreviewShouldBeVisible=1") != std::string::npos);
        QVERIFY(cfg.find("PreviewWidth=210") != std::string::npos);
        QVERIFY(cfg.find("PreviewHeight=220") != std::string::npos);
        toggle->trigger();
        QVERIFY(!preview->isVisible());
    }

    // "Update" writes JB2e.cfg and marks the document changed; a write that fails says so
    // and keeps the settings in force.
    void preferencesUpdateWritesTheConfiguration() {
        // The same steps run once with a writable configuration and once with a path that cannot
        // be written.
        for (const bool failing : {false, true}) {
            test::TempDir other;
            // A configuration file inside a plain file's "folder" cannot be written.
            test::WriteAll(other.File("plain"), "x");
            // The failing path puts JB2e.cfg under a regular file used as a folder, so opening it
            // for writing fails.
            Window w(failing ? other.File("plain") + "/JB2e.cfg" : std::string());
            w.Start();
            TConfiguration* dialog = w.Configuration();
            QVERIFY(dialog);
            bool closedByUpdate = false;
            // Triggering SetPreferences does not return while the dialog runs, so its clicks are
            // queued beforehand with a zero-delay timer that fires inside the dialog's event loop;
            // clicking CfgOK is the Update.
            QTimer::singleShot(0, dialog, [dialog, &closedByUpdate] {
                dialog->findChild<QCheckBox*>("CatsFromZero")->setChecked(true);
                QTest::mouseClick(dialog->findChild<QPushButton*>("CfgOK"), Qt::LeftButton);
                closedByUpdate = !dialog->isVisible();
                // Rejecting a dialog that stayed open lets trigger() return, so the test fails on
                // the check below instead of hanging.
                if (!closedByUpdate) dialog->reject();
            });
            w.window->actions().get(Act::SetPreferences)->trigger();
            QVERIFY(closedByUpdate);
            // Both cases apply the setting and mark the document changed; only the written file or
            // the reported message differs.
            QVERIFY(w.session.settings.CatsFromZero);
            QVERIFY(w.session.doc.DocumentChanged);
            if (failing) {
                // ScriptedPort keeps the messages shown; the last one must be the write failure,
                // in this exact wording.
                QCOMPARE(w.port.messages.back(), std::string("Couldn`t save configuration file!"));
            } else {
                QVERIFY(ReadFile(w.config).find("CatsFromZero=1") != std::string::npos);
            }
        }
    }
};

QTEST_MAIN(AuxWindowsTest)
#include "auxwindows_test.moc"
