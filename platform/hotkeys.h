// Global hot keys: key grabs on the X11 root window, so that a key combination reaches
// the program whichever window has the focus. A session without X11 (Wayland) binds them
// through the desktop's GlobalShortcuts portal where the session bus offers it.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

namespace tessary::platform {

class PortalShortcuts;

class GlobalHotKeys : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Modifier bits as the program names them.
    enum Modifier : unsigned { Alt = 1, Ctrl = 2, Shift = 4, Super = 8 };

    explicit GlobalHotKeys(QObject* parent = nullptr);
    ~GlobalHotKeys() override;

    // Grabs the key with the given letter (a-z) and modifiers, including its variants
    // with NumLock and CapsLock on. False when the session has no X11 or another
    // program holds the combination. `id` comes back with activated().
    // Without X11 the key goes to the GlobalShortcuts portal: true when the portal is
    // offered; the keys registered in one turn of the event loop are bound together, and
    // each one the desktop does not bind comes back through registrationFailed().
    bool Register(int id, char letter, unsigned modifiers);
    // The session bus in place of the real one, for the portal (tests).
    void setPortalBus(const QDBusConnection& bus) { portalBus_ = bus; }
    void UnregisterAll();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void activated(int id);
    // A key handed to the portal was not bound after all.
    void registrationFailed(int id);

private:
    struct Grab {
        int id;
        std::uint8_t keycode;
        std::uint16_t mask;
    };
    bool RegisterWithPortal(int id, char letter, unsigned modifiers);

    std::vector<Grab> grabs_;
    bool filterInstalled_ = false;
    QDBusConnection portalBus_ = QDBusConnection::sessionBus();
    PortalShortcuts* portal_ = nullptr;
    struct PortalKey {
        int id;
        QString trigger;
    };
    std::vector<PortalKey> portalQueue_;
};

} // namespace tessary::platform
