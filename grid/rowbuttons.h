// The row-height buttons of the grid bar: shorter, normal and taller rows. Note rows are
// 19 x factor pixels high, the factor one of 1, 4 and 16 (a configuration may hold any
// value from 1 to 16).
#pragma once

#include <algorithm>

namespace tessary {

struct RowButtons {
    int factor = 1;
    bool shrinkEnabled = false;
    bool growEnabled = true;
    friend bool operator==(const RowButtons&, const RowButtons&) = default;
};

// The buttons' states for a factor read at start.
inline RowButtons RowButtonsFor(int factor) {
    factor = std::clamp(factor, 1, 16);
    return {factor, factor > 1, factor < 16};
}

// RowShrink: a quarter of the factor; from below 8 straight to 1, which disables it.
inline RowButtons RowShrink(RowButtons b) {
    b.growEnabled = true;
    const int old = b.factor;
    b.factor = old / 4;
    if (old < 8) {
        b.factor = 1;
        b.shrinkEnabled = false;
    }
    return b;
}

// RowGrow: four times the factor; beyond 15 it stops at 16 and disables itself.
inline RowButtons RowGrow(RowButtons b) {
    b.shrinkEnabled = true;
    b.factor *= 4;
    if (b.factor > 15) {
        b.factor = 16;
        b.growEnabled = false;
    }
    return b;
}

// RowReset: factor 1.
inline RowButtons RowReset(RowButtons b) {
    b.factor = 1;
    b.shrinkEnabled = false;
    b.growEnabled = true;
    return b;
}

} // namespace tessary
