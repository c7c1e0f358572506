#include "app/menufocus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

namespace tessary {

namespace {

// Qt leaves the menu bar in its keyboard mode, holding the focus, when Esc closes one of
// its menus; a second Esc would give the focus back. This sends that second Esc.
class MenuEscapeFilter : public QObject {
public:
    MenuEscapeFilter(QMenuBar& bar) : QObject(&bar), bar_(&bar) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            auto* menu = qobject_cast<QMenu*>(watched);
            // Only a menu that drops from the bar itself: Esc in a submenu goes back to
            // its parent menu.
            if (menu && menu->menuAction() && bar_->actions().contains(menu->menuAction())) {
                QPointer<QMenuBar> bar = bar_;
                QTimer::singleShot(0, bar, [bar] {
                    if (!bar || !bar->hasFocus() || QApplication::activePopupWidget()) return;
                    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(bar, &escape);
                });
            }
        }
        return false;
    }

private:
    QMenuBar* bar_;
};

} // namespace

void ReturnFocusOnMenuEscape(QMenuBar& bar) {
    auto* filter = new MenuEscapeFilter(bar);
    for (QAction* a : bar.actions())
        if (QMenu* menu = a->menu()) menu->installEventFilter(filter);
}

} // namespace tessary
