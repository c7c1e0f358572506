/*
 * Runs the notification-area icon and the three global hot keys for the main window, and hides and
 * restores that window with its find and preview companions. Icon double clicks and the show/hide
 * key toggle the window, the menu key pops the tray menu at the pointer, and middle clicks and the
 * pad key emit padRequested. HideToTray records the window's state and whether find was visible,
 * and ShowFromTray gives both back, so the two work as a pair.
 */
#include "app/tray.h"

#include "platform/hotkeys.h"
#include "platform/trayicon.h"

#include <QCursor>
#include <QMenu>
#include <QWidget>

namespace tessary {

const std::array<HotKeySpec, kHotKeyCount> kHotKeys = {{
    {"Tessary Windows-N main", platform::GlobalHotKeys::Super},
    {"Tessary Alt-Windows-N menu", platform::GlobalHotKeys::Super | platform::GlobalHotKeys::Alt},
    {"Tessary Ctrl-Windows-N Pad", platform::GlobalHotKeys::Super | platform::GlobalHotKeys::Ctrl},
}};

// Parented to the main window, so it is deleted with it; the icon and the hot keys are children of
// this object.
TrayControl::TrayControl(QWidget& window, QMenu& menu)
    : QObject(&window), window_(window), menu_(menu) {
    icon_ = new platform::TrayIcon(this);
    icon_->setMenu(&menu_);
    connect(icon_, &platform::TrayIcon::doubleClicked, this, &TrayControl::ToggleTray);
    connect(icon_, &platform::TrayIcon::middleClicked, this, &TrayControl::padRequested);
    hotKeys_ = new platform::GlobalHotKeys(this);
    connect(hotKeys_, &platform::GlobalHotKeys::activated, this, [this](int id) {
        // The id is the kHotKeys index it was registered under, so kHotKeys and HotKey must list
        // the keys in the same order.
        switch (static_cast<HotKey>(id)) {
        case HotKey::ShowHide:
            ToggleTray();
            break;
        case HotKey::TrayMenu:
            PopTrayMenu(QCursor::pos());
            break;
        case HotKey::TrayPad:
            emit padRequested();
            break;
        }
    });
}

TrayControl::~TrayControl() {
    UnregisterHotKeys();
}

void TrayControl::SetCompanions(QWidget* find, QWidget* preview, QWidget* pad) {
    find_ = find;
    preview_ = preview;
    pad_ = pad;
}

void TrayControl::Show(const QIcon& icon, const QString& tip) {
    icon_->show(icon, tip);
}

void TrayControl::Hide() {
    icon_->hide();
}

void TrayControl::SetIcon(const QIcon& icon) {
    icon_->setIcon(icon);
}

void TrayControl::SetToolTip(const QString& tip) {
    icon_->setToolTip(tip);
}

bool TrayControl::Shown() const {
    return platform::TrayIcon::available() && icon_->visible();
}

void TrayControl::HideToTray() {
    if (!Shown()) {
        // Without a notification area the window is only minimised, so it can always
        // be found again.
        window_.showMinimized();
        return;
    }
    // Minimised is dropped, so a maximised window that was minimised before hiding returns
    // maximised.
    stateWhenHidden_ = window_.windowState() & ~Qt::WindowMinimized;
    findWasVisible_ = find_ && find_->isVisible();
    if (find_) find_->hide();
    if (preview_) preview_->hide();
    window_.hide();
    hiddenInTray_ = true;
}

void TrayControl::ShowFromTray() {
    // Back as it was hidden: a maximised window comes back maximised, not at its normal
    // bounds. A window minimised without a tray keeps the state it had before.
    const Qt::WindowStates state =
        hiddenInTray_ ? stateWhenHidden_ : window_.windowState() & ~Qt::WindowMinimized;
    window_.setWindowState(state);
    window_.show();
    window_.raise();
    window_.activateWindow();
    hiddenInTray_ = false;
    // Only the find window is shown again, and only if it was visible when hidden; the preview
    // stays hidden.
    if (findWasVisible_ && find_) find_->show();
}

void TrayControl::ToggleTray() {
    // A minimised or invisible window is shown even when it never went to the tray.
    if (hiddenInTray_ || window_.isMinimized() || !window_.isVisible())
        ShowFromTray();
    else
        HideToTray();
}

void TrayControl::PopTrayMenu(const QPoint& at) {
    // A window hidden in the tray stays hidden while its menu is up.
    if (!hiddenInTray_) {
        window_.raise();
        window_.activateWindow();
    }
    menu_.popup(at);
}

void TrayControl::RegisterHotKeys(TessaryDocument& doc) {
    auto couldNotAdd = [&doc](int id) {
        // Ids outside kHotKeys are ignored.
        if (id < 0 || id >= kHotKeyCount) return;
        const std::string line =
            "Couldn`t add " + std::string(kHotKeys[static_cast<std::size_t>(id)].name) + " hotkey.";
        doc.DebugMessages.push_back(line);
        qWarning("%s", line.c_str());
    };
    // A key the desktop's portal took but did not bind in the end.
    disconnect(hotKeys_, &platform::GlobalHotKeys::registrationFailed, this, nullptr);
    // The disconnect just before keeps repeated registration from reporting each failure more than
    // once; the connected lambda refers to doc, which must outlive the connection.
    connect(hotKeys_, &platform::GlobalHotKeys::registrationFailed, this, couldNotAdd);
    for (int id = 0; id < kHotKeyCount; ++id) {
        const HotKeySpec& key = kHotKeys[static_cast<std::size_t>(id)];
        // A key refused at once is noted here; a later failure arrives through registrationFailed.
        if (!hotKeys_->Register(id, 'n', key.modifiers)) couldNotAdd(id);
    }
}

void TrayControl::UnregisterHotKeys() {
    if (hotKeys_) hotKeys_->UnregisterAll();
}

} // namespace tessary
