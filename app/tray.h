// The notification-area icon with its menu, and the global hot keys: hiding the main
// window to the notification area and bringing it back.
#pragma once

#include "core/model/document.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <array>
#include <string_view>

class QMenu;
class QWidget;

namespace tessary {

namespace platform {
class TrayIcon;
class GlobalHotKeys;
} // namespace platform

// The global hot keys, all on the letter N, with their names for the messages.
enum class HotKey { ShowHide, TrayMenu, TrayPad };
inline constexpr int kHotKeyCount = 3;
struct HotKeySpec {
    std::string_view name;
    unsigned modifiers; // platform::GlobalHotKeys modifiers
};
extern const std::array<HotKeySpec, kHotKeyCount> kHotKeys;

class TrayControl : public QObject {
    Q_OBJECT
public:
    // `window` is the main window; `menu` the notification area's menu.
    TrayControl(QWidget& window, QMenu& menu);
    ~TrayControl() override;

    // The windows hidden and shown again with the main window.
    void SetCompanions(QWidget* find, QWidget* preview, QWidget* pad);

    void Show(const QIcon& icon, const QString& tip);
    void Hide();
    void SetIcon(const QIcon& icon);
    void SetToolTip(const QString& tip);
    // Whether a notification area shows the icon.
    bool Shown() const;

    void HideToTray();
    void ShowFromTray();
    void ToggleTray();
    void PopTrayMenu(const QPoint& at);
    bool hiddenInTray() const { return hiddenInTray_; }

    // Registers the hot keys; a key that cannot be had is noted in `doc`'s debug messages.
    void RegisterHotKeys(TessaryDocument& doc);
    void UnregisterHotKeys();

    QMenu& menu() const { return menu_; }

signals:
    // The TessaryPad is asked for (middle click on the icon, its hot key).
    void padRequested();

private:
    QWidget& window_;
    QMenu& menu_;
    platform::TrayIcon* icon_ = nullptr;
    platform::GlobalHotKeys* hotKeys_ = nullptr;
    QPointer<QWidget> find_, preview_, pad_;
    bool hiddenInTray_ = false;
    bool findWasVisible_ = false;
    // The window's state when it went to the tray (maximised, full screen), given back
    // when it returns.
    Qt::WindowStates stateWhenHidden_ = Qt::WindowNoState;
};

} // namespace tessary
