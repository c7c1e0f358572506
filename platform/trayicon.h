// The notification-area icon: its picture, tip and menu, and what the mouse does on it.
// Where the desktop has no notification area, available() is false and the program
// never hides to it.
#pragma once

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

class QMenu;

namespace tessary::platform {

class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);

    static bool available();
    void show(const QIcon& icon, const QString& tip);
    void setIcon(const QIcon& icon);
    void setToolTip(const QString& tip);
    void setMenu(QMenu* menu);
    void hide();
    bool visible() const;

signals:
    void doubleClicked();
    void contextRequested();
    void middleClicked();

private:
    QSystemTrayIcon icon_;
};

} // namespace tessary::platform
