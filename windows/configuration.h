// The preferences window.
#pragma once

#include "windows/auxwindow.h"

namespace tessary {

class TConfiguration : public AuxWindow {
    Q_OBJECT
public:
    explicit TConfiguration(QWidget* parent);
};

} // namespace tessary
