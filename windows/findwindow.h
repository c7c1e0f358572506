// The Find window: finding notes and lines.
#pragma once

#include "windows/auxwindow.h"

namespace tessary {

class TFRWindow : public AuxWindow {
    Q_OBJECT
public:
    explicit TFRWindow(QWidget* parent);
};

} // namespace tessary
