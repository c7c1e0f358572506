// Global shortcuts through the desktop's GlobalShortcuts portal (xdg-desktop-portal on the
// session bus), for sessions where the program cannot grab keys itself (Wayland): a
// session is created, the shortcuts are bound (the desktop may ask the user first), and
// the portal reports each activation.
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <vector>

namespace tessary::platform {

// One entry of the portal's a(sa{sv}) lists: a shortcut's id and its properties
// ("description", "preferred_trigger"; the bound list adds "trigger_description").
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
using PortalShortcutList = QList<PortalShortcut>;
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);

class PortalShortcuts : public QObject {
    Q_OBJECT
public:
    struct Shortcut {
        int id = 0;
        QString description;
        QString trigger; // "LOGO+n", "LOGO+ALT+n", ... as the portal names keys
    };

    explicit PortalShortcuts(QDBusConnection bus, QObject* parent = nullptr);

    // Whether the bus offers the GlobalShortcuts portal.
    bool offered() const;
    // Creates a session and binds the shortcuts. Each shortcut the desktop does not bind
    // (or all, when the session or the binding fails) comes back through failed().
    void Bind(const std::vector<Shortcut>& shortcuts);

signals:
    void activated(int id);
    void failed(int id);
    // The binding's answer came (whatever it was).
    void finished();

private slots:
    void onResponse(const QDBusMessage& message);
    void onActivated(const QDBusMessage& message);

private:
    // Calls a portal method whose answer comes as a Request's Response signal; false
    // when the call itself failed.
    bool Request(const QString& method, const QList<QVariant>& arguments, const QString& token);
    void FailAll();

    QDBusConnection bus_;
    std::vector<Shortcut> shortcuts_;
    QString session_;
    QString pendingRequest_;
    enum class Step { Idle, CreatingSession, Binding } step_ = Step::Idle;
    int tokens_ = 0;
};

} // namespace tessary::platform

Q_DECLARE_METATYPE(tessary::platform::PortalShortcut)
