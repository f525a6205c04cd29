#include "ui/PicturePainter.h"
#include "framework/Gdi.h"
#include "res/DialogPicture.h"

namespace picture {

using namespace DialogPicture;

unsigned Stride() { return (kPictureStrideWord + kPictureStrideDivisor) / kPictureStrideDivisor; }

COLORREF Colour(unsigned x, unsigned y, unsigned stride)
{
    return kPictureTable[x * stride + y] + x * y * kPictureMultiplier;
}

bool IsDrawn(COLORREF colour)
{
    unsigned green = (colour >> 8) & 0xFF;
    unsigned blue = (colour >> 16) & 0xFF;
    return green < kSkipLevel && blue < kSkipLevel;
}

void PaintPicture(CDC& dc)
{
    const unsigned stride = Stride();  // worked out afresh at every paint
    for (unsigned x = kFirstColumn; x <= kLastColumn; ++x) {
        for (unsigned y = kFirstRow; y <= kLastRow; ++y) {
            COLORREF colour = Colour(x, y, stride);
            if (IsDrawn(colour))
                dc.SetPixel(static_cast<int>(x) + kClientColumnOffset, static_cast<int>(y), colour);
        }
    }
}

int CentredIconOffset(int clientExtent, int iconExtent) { return (clientExtent - iconExtent + 1) / 2; }

}  // namespace picture
