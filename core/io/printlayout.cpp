/*
 * Converts screen sizes and point margins into printer pixels: grid scale factors that fit an 8 x
 * 10.5 inch area, a note page's text rectangle, and the six header and footer strings.
 */
#include "core/io/printlayout.h"

#include <cmath>
#include <cstdio>

namespace tessary {

int RoundHalfEven(double v) {
    // nearbyint follows the current rounding mode, so under the default 2.5 gives 2 and 3.5 gives
    // 4.
    return static_cast<int>(std::nearbyint(v)); // the default rounding: halves to even
}

GridPrintScale ScaleGridForPage(int gridWidth, int gridHeight, int xs, int ys, int xp, int yp) {
    GridPrintScale scale{xp, yp};
    if (xs <= 0 || ys <= 0) return scale;
    const double widthInches = static_cast<double>(gridWidth) / xs;
    // A 1200-pixel-wide grid at 96 pixels per inch is 12.5 inches, so xp = 600 becomes round(8 /
    // 12.5 x 600) = 384.
    if (widthInches > 8.0) scale.xp = RoundHalfEven(8.0 / widthInches * xp);
    const double heightInches = static_cast<double>(gridHeight) / ys;
    if (heightInches > 10.5) scale.yp = RoundHalfEven(10.5 / heightInches * yp);
    return scale;
}

PageRect NotePageRect(const PrinterMetrics& p, const Margins& m) {
    PageRect rect;
    // Points become printer pixels as dpi x points / 72, so 36 points at 600 dpi is 300 pixels;
    // the printable width is the physical width less the offset on both sides.
    rect.left = RoundHalfEven(p.dpiX * m.left / 72.0);
    rect.top = RoundHalfEven(p.dpiY * m.top / 72.0);
    rect.right = p.physicalWidth - 2 * p.offsetX - RoundHalfEven(p.dpiX * m.right / 72.0);
    rect.bottom = p.physicalHeight - 2 * p.offsetY - RoundHalfEven(p.dpiY * m.bottom / 72.0);
    if (rect.empty())
        rect = {0, 0, p.physicalWidth - 2 * p.offsetX, p.physicalHeight - 2 * p.offsetY};
    return rect;
}

std::array<std::string, 6> PageHeaderTexts(int page, const PrintStamp& now, int pagePosition,
                                           int datePosition, int timePosition) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char pageText[32], dateText[32], timeText[32];
    std::snprintf(pageText, sizeof pageText, "Page %d  ", page);
    const int month = now.month >= 1 && now.month <= 12 ? now.month : 1;
    std::snprintf(dateText, sizeof dateText, "%02d %s %04d  ", now.day, kMonths[month - 1],
                  now.year);
    // Hour 0 shows as 12 AM and 13 as 1 PM; items sharing one position join in page, date, time
    // order.
    const int hour12 = now.hour % 12 == 0 ? 12 : now.hour % 12;
    std::snprintf(timeText, sizeof timeText, "%02d:%02d:%02d %s  ", hour12, now.minute, now.second,
                  now.hour < 12 ? "AM" : "PM");
    std::array<std::string, 6> texts;
    for (int k = 1; k <= 6; ++k) {
        std::string& s = texts[static_cast<std::size_t>(k - 1)];
        if (pagePosition == k) s += pageText;
        if (datePosition == k) s += dateText;
        if (timePosition == k) s += timeText;
    }
    return texts;
}

} // namespace tessary
