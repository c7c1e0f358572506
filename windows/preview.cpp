#include "windows/preview.h"

namespace tessary {

TPreview::TPreview(QWidget* parent) : AuxWindow("Preview", "Preview", parent) {}

} // namespace tessary
