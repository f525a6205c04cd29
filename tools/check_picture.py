#!/usr/bin/env python3
"""Checks a generated picture table against its PNG, the way the program reads it.

    check_picture.py PICTURE.png PictureTable.cpp

Parses the constants and the table out of the generated C++ source, decodes every
position of the picture with the program's rule (stride from the stored word, colour =
element + x * y * M, skip when the green or blue byte is 0xFB or more) and compares:
a transparent PNG pixel must be skipped, an opaque one drawn in its own colour (green and
blue capped at 0xFA). Elements at no position must be 0. Our PNG reader, which the
encoder and the tests read the picture with, is checked against ImageMagick's convert;
without convert the check fails. Exit status 0 when all agree.
Standard library only.
"""
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngio import read_png  # noqa: E402

FIRST_COLUMN, LAST_COLUMN, FIRST_ROW, LAST_ROW = 5, 310, 200, 290
MASK32 = 0xFFFFFFFF


def parse_table(path):
    text = open(path).read()

    def constant(name):
        m = re.search(r"\b%s\s*=\s*(0x[0-9A-Fa-f]+|\d+)\s*;" % name, text)
        if not m:
            raise SystemExit("%s: no %s" % (path, name))
        return int(m.group(1), 0)

    body = re.search(r"kPictureTable\[\d*\]\s*=\s*\{(.*?)\};", text, re.S)
    table = [int(v, 0) for v in re.findall(r"0x[0-9A-Fa-f]+", body.group(1))]
    if len(table) != constant("kPictureTableSize"):
        raise SystemExit("%s: %d elements, size says %d" % (path, len(table), constant("kPictureTableSize")))
    return (constant("kPictureStrideWord"), constant("kPictureStrideDivisor"), constant("kPictureMultiplier"), table)


def expected(rgba):
    """None for a pixel the program must skip, else the COLORREF it must draw."""
    r, g, b, a = rgba
    if a < 128:
        return None
    return r | min(g, 0xFA) << 8 | min(b, 0xFA) << 16


def check_reader(png, width, height, pixels):
    convert = shutil.which("convert", path="/usr/bin") or None
    if not convert:
        print("FAIL: ImageMagick's convert not found in /usr/bin; the PNG reader cannot be cross-checked")
        return 1
    raw = subprocess.run([convert, png, "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
    ours = bytes(v for row in pixels for px in row for v in px)
    if raw != ours:
        diffs = sum(1 for i in range(0, min(len(raw), len(ours)), 4) if raw[i : i + 4] != ours[i : i + 4])
        print("FAIL: our PNG reader differs from ImageMagick at %d pixels" % diffs)
        return 1
    print("PNG reader agrees with ImageMagick on all %d pixels" % (width * height))
    return 0


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    png, source = argv[1], argv[2]
    width, height, pixels = read_png(png)
    failures = check_reader(png, width, height, pixels)

    word, divisor, multiplier, table = parse_table(source)
    stride = ((word + divisor) & MASK32) // divisor
    print(
        "stride %d from word 0x%08X and divisor 0x%08X; multiplier 0x%08X; %d elements"
        % (stride, word, divisor, multiplier, len(table))
    )
    if (width, height) != (LAST_COLUMN - FIRST_COLUMN + 1, LAST_ROW - FIRST_ROW + 1):
        print("FAIL: picture is %d x %d" % (width, height))
        return 1
    if stride < height or LAST_COLUMN * stride + LAST_ROW >= len(table):
        print("FAIL: stride %d does not fit the table" % stride)
        return 1

    read = set()
    mismatches = []
    skipped = drawn = 0
    for x in range(FIRST_COLUMN, LAST_COLUMN + 1):
        for y in range(FIRST_ROW, LAST_ROW + 1):
            index = x * stride + y
            read.add(index)
            colour = (table[index] + x * y * multiplier) & MASK32
            skip = (colour >> 8 & 0xFF) >= 0xFB or (colour >> 16 & 0xFF) >= 0xFB
            actual = None if skip else colour
            want = expected(pixels[y - FIRST_ROW][x - FIRST_COLUMN])
            if actual != want:
                mismatches.append((x, y, want, actual))
            elif skip:
                skipped += 1
            else:
                drawn += 1
    for x, y, want, actual in mismatches[:10]:
        fmt = lambda c: "skip" if c is None else "0x%08X" % c  # noqa: E731
        print("FAIL at (%d, %d): expected %s, decoded %s" % (x, y, fmt(want), fmt(actual)))
    stray = [i for i, v in enumerate(table) if v and i not in read]
    if stray:
        print("FAIL: %d elements outside the picture are not 0 (first at index %d)" % (len(stray), stray[0]))
    failures += bool(mismatches) + bool(stray)
    print("%d pixels drawn, %d skipped, %d mismatches" % (drawn, skipped, len(mismatches)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
