// The window program: one argument, the document to open.
#include "app/mainwindow.h"
#include "app/qtuiport.h"
#include "core/model/counts.h"
#include "core/storage/config.h"
#include "core/text/win1252.h"

#include <QApplication>
#include <QLocale>

// Starts the program: it sets up the Qt application, takes the locale's digit-group separator for
// counts, and builds the session and main window around one UI port, which is then re-parented to
// the window. A non-empty TESSARY_CONFIG picks the configuration file; otherwise it is located
// from the program's directory. FormCreate gets the arguments without the program name before the
// window shows, then FormActivate(false) runs. Closing the last window does not quit; the window's
// close handling calls quit itself.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(tessary);
    QApplication::setApplicationName("tessary");
    QApplication::setApplicationDisplayName(tessary::kProgramTitle);
    QApplication::setQuitOnLastWindowClosed(false);

    tessary::SetCountGroupSeparator(
        tessary::text::Utf8ToWin1252(QLocale().groupSeparator().toStdString()));
    tessary::QtUiPort port;
    tessary::Session session(port);
    // TESSARY_CONFIG names another configuration file (tests, several profiles).
    const QByteArray override = qgetenv("TESSARY_CONFIG");
    const tessary::ConfigurationLocation config =
        !override.isEmpty()
            ? tessary::ConfigurationLocation(override.toStdString())
            : tessary::LocateConfiguration(QCoreApplication::applicationDirPath().toStdString());
    tessary::TJB2 window(session, port, config);
    port.setParent(&window);

    QStringList args = app.arguments();
    args.removeFirst();
    window.FormCreate(args);
    window.show();
    window.FormActivate(false);
    QObject::connect(&app, &QApplication::lastWindowClosed, [] {});
    return app.exec();
}
