// The dialog picture's table, decoded with the rule and the constants of
// res/DialogPicture.h, against the pixels of res/picture.png (PicturePixels.h). The
// program's own decoder is checked on screen against the same pixels (PaintTest.cpp).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "res/DialogPicture.h"
#include "tests/support/PicturePixels.h"

namespace {

using namespace DialogPicture;

unsigned Stride() { return (kPictureStrideWord + kPictureStrideDivisor) / kPictureStrideDivisor; }

bool Skipped(unsigned colour) { return ((colour >> 8) & 0xFF) >= kSkipLevel || ((colour >> 16) & 0xFF) >= kSkipLevel; }

// What the program must do at picture pixel (px, py): skip it (-1) or draw this COLORREF.
long long Wanted(unsigned px, unsigned py)
{
    unsigned rgba = kPicturePixels[py * kPicturePixelsWidth + px];
    if ((rgba >> 24) < 128)
        return -1;  // transparent in the PNG
    unsigned r = rgba & 0xFF, g = (rgba >> 8) & 0xFF, b = (rgba >> 16) & 0xFF;
    // Green and blue at the skip level would hide the pixel: drawn one step below.
    if (g >= kSkipLevel)
        g = kSkipLevel - 1;
    if (b >= kSkipLevel)
        b = kSkipLevel - 1;
    return r | (g << 8) | (b << 16);
}

std::string Show(long long c)
{
    if (c < 0)
        return "skip";
    char buf[16];
    snprintf(buf, sizeof buf, "0x%08llX", c);
    return buf;
}

TEST(Picture, StrideFitsTheTable)
{
    EXPECT_EQ(kColumns, kPicturePixelsWidth);
    EXPECT_EQ(kRows, kPicturePixelsHeight);
    EXPECT_GE(Stride(), kRows) << "columns would overlap";
    EXPECT_LT(kLastColumn * Stride() + kLastRow, kPictureTableSize);
    EXPECT_EQ(1u, kPictureMultiplier & 1);
}

TEST(Picture, DecodesToThePngPixels)
{
    const unsigned stride = Stride();
    ASSERT_LT(kLastColumn * stride + kLastRow, kPictureTableSize);
    int mismatches = 0, drawn = 0, skipped = 0;
    for (unsigned x = kFirstColumn; x <= kLastColumn; ++x) {
        for (unsigned y = kFirstRow; y <= kLastRow; ++y) {
            unsigned colour = kPictureTable[x * stride + y] + x * y * kPictureMultiplier;
            long long actual = Skipped(colour) ? -1LL : static_cast<long long>(colour);
            long long wanted = Wanted(x - kFirstColumn, y - kFirstRow);
            if (actual == wanted) {
                (actual < 0 ? skipped : drawn)++;
            } else if (++mismatches <= 10) {
                ADD_FAILURE() << "at (" << x << ", " << y << "): expected " << Show(wanted) << ", decoded "
                              << Show(actual) << " (table element " << x * stride + y << ")";
            }
        }
    }
    EXPECT_EQ(0, mismatches);
    // Both kinds occur: the picture has transparent parts for the dialog to show through.
    EXPECT_GT(drawn, 0);
    EXPECT_GT(skipped, 0);
}

TEST(Picture, ElementsOutsideThePictureAreZero)
{
    const unsigned stride = Stride();
    ASSERT_LT(kLastColumn * stride + kLastRow, kPictureTableSize);
    std::vector<bool> read(kPictureTableSize);
    for (unsigned x = kFirstColumn; x <= kLastColumn; ++x)
        for (unsigned y = kFirstRow; y <= kLastRow; ++y)
            read[x * stride + y] = true;
    for (unsigned i = 0; i < kPictureTableSize; ++i)
        if (!read[i]) {
            ASSERT_EQ(0u, kPictureTable[i]) << "element " << i << " is read by no pixel";
        }
}

}  // namespace
