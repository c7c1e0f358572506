// Global hot keys: key grabs on the X11 root window, so that a key combination reaches
// the program whichever window has the focus.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>
#include <vector>

namespace tessary::platform {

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
    bool Register(int id, char letter, unsigned modifiers);
    void UnregisterAll();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void activated(int id);

private:
    struct Grab {
        int id;
        std::uint8_t keycode;
        std::uint16_t mask;
    };
    std::vector<Grab> grabs_;
    bool filterInstalled_ = false;
};

} // namespace tessary::platform
