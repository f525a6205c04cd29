#!/usr/bin/env python3
"""Draws the dialog picture, res/picture.png: a stylised board, 306 x 91 pixels.

    make_picture.py [OUTPUT.png]     (default: res/picture.png beside this tools/ folder)

Run once by hand when the artwork changes; the PNG is the committed source that the
build encodes (tools/encode_picture.py). Pixel art from rectangles, circles and a small
bitmap font of our own: a green board with a drop shadow, CPU socket, four memory slots,
chipset, expansion slots, capacitors, status lights, gold traces and the silkscreen
"ZR-410 / ZR-420". Outside the board's rounded outline and inside its four mounting
holes the picture is transparent, so the dialog's background shows through.
Standard library only.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngio import write_png  # noqa: E402

WIDTH, HEIGHT = 306, 91
CLEAR = (0, 0, 0, 0)

SHADOW = (0x9C, 0xA0, 0xA4)
PCB_TOP = (0x23, 0x7A, 0x45)
PCB_BOTTOM = (0x16, 0x58, 0x31)
PCB_EDGE = (0x0C, 0x38, 0x1E)
GOLD = (0xD6, 0xB0, 0x48)
GOLD_DARK = (0x9A, 0x7A, 0x2A)
SILK = (0xFF, 0xFF, 0xFF)
SOCKET = (0xE6, 0xDA, 0xB0)
SOCKET_DARK = (0xB8, 0xAA, 0x7C)
SPREADER = (0xBC, 0xC3, 0xCA)
SPREADER_EDGE = (0x7C, 0x85, 0x8E)
SPREADER_LIGHT = (0xD8, 0xDD, 0xE2)
SLOT = (0x1C, 0x1E, 0x22)
SLOT_INNER = (0x34, 0x38, 0x3E)
LATCH = (0xE8, 0xE8, 0xE0)
CHIP = (0x2A, 0x2E, 0x34)
CHIP_EDGE = (0x14, 0x16, 0x1A)
FIN = (0x9E, 0xA6, 0xAE)
CAP_TOP = (0xC8, 0xCE, 0xD4)
CAP_SIDE = (0x3A, 0x4E, 0x9A)
LED_RED = (0xFF, 0x00, 0x00)
LED_GREEN = (0x30, 0xE0, 0x50)

# 5 x 7 glyphs, one string per row, '#' lit.
FONT = {
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "-": [".....", ".....", ".....", "#####", ".....", ".....", "....."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "/": ["....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
}


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.px = [[CLEAR] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = colour + (255,) if len(colour) == 3 else colour

    def rect(self, x0, y0, x1, y1, colour):
        """Fills columns x0..x1-1 and rows y0..y1-1."""
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        self.rect(x0, y0, x1, y0 + 1, colour)
        self.rect(x0, y1 - 1, x1, y1, colour)
        self.rect(x0, y0, x0 + 1, y1, colour)
        self.rect(x1 - 1, y0, x1, y1, colour)

    def disc(self, cx, cy, r, colour):
        """Pixels whose centres lie within r of (cx, cy), centre given in pixel centres."""
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, colour)

    def hline(self, x0, x1, y, colour):
        self.rect(min(x0, x1), y, max(x0, x1) + 1, y + 1, colour)

    def vline(self, x, y0, y1, colour):
        self.rect(x, min(y0, y1), x + 1, max(y0, y1) + 1, colour)

    def text(self, x, y, s, scale, colour):
        for ch in s:
            for row, bits in enumerate(FONT[ch]):
                for col, bit in enumerate(bits):
                    if bit == "#":
                        self.rect(
                            x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, colour
                        )
            x += 6 * scale
        return x


def text_width(s, scale):
    return (6 * len(s) - 1) * scale


def rounded(canvas, x0, y0, x1, y1, r, colour_at):
    """Fills a rounded rectangle; colour_at(x, y) gives each pixel's colour."""
    for y in range(y0, y1):
        for x in range(x0, x1):
            cx = min(max(x, x0 + r), x1 - 1 - r)
            cy = min(max(y, y0 + r), y1 - 1 - r)
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r + 0.5:
                canvas.put(x, y, colour_at(x, y))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def draw():
    c = Canvas(WIDTH, HEIGHT)
    bx0, by0, bx1, by1 = 1, 1, 300, 86  # board outline
    radius = 6

    # Drop shadow, then the board with a darker rim.
    rounded(c, bx0 + 4, by0 + 4, bx1 + 4, by1 + 4, radius, lambda x, y: SHADOW)
    rounded(c, bx0, by0, bx1, by1, radius, lambda x, y: PCB_EDGE)
    rounded(
        c,
        bx0 + 1,
        by0 + 1,
        bx1 - 1,
        by1 - 1,
        radius - 1,
        lambda x, y: mix(PCB_TOP, PCB_BOTTOM, (y - by0) / (by1 - by0)),
    )

    # Gold traces under everything else: CPU to memory, CPU to chipset, chipset to slots.
    for i in range(4):
        c.hline(60, 72, 22 + 8 * i, GOLD_DARK)
    for i, y in enumerate((48, 51, 54)):
        c.hline(60, 118 - 2 * i, y, GOLD_DARK)
        c.vline(118 - 2 * i, y, 30, GOLD_DARK)
    for i, y in enumerate((20, 23)):
        c.hline(150, 168, y + 4 * i, GOLD_DARK)
    for x in range(120, 296, 4):
        c.put(x, 50, GOLD_DARK)

    # CPU socket: plastic frame, pin field, heat spreader with its corner mark.
    c.rect(14, 12, 60, 58, SOCKET_DARK)
    c.rect(15, 13, 59, 57, SOCKET)
    for y in range(15, 56, 3):
        for x in range(17, 58, 3):
            c.put(x, y, SOCKET_DARK)
    c.rect(22, 20, 52, 50, SPREADER_EDGE)
    c.rect(23, 21, 51, 49, SPREADER)
    c.hline(23, 50, 21, SPREADER_LIGHT)
    c.vline(23, 21, 48, SPREADER_LIGHT)
    for i in range(4):
        c.hline(24, 27 - i, 45 + i, GOLD)

    # Four memory slots with white latches.
    for i in range(4):
        x = 72 + 9 * i
        c.rect(x, 10, x + 6, 78, SLOT)
        c.rect(x + 2, 14, x + 4, 74, SLOT_INNER)
        c.rect(x, 8, x + 6, 12, LATCH)
        c.rect(x, 76, x + 6, 80, LATCH)

    # Chipset with a finned heatsink.
    c.rect(120, 12, 150, 42, CHIP_EDGE)
    c.rect(121, 13, 149, 41, CHIP)
    for x in range(123, 148, 3):
        c.vline(x, 15, 38, FIN)

    # Two expansion slots.
    for y in (16, 30):
        c.rect(170, y, 288, y + 7, SLOT)
        c.rect(172, y + 3, 286, y + 4, SLOT_INNER)
        c.rect(280, y - 1, 288, y + 8, LATCH)

    # Capacitors round the socket.
    for x in (18, 28, 38, 48):
        c.disc(x + 0.5, 67.5, 4.2, CAP_SIDE)
        c.disc(x + 0.5, 67.5, 3.0, CAP_TOP)
        c.hline(x - 1, x + 2, 67, CAP_SIDE)
        c.vline(x, 66, 69, CAP_SIDE)

    # Status lights: power (green) and overvoltage (red).
    c.rect(158, 14, 162, 18, LED_GREEN)
    c.rect(158, 24, 162, 28, LED_RED)

    # Silkscreen: the models, and the maker underneath.
    models = "ZR-410 / ZR-420"
    c.text(bx1 - 10 - text_width(models, 2), 56, models, 2, SILK)
    maker = "QUORVANE"
    c.text(bx1 - 18 - text_width(maker, 1), 75, maker, 1, SILK)

    # Mounting holes: gold rings with the dialog showing through the middle.
    for hx, hy in ((8, 8), (bx1 - 8, 8), (8, by1 - 8), (bx1 - 8, by1 - 8)):
        c.disc(hx, hy, 4.3, GOLD)
        c.disc(hx, hy, 2.3, CLEAR)
    return c


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = argv[1] if len(argv) > 1 else os.path.join(root, "res", "picture.png")
    canvas = draw()
    write_png(out, WIDTH, HEIGHT, canvas.px)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
