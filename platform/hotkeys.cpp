/*
 * Grabs letter keys with modifiers on the X11 root window and reports their presses through
 * activated(). Without an X11 connection each key is queued for the GlobalShortcuts portal, and
 * the queue is bound in one batch per turn of the event loop. Register records each grab and
 * installs the native event filter on the first one; the filter matches key presses against the
 * records. UnregisterAll, also run by the destructor, releases the X11 grabs and removes the
 * filter.
 */
#include "platform/hotkeys.h"

#include "platform/portalshortcuts.h"

#include <QTimer>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace tessary::platform {

namespace {

xcb_connection_t* Connection() {
    // Null when there is no application or it does not run on X11; Register then turns to the
    // portal.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootWindow(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : 0;
}

// The keycode that produces the keysym (a lower-case letter's keysym is its ASCII
// code), looked up in the server's keyboard map.
std::uint8_t KeycodeFor(xcb_connection_t* c, std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const std::uint8_t first = setup->min_keycode, last = setup->max_keycode;
    auto cookie = xcb_get_keyboard_mapping(c, first, static_cast<std::uint8_t>(last - first + 1));
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(c, cookie, nullptr);
    if (!reply) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    const int per = reply->keysyms_per_keycode;
    const int count = xcb_get_keyboard_mapping_keysyms_length(reply);
    std::uint8_t found = 0;
    for (int i = 0; i < count && !found; ++i)
        if (syms[i] == keysym) found = static_cast<std::uint8_t>(first + i / per);
    std::free(reply);
    return found;
}

std::uint16_t MaskFor(unsigned modifiers) {
    std::uint16_t mask = 0;
    if (modifiers & GlobalHotKeys::Alt) mask |= XCB_MOD_MASK_1;
    if (modifiers & GlobalHotKeys::Ctrl) mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & GlobalHotKeys::Shift) mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & GlobalHotKeys::Super) mask |= XCB_MOD_MASK_4;
    return mask;
}

// NumLock (usually Mod2) and CapsLock must not stop a hot key.
constexpr std::uint16_t kLockMasks[] = {0, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK,
                                        XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK};

} // namespace

GlobalHotKeys::GlobalHotKeys(QObject* parent) : QObject(parent) {}

GlobalHotKeys::~GlobalHotKeys() {
    UnregisterAll();
}

bool GlobalHotKeys::Register(int id, char letter, unsigned modifiers) {
    xcb_connection_t* c = Connection();
    if (!c) return RegisterWithPortal(id, letter, modifiers);
    const xcb_window_t root = RootWindow(c);
    // OR with 0x20 lower-cases an ASCII letter ('N', 0x4E, becomes 'n', 0x6E), whose keysym is its
    // own code. A 0 from either lookup fails the registration.
    const std::uint8_t keycode = KeycodeFor(c, static_cast<unsigned char>(letter | 0x20));
    if (!root || !keycode) return false;
    const std::uint16_t mask = MaskFor(modifiers);
    bool ok = true;
    for (std::uint16_t lock : kLockMasks) {
        // Four grabs per key, one for each lock combination. xcb_request_check waits for each
        // grab's answer, so a refusal is seen here.
        auto cookie = xcb_grab_key_checked(c, 1, root, mask | lock, keycode, XCB_GRAB_MODE_ASYNC,
                                           XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            std::free(error);
            ok = false;
        }
    }
    if (!ok) {
        // Another program holds the combination: leave nothing half grabbed.
        for (std::uint16_t lock : kLockMasks)
            xcb_ungrab_key(c, keycode, root, mask | lock);
        xcb_flush(c);
        return false;
    }
    xcb_flush(c);
    grabs_.push_back({id, keycode, mask});
    // One filter serves every grab, so it is installed only once.
    if (!filterInstalled_) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        filterInstalled_ = true;
    }
    return true;
}

bool GlobalHotKeys::RegisterWithPortal(int id, char letter, unsigned modifiers) {
    if (!portal_) {
        // Created on first use with the bus set by then, so setPortalBus takes effect only before
        // the first portal registration.
        portal_ = new PortalShortcuts(portalBus_, this);
        connect(portal_, &PortalShortcuts::activated, this, &GlobalHotKeys::activated);
        connect(portal_, &PortalShortcuts::failed, this, &GlobalHotKeys::registrationFailed);
    }
    if (!portal_->offered()) return false;
    // A trigger is LOGO+, then CTRL, ALT and SHIFT in that order, then the lower-case letter: Ctrl
    // and Shift with 'N' give "LOGO+CTRL+SHIFT+n".
    QString trigger = QStringLiteral("LOGO+");
    if (modifiers & Ctrl) trigger += QStringLiteral("CTRL+");
    if (modifiers & Alt) trigger += QStringLiteral("ALT+");
    if (modifiers & Shift) trigger += QStringLiteral("SHIFT+");
    trigger += QChar::fromLatin1(static_cast<char>(letter | 0x20));
    // Only the first key of a turn schedules the zero-delay timer; keys registered before it fires
    // join the queue and go out in the same Bind call.
    if (portalQueue_.empty())
        QTimer::singleShot(0, this, [this] {
            std::vector<PortalShortcuts::Shortcut> keys;
            for (const PortalKey& key : portalQueue_)
                keys.push_back({key.id, QStringLiteral("Tessary ") + key.trigger, key.trigger});
            portalQueue_.clear();
            portal_->Bind(keys);
        });
    portalQueue_.push_back({id, trigger});
    // True means queued, not bound; a refusal comes later through registrationFailed.
    return true;
}

void GlobalHotKeys::UnregisterAll() {
    xcb_connection_t* c = Connection();
    if (c) {
        const xcb_window_t root = RootWindow(c);
        for (const Grab& g : grabs_)
            for (std::uint16_t lock : kLockMasks)
                xcb_ungrab_key(c, g.keycode, root, g.mask | lock);
        xcb_flush(c);
    }
    grabs_.clear();
    // The application may already be gone when the destructor runs.
    if (filterInstalled_ && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        filterInstalled_ = false;
    }
}

bool GlobalHotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The high bit only marks events sent by another client, so it is cleared before the type is
    // compared.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    const std::uint16_t state =
        key->state & (XCB_MOD_MASK_1 | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_4);
    for (const Grab& g : grabs_) {
        if (g.keycode == key->detail && g.mask == state) {
            emit activated(g.id);
            return true;
        }
    }
    return false;
}

} // namespace tessary::platform
