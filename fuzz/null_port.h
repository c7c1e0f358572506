// The port fuzz targets use: nothing is shown and nobody answers.
#pragma once

#include "core/model/quiet_uiport.h"

namespace tessary::fuzz {

class NullPort : public QuietUiPort {
public:
    NullPort() : QuietUiPort(false) {}
};

} // namespace tessary::fuzz
