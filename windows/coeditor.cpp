#include "windows/coeditor.h"

namespace tessary {

TCoEditor::TCoEditor(QWidget* parent) : AuxWindow("CoEditor", "Co-Editor", parent) {}

} // namespace tessary
