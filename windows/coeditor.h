// The co-editor: a second editor on another note.
#pragma once

#include "windows/auxwindow.h"

namespace tessary {

class TCoEditor : public AuxWindow {
    Q_OBJECT
public:
    explicit TCoEditor(QWidget* parent);
};

} // namespace tessary
