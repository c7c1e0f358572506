/*
 * Checks three page-layout helpers with tables of named cases. The first scales a grid's printer
 * resolution so the grid fits eight by ten and a half inches. The second places the note rectangle
 * inside the printable area, given margins in points. The third lays the page number, date and
 * time out into six header and footer slots. Each case stands alone, and a failure reports the
 * case name.
 */
#include "core/io/printlayout.h"

#include <gtest/gtest.h>

using namespace tessary;

namespace {

// Width and height divided by the screen resolution give inches, and an axis over its limit scales
// its printer resolution by the limit over the size while the other axis stays as it is. For
// example, 1200/96 = 12.5 in gives 600 × 8/12.5 = 384, and 1344/96 = 14 in gives 600 × 10.5/14 =
// 450. Halves round to even, so 601 × 0.5 = 300.5 gives 300 and 603 × 0.5 = 301.5 gives 302.
TEST(PrintLayout, TheGridShrinksToEightByTenAndAHalfInches) {
    const struct {
        const char* name;
        int width, height, xs, ys, xp, yp;
        int wantXp, wantYp;
    } cases[] = {
        {"12.5 inches wide prints 8 wide", 1200, 480, 96, 96, 600, 600, 384, 600},
        {"6.25 inches wide prints unscaled", 600, 480, 96, 96, 600, 600, 600, 600},
        {"too high: only the height shrinks", 600, 1344, 96, 96, 600, 600, 600, 450},
        {"both, each by its own factor", 1600, 2100, 100, 100, 300, 300, 150, 150},
        {"exactly 8 inches is not shrunk", 768, 1008, 96, 96, 600, 600, 600, 600},
        {"a half rounds down to even", 1600, 100, 100, 100, 601, 601, 300, 601},
        {"a half rounds up to even", 1600, 100, 100, 100, 603, 603, 302, 603},
        {"screen and printer differ in x and y", 1200, 2000, 96, 120, 600, 300, 384, 189},
    };
    for (const auto& c : cases) {
        const GridPrintScale s = ScaleGridForPage(c.width, c.height, c.xs, c.ys, c.xp, c.yp);
        EXPECT_EQ(s.xp, c.wantXp) << c.name;
        EXPECT_EQ(s.yp, c.wantYp) << c.name;
    }
}

TEST(PrintLayout, NotePageRectangle) {
    // With no margins the expected rectangle is the page less twice the last two metrics: 5100 -
    // 2×100 = 4900 and 6600 - 2×50 = 6500. Margins convert from points at the printer resolution,
    // so 72 points at 600 is 600 pixels and 1 point at 300 rounds to 4, and they are taken off
    // that area. When they would leave nothing, the whole area comes back.
    const PrinterMetrics letter{5100, 6600, 600, 600, 100, 50};
    const struct {
        const char* name;
        PrinterMetrics printer;
        Margins margins;
        PageRect want;
    } cases[] = {
        {"no margins: the printable area", letter, {0, 0, 0, 0}, {0, 0, 4900, 6500}},
        {"an inch top and left, half an inch right and bottom",
         letter,
         {72, 36, 72, 36},
         {600, 600, 4600, 6200}},
        {"a margin in points rounds to pixels",
         {5100, 6600, 300, 300, 0, 0},
         {1, 1, 1, 1},
         {4, 4, 5096, 6596}},
        {"margins that leave nothing: the whole area",
         {600, 600, 300, 300, 0, 0},
         {144, 144, 144, 144},
         {0, 0, 600, 600}},
    };
    for (const auto& c : cases) {
        const PageRect r = NotePageRect(c.printer, c.margins);
        EXPECT_EQ(r.left, c.want.left) << c.name;
        EXPECT_EQ(r.top, c.want.top) << c.name;
        EXPECT_EQ(r.right, c.want.right) << c.name;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.name;
    }
}

TEST(PrintLayout, HeaderAndFooterTexts) {
    // Slot index is position minus one, and position 0 prints nothing. Items sharing a slot join
    // in the order page, date, time, each followed by two spaces. The hour uses a 12-hour clock:
    // 15 gives 03 PM, 12 gives 12 PM and 0 gives 12 AM.
    const PrintStamp afternoon{2026, 12, 3, 15, 4, 5};
    using Texts = std::array<std::string, 6>;
    const struct {
        const char* name;
        PrintStamp now;
        int page, pagePos, datePos, timePos;
        Texts want;
    } cases[] = {
        {"all bottom right: page, date, time",
         afternoon,
         3,
         6,
         6,
         6,
         {"", "", "", "", "", "Page 3  03 Dec 2026  03:04:05 PM  "}},
        {"each in its own place",
         afternoon,
         12,
         1,
         2,
         5,
         {"Page 12  ", "03 Dec 2026  ", "", "", "03:04:05 PM  ", ""}},
        {"none printed", afternoon, 1, 0, 0, 0, {}},
        {"noon",
         {2026, 1, 31, 12, 0, 0},
         1,
         0,
         3,
         4,
         {"", "", "31 Jan 2026  ", "12:00:00 PM  ", "", ""}},
        {"midnight", {2026, 7, 1, 0, 30, 9}, 1, 0, 0, 4, {"", "", "", "12:30:09 AM  ", "", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageHeaderTexts(c.page, c.now, c.pagePos, c.datePos, c.timePos), c.want)
            << c.name;
}

} // namespace
