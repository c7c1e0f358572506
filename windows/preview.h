// The note preview window.
#pragma once

#include "windows/auxwindow.h"

namespace tessary {

class TPreview : public AuxWindow {
    Q_OBJECT
public:
    explicit TPreview(QWidget* parent);
};

} // namespace tessary
