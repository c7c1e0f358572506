#include "windows/neworder.h"

namespace tessary {

TNewOrder::TNewOrder(QWidget* parent) : AuxWindow("NewOrder", "Rearrange", parent) {}

} // namespace tessary
