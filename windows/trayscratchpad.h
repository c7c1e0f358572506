// The TessaryPad: a scratchpad reached from the notification area.
#pragma once

#include "windows/auxwindow.h"

namespace tessary {

class TTrayScratchPad : public AuxWindow {
    Q_OBJECT
public:
    explicit TTrayScratchPad(QWidget* parent);
};

} // namespace tessary
