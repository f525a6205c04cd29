// The pixels of res/picture.png, the picture's source image, read at build time by
// tools/encode_picture.py --pixels: what the tests expect the dialog's picture to be.
#pragma once

extern const unsigned int kPicturePixelsWidth;
extern const unsigned int kPicturePixelsHeight;
extern const unsigned int kPicturePixels[];  // row by row, 0xAABBGGRR
