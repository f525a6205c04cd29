// Decoding of the dialog's picture from its scrambled table, its place on the dialog's
// layout, and the arithmetic of where the icon goes while the dialog is minimised. Pure
// functions, apart from PaintPicture.
#pragma once
#include <windows.h>

class CDC;

namespace picture {

constexpr int kClientColumnOffset = 45;  // picture column x lands at client x + 45 (96 DPI)

// The dialog base units (pixels per 4 horizontal and per 8 vertical dialog units) that the
// picture's place was drawn for: 10-point 宋体 at 96 DPI.
constexpr int kDesignBaseX = 7;
constexpr int kDesignBaseY = 13;
// The rectangle, in dialog units, whose mapping gives the dialog's base units.
constexpr RECT kBaseUnitsReference = {0, 0, 4, 8};

// The dialog's layout against the one the picture was drawn for. A 96-DPI client
// coordinate maps to the dialog's layout as dialog units do (MapDialogRect's rounding);
// with the design's base units every coordinate stays as it is.
struct LayoutScale {
    int baseX = kDesignBaseX;
    int baseY = kDesignBaseY;

    int X(int designX) const;
    int Y(int designY) const;
};

// The scale from kBaseUnitsReference as the dialog mapped it (MapDialogRect); a mapping
// that gives no positive base units (it failed) leaves the picture as drawn.
LayoutScale ScaleFromReference(const RECT& mapped);
// The client rectangle the picture covers on that layout (right and bottom excluded):
// 50, 200 to 356, 291 with the design's base units.
RECT PictureBox(const LayoutScale& scale);

// The table's column stride, from its stored word.
unsigned Stride();
// The colour stored for picture position (x, y), with the stride of the table.
COLORREF Colour(unsigned x, unsigned y, unsigned stride);
// False for a transparent pixel (green or blue byte 0xFB or more), left undrawn.
bool IsDrawn(COLORREF colour);
// Draws every drawn pixel as a block of pixel calls covering its place on the layout:
// one call per pixel, at picture column + 45 and row, with the design's base units.
void PaintPicture(CDC& dc, const LayoutScale& scale);

// Where an icon of iconExtent goes to sit centred in clientExtent (one axis).
int CentredIconOffset(int clientExtent, int iconExtent);

}  // namespace picture
