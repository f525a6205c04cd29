// Decoding of the dialog's picture from its scrambled table, and the arithmetic of where
// the icon goes while the dialog is minimised. Pure functions, apart from PaintPicture.
#pragma once
#include <windows.h>

class CDC;

namespace picture {

constexpr int kClientColumnOffset = 45;  // picture column x lands at client x + 45

// The table's column stride, from its stored word.
unsigned Stride();
// The colour stored for picture position (x, y), with the stride of the table.
COLORREF Colour(unsigned x, unsigned y, unsigned stride);
// False for a transparent pixel (green or blue byte 0xFB or more), left undrawn.
bool IsDrawn(COLORREF colour);
// Draws every drawn pixel, one pixel call each, into the device context.
void PaintPicture(CDC& dc);

// Where an icon of iconExtent goes to sit centred in clientExtent (one axis).
int CentredIconOffset(int clientExtent, int iconExtent);

}  // namespace picture
