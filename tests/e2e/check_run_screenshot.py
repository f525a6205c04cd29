#!/usr/bin/env python3
"""Checks the screenshot that the run command saves when there is no display: the main
window as a Chinese Windows draws it.

    check_run_screenshot.py SCREENSHOT.png

  - The image is the window alone: a 380 x 382 client area (10-point 宋体 with dialog
    base units 7 x 13) in the frame Wine draws around it, 10 pixels wider and 49 taller
    (a 7 x 17 face makes the window 390 x 548).
  - The caption buttons are Marlett's glyphs: the three buttons match
    reference/caption_buttons.png, taken from a right start; without Marlett they read
    "0 1 r". Only the buttons are compared, not the caption's colour around them.
Prints what it found; exit status 0 when both hold.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
from pngio import read_png  # noqa: E402
from product import CLIENT_SIZE  # noqa: E402

FRAME = (10, 49)  # Wine's frame, caption and menu bar around the client area, in pixels
WINDOW_SIZE = (CLIENT_SIZE[0] + FRAME[0], CLIENT_SIZE[1] + FRAME[1])
BUTTONS_FROM_RIGHT, BUTTONS_TOP = 56, 3  # the reference crop's left edge, from the window's right edge


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    width, height, pixels = read_png(argv[1])
    ok = True
    if (width, height) != WINDOW_SIZE:
        print("window %dx%d, expected %dx%d (client %dx%d)" % ((width, height) + WINDOW_SIZE + CLIENT_SIZE))
        return 1
    print("window %dx%d: client area %dx%d, as on Windows" % ((width, height) + CLIENT_SIZE))

    ref_width, ref_height, reference = read_png(os.path.join(HERE, "reference", "caption_buttons.png"))
    left = width - BUTTONS_FROM_RIGHT
    caption = reference[0][0]
    differing = [
        (x, y)
        for y in range(ref_height)
        for x in range(ref_width)
        if reference[y][x] != caption and pixels[BUTTONS_TOP + y][left + x] != reference[y][x]
    ]
    compared = sum(1 for row in reference for p in row if p != caption)
    if differing:
        ok = False
        print(
            "caption buttons: %d of %d pixels differ from Marlett's glyphs, first at %s"
            % (len(differing), compared, [(left + x, BUTTONS_TOP + y) for x, y in differing[:5]])
        )
    else:
        print("caption buttons: Marlett's glyphs (%d pixels alike)" % compared)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
