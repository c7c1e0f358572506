#include "windows/edcolors.h"

namespace tessary {

TEdColors::TEdColors(QWidget* parent) : AuxWindow("EdColors", "Editorial Colors", parent) {}

} // namespace tessary
