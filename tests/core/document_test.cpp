/*
 * Checks that a cell reference packs the category into the high 16 bits and the row into the low
 * 16: 3 * 65536 + 7 = 196615, and row 65535 survives unpacking beside category 1000.
 */
#include "core/model/document.h"

#include <gtest/gtest.h>

using namespace tessary;

TEST(CellRef, PacksCategoryAndRow) {
    EXPECT_EQ(MakeCellRef(3, 7), 196615);
    EXPECT_EQ(CellCategory(MakeCellRef(1000, 65535)), 1000);
    EXPECT_EQ(CellRow(MakeCellRef(1000, 65535)), 65535);
}
