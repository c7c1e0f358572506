#include "windows/configuration.h"

namespace tessary {

TConfiguration::TConfiguration(QWidget* parent)
    : AuxWindow("Configuration", "Preferences", parent) {}

} // namespace tessary
