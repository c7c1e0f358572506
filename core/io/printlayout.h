// The arithmetic of printing: how the visible grid is scaled onto the page, where a
// note's text goes on the page, and the texts of the page headers and footers.
#pragma once

#include <array>
#include <string>

namespace tessary {

// v rounded to the nearest integer, halves to the even neighbour.
int RoundHalfEven(double v);

// The grid prints at its screen size, shrunk separately in width and height to fit 8 x
// 10.5 inches. Given the grid's size and the screen's pixels per inch (xs, ys), returns
// the printer's pixels per inch to map them onto (xp, yp, made smaller when shrinking):
// the grid is drawn scaled by xp / xs and yp / ys.
struct GridPrintScale {
    int xp = 0;
    int yp = 0;
};
GridPrintScale ScaleGridForPage(int gridWidth, int gridHeight, int xs, int ys, int xp, int yp);

// The printer as the note printing measures it, in printer pixels.
struct PrinterMetrics {
    int physicalWidth = 0;  // W
    int physicalHeight = 0; // H
    int dpiX = 0, dpiY = 0;
    int offsetX = 0, offsetY = 0; // where the printable area starts
};
struct Margins {
    int top = 0, bottom = 0, left = 0, right = 0; // points, 72 to the inch
};
struct PageRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};
// The rectangle the note's text fills, relative to the printable area; when the margins
// leave nothing, the whole printable area.
PageRect NotePageRect(const PrinterMetrics& printer, const Margins& margins);

// The six header and footer strings of a note page (top left, top centre, top right,
// bottom left, bottom centre, bottom right), from the positions 0..6 chosen for the page
// number, the date and the time (0: not printed).
struct PrintStamp {
    int year = 0, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};
std::array<std::string, 6> PageHeaderTexts(int page, const PrintStamp& now, int pagePosition,
                                           int datePosition, int timePosition);

} // namespace tessary
