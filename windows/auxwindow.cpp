/*
 * Names and titles each auxiliary window and leaves it modeless, so the other windows stay usable.
 */
#include "windows/auxwindow.h"

namespace tessary {

AuxWindow::AuxWindow(const QString& name, const QString& caption, QWidget* parent)
    : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    setModal(false);
}

} // namespace tessary
