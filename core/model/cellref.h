// A cell packed into 32 bits: category * 65536 + row.
#pragma once

#include <cstdint>

namespace tessary {

using CellRef = std::int32_t;

// Categories up to 1000 need only 10 of the upper 16 bits, so every packed reference stays
// positive as a signed 32-bit value.
constexpr int kMaxCategories = 1000;
constexpr int kMaxRows = 65535;

// Example: category 3, row 5 gives 3 << 16 | 5 = 196613; only the row's low 16 bits are kept, so a
// row above kMaxRows does not come back from CellRow.
constexpr CellRef MakeCellRef(int category, int row) {
    return static_cast<CellRef>((static_cast<std::uint32_t>(category) << 16) |
                                (static_cast<std::uint32_t>(row) & 0xFFFFu));
}
// Shifting the unsigned value avoids sign extension: 196613 >> 16 gives 3.
constexpr int CellCategory(CellRef ref) {
    return static_cast<int>(static_cast<std::uint32_t>(ref) >> 16);
}
constexpr int CellRow(CellRef ref) {
    return static_cast<int>(static_cast<std::uint32_t>(ref) & 0xFFFFu);
}

struct Cell {
    int category = 1;
    int row = 1;
    constexpr CellRef Ref() const { return MakeCellRef(category, row); }
    friend constexpr bool operator==(const Cell&, const Cell&) = default;
};

} // namespace tessary
