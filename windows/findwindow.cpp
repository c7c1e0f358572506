#include "windows/findwindow.h"

namespace tessary {

TFRWindow::TFRWindow(QWidget* parent) : AuxWindow("FRWindow", "Find", parent) {}

} // namespace tessary
