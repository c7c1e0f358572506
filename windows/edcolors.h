// The editorial colours palette.
#pragma once

#include "windows/auxwindow.h"

namespace tessary {

class TEdColors : public AuxWindow {
    Q_OBJECT
public:
    explicit TEdColors(QWidget* parent);
};

} // namespace tessary
