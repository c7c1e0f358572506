// The window that rearranges categories.
#pragma once

#include "windows/auxwindow.h"

namespace tessary {

class TNewOrder : public AuxWindow {
    Q_OBJECT
public:
    explicit TNewOrder(QWidget* parent);
};

} // namespace tessary
