/*
 * Hands URLs or paths to the desktop's default program, and starts a detached copy of this
 * executable.
 */
#include "platform/shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace tessary::platform {

bool OpenWithDesktop(const QString& urlOrPath) {
    QUrl url(urlOrPath);
    // No scheme, a one-letter scheme such as the drive in "C:/notes", or an existing file means a
    // local path.
    if (url.scheme().isEmpty() || url.scheme().size() == 1 || QFileInfo::exists(urlOrPath))
        url = QUrl::fromLocalFile(urlOrPath);
    return QDesktopServices::openUrl(url);
}

bool StartNewInstance() {
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
}

} // namespace tessary::platform
