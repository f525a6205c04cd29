// The picture that the main dialog paints, as the program stores it: a scrambled table of
// colours, generated at build time from res/picture.png by tools/encode_picture.py.
//
// The picture covers columns x = kFirstColumn..kLastColumn and rows y = kFirstRow..kLastRow,
// bounds included (306 x 91 pixels). Reading it back, in 32-bit unsigned arithmetic that
// wraps:
//
//     stride = (kPictureStrideWord + kPictureStrideDivisor) / kPictureStrideDivisor
//     colour = kPictureTable[x * stride + y] + x * y * kPictureMultiplier
//
// The colour is a COLORREF (red in bits 0-7, green 8-15, blue 16-23). A colour whose green
// or blue byte is kSkipLevel or more marks a transparent pixel, left undrawn; every other
// colour is drawn as it is. Table elements at no (x, y) of the picture are 0.
#pragma once

namespace DialogPicture {

extern const unsigned int kPictureTable[];
extern const unsigned int kPictureTableSize;      // number of elements in kPictureTable
extern const unsigned int kPictureStrideWord;     // the stored word the stride comes from
extern const unsigned int kPictureStrideDivisor;  // the constant added to it and divided by
extern const unsigned int kPictureMultiplier;     // M of the term x * y * M

constexpr unsigned int kFirstColumn = 5;
constexpr unsigned int kLastColumn = 310;
constexpr unsigned int kFirstRow = 200;
constexpr unsigned int kLastRow = 290;
constexpr unsigned int kColumns = kLastColumn - kFirstColumn + 1;  // 306
constexpr unsigned int kRows = kLastRow - kFirstRow + 1;           // 91

constexpr unsigned int kSkipLevel = 0xFB;

}  // namespace DialogPicture
