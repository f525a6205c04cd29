#include "ui/PicturePainter.h"
#include "framework/Gdi.h"
#include "res/DialogPicture.h"

namespace picture {

using namespace DialogPicture;

namespace {

// value * base / designBase, rounded to the nearest pixel with halves away from zero, as
// MapDialogRect rounds the controls' dialog units (MulDiv).
int Scaled(int value, int base, int designBase)
{
    const long long twice = 2LL * value * base;
    const long long divisor = 2LL * designBase;
    const long long rounded = twice >= 0 ? (twice + designBase) / divisor : -((-twice + designBase) / divisor);
    return static_cast<int>(rounded);
}

}  // namespace

int LayoutScale::X(int designX) const { return Scaled(designX, baseX, kDesignBaseX); }

int LayoutScale::Y(int designY) const { return Scaled(designY, baseY, kDesignBaseY); }

LayoutScale ScaleFromReference(const RECT& mapped)
{
    LayoutScale scale;
    const int baseX = static_cast<int>(mapped.right - mapped.left);
    const int baseY = static_cast<int>(mapped.bottom - mapped.top);
    if (baseX > 0 && baseY > 0) {
        scale.baseX = baseX;
        scale.baseY = baseY;
    }
    return scale;
}

RECT PictureBox(const LayoutScale& scale)
{
    const int left = static_cast<int>(kFirstColumn) + kClientColumnOffset;
    const int right = static_cast<int>(kLastColumn) + kClientColumnOffset + 1;
    return {
        scale.X(left), scale.Y(static_cast<int>(kFirstRow)), scale.X(right), scale.Y(static_cast<int>(kLastRow) + 1)};
}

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

// Each table pixel covers the block from its own edges to the next pixel's on the layout,
// so neighbouring blocks meet without gap or overlap whatever the base units; with the
// design's base units every block is the one pixel, and the calls are one per drawn pixel
// in the table's order. Blocks of pixel calls rather than one stretched bitmap: the place
// of every pixel is our arithmetic rather than the display driver's stretching (which
// columns a stretch doubles differs between systems), undrawn pixels need no mask pass,
// and a paint creates no GDI object. The calls grow with the area: 26,773 at 96 DPI,
// 44,819 at 120 (base units 9 x 17), 58,890 at 144 (10 x 20).
void PaintPicture(CDC& dc, const LayoutScale& scale)
{
    const unsigned stride = Stride();  // worked out afresh at every paint
    for (unsigned x = kFirstColumn; x <= kLastColumn; ++x) {
        const int column = static_cast<int>(x) + kClientColumnOffset;
        const int left = scale.X(column), right = scale.X(column + 1);
        for (unsigned y = kFirstRow; y <= kLastRow; ++y) {
            COLORREF colour = Colour(x, y, stride);
            if (!IsDrawn(colour))
                continue;
            const int top = scale.Y(static_cast<int>(y)), bottom = scale.Y(static_cast<int>(y) + 1);
            for (int clientX = left; clientX < right; ++clientX) {
                for (int clientY = top; clientY < bottom; ++clientY)
                    dc.SetPixel(clientX, clientY, colour);
            }
        }
    }
}

int CentredIconOffset(int clientExtent, int iconExtent) { return (clientExtent - iconExtent + 1) / 2; }

}  // namespace picture
