#include "windows/trayscratchpad.h"

namespace tessary {

TTrayScratchPad::TTrayScratchPad(QWidget* parent)
    : AuxWindow("TrayScratchPad", "TessaryPad", parent) {}

} // namespace tessary
