/*
 * Wraps a QSystemTrayIcon held as a member: its activation reasons become three signals, and
 * picture, tip and menu pass straight through.
 */
#include "platform/trayicon.h"

#include <QMenu>

namespace tessary::platform {

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        switch (r) {
        case QSystemTrayIcon::DoubleClick:
            emit doubleClicked();
            break;
        case QSystemTrayIcon::Context:
            emit contextRequested();
            break;
        case QSystemTrayIcon::MiddleClick:
            emit middleClicked();
            break;
        // A single click and any other reason emit nothing.
        default:
            break;
        }
    });
}

bool TrayIcon::available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// Picture and tip are set before showing, so the icon appears with both.
void TrayIcon::show(const QIcon& icon, const QString& tip) {
    icon_.setIcon(icon);
    icon_.setToolTip(tip);
    icon_.show();
}

void TrayIcon::setIcon(const QIcon& icon) {
    icon_.setIcon(icon);
}
void TrayIcon::setToolTip(const QString& tip) {
    icon_.setToolTip(tip);
}
void TrayIcon::setMenu(QMenu* menu) {
    // The tray icon does not take ownership of the menu; the caller keeps it alive.
    icon_.setContextMenu(menu);
}
void TrayIcon::hide() {
    icon_.hide();
}
bool TrayIcon::visible() const {
    return icon_.isVisible();
}

} // namespace tessary::platform
