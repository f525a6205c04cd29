#!/usr/bin/env python3
"""Draws the application icon and writes it as a Windows .ico file.

    make_icon.py OUTPUT.ico

The icon is a slate-grey chip with silver pins on all four sides and a gold lightning
bolt on it: the board's voltages, at a glance. It is drawn procedurally for each size
(16, 24, 32 and 48 pixels square), the pins laid out per size on whole pixels so that
the small images stay crisp, the rest smoothed by 4 x 4 supersampling. Each size is
written twice: in 256 colours (8-bit palette, AND mask) and in 32-bit colour (BGRA with
alpha, AND mask). Standard library only.
"""
import struct
import sys

SIZES = (16, 24, 32, 48)
SUBSAMPLES = 4

# Per size: body inset, pin length, pin count, pin width, corner radius, bolt outline.
LAYOUT = {
    16: dict(inset=3, pin_len=2, pins=3, pin_w=2, radius=1.0, outline=0.0),
    24: dict(inset=5, pin_len=3, pins=3, pin_w=2, radius=1.5, outline=0.8),
    32: dict(inset=6, pin_len=4, pins=5, pin_w=2, radius=2.0, outline=1.0),
    48: dict(inset=9, pin_len=6, pins=7, pin_w=2, radius=3.0, outline=1.4),
}

PIN = (0xC4, 0xCB, 0xD2)
PIN_TIP = (0x8E, 0x97, 0xA0)
BODY_EDGE = (0x12, 0x18, 0x1F)
BODY_TOP = (0x48, 0x57, 0x66)
BODY_BOTTOM = (0x22, 0x2B, 0x35)
BOLT_TOP = (0xFF, 0xE8, 0x66)
BOLT_BOTTOM = (0xFF, 0xA8, 0x00)
BOLT_EDGE = (0x7A, 0x40, 0x00)
MARK = (0x6E, 0x80, 0x92)

# Lightning bolt, in body coordinates (0..1 across and down the chip's body).
BOLT = [(0.60, 0.05), (0.17, 0.58), (0.45, 0.58), (0.33, 0.96), (0.85, 0.38), (0.57, 0.38), (0.75, 0.05)]


def _mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def _inside_polygon(x, y, poly):
    inside = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def _segment_distance(x, y, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    px, py = ax + t * dx, ay + t * dy
    return ((x - px) ** 2 + (y - py) ** 2) ** 0.5


def _rounded_rect_depth(x, y, left, top, right, bottom, radius):
    """How far (x, y) lies inside the rounded rectangle; negative outside."""
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    if cx != x and cy != y:
        return radius - ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    return min(x - left, right - x, y - top, bottom - y)


def _pin_starts(size, inset, count, width):
    """Left edges of the pins along one side: evenly spread, mirror-symmetric."""
    span = size - 2 * inset
    starts = []
    for i in range((count + 1) // 2):
        centre = inset + span * (2 * i + 1) / (2 * count)
        starts.append(int(centre - width / 2 + 0.5))
    mirrored = [size - s - width for s in reversed(starts[: count // 2])]
    if count % 2:
        starts[-1] = (size - width) // 2
    return starts + mirrored


class Chip:
    def __init__(self, size):
        self.size = size
        lay = LAYOUT[size]
        self.lay = lay
        n, p = size, lay["inset"]
        self.body = (p, p, n - p, n - p)
        # Pins as rectangles (x0, y0, x1, y1), tip first along each side.
        self.pins = []
        for s in _pin_starts(n, p, lay["pins"], lay["pin_w"]):
            w, l0 = lay["pin_w"], p - lay["pin_len"]
            self.pins += [(s, l0, s + w, p), (s, n - p, s + w, n - l0), (l0, s, p, s + w), (n - p, s, n - l0, s + w)]
        span = n - 2 * p
        self.bolt = [(p + u * span, p + v * span) for u, v in BOLT]
        self.bolt_top = min(y for _, y in self.bolt)
        self.bolt_height = max(y for _, y in self.bolt) - self.bolt_top
        self.mark = (p + span * 0.16, p + span * 0.16, max(0.9, span * 0.055)) if n >= 32 else None

    def sample(self, x, y):
        """Colour at a point, or None where the icon is transparent."""
        lay = self.lay
        left, top, right, bottom = self.body
        depth = _rounded_rect_depth(x, y, left, top, right, bottom, lay["radius"])
        if depth >= 0:
            if _inside_polygon(x, y, self.bolt):
                edge = min(_segment_distance(x, y, self.bolt[i - 1], self.bolt[i]) for i in range(len(self.bolt)))
                if edge < lay["outline"]:
                    return BOLT_EDGE
                return _mix(BOLT_TOP, BOLT_BOTTOM, (y - self.bolt_top) / self.bolt_height)
            if depth < 1.0:
                return BODY_EDGE
            if self.mark and ((x - self.mark[0]) ** 2 + (y - self.mark[1]) ** 2) ** 0.5 < self.mark[2]:
                return MARK
            return _mix(BODY_TOP, BODY_BOTTOM, (y - top) / (bottom - top))
        for x0, y0, x1, y1 in self.pins:
            if x0 <= x < x1 and y0 <= y < y1:
                # The outer pixel of each pin is its darker tip.
                outer = min(x - 0, self.size - x, y - 0, self.size - y)
                tip = self.lay["inset"] - self.lay["pin_len"] + 1
                return PIN_TIP if outer < tip else PIN
        return None

    def render(self):
        """Rows of (r, g, b, a), straight (not premultiplied) alpha."""
        n, k = self.size, SUBSAMPLES
        rows = []
        for py in range(n):
            row = []
            for px in range(n):
                acc = [0, 0, 0]
                hits = 0
                for sy in range(k):
                    for sx in range(k):
                        c = self.sample(px + (sx + 0.5) / k, py + (sy + 0.5) / k)
                        if c is not None:
                            hits += 1
                            for i in range(3):
                                acc[i] += c[i]
                if hits:
                    row.append(tuple(int(round(v / hits)) for v in acc) + (int(round(255 * hits / (k * k))),))
                else:
                    row.append((0, 0, 0, 0))
            rows.append(row)
        return rows


def _median_cut(colours, limit):
    """At most `limit` representative colours for a {colour: count} histogram."""
    boxes = [list(colours.items())]
    while len(boxes) < limit:
        best = None
        for i, box in enumerate(boxes):
            if len(box) < 2:
                continue
            spans = [max(c[ch] for c, _ in box) - min(c[ch] for c, _ in box) for ch in range(3)]
            if best is None or max(spans) > best[0]:
                best = (max(spans), i, spans.index(max(spans)))
        if best is None or best[0] == 0:
            break
        _, i, ch = best
        box = sorted(boxes.pop(i), key=lambda e: e[0][ch])
        total = sum(n for _, n in box)
        run, cut = 0, 1
        for j, (_, n) in enumerate(box[:-1]):
            run += n
            if run * 2 >= total:
                cut = j + 1
                break
        boxes += [box[:cut], box[cut:]]
    palette = []
    for box in boxes:
        total = sum(n for _, n in box)
        palette.append(tuple(int(round(sum(c[ch] * n for c, n in box) / total)) for ch in range(3)))
    return palette


def _row_bytes(bits_per_row):
    return (bits_per_row + 31) // 32 * 4


def _and_mask(rows, size):
    """1 bit per pixel, set where the pixel is transparent; bottom row first."""
    out = bytearray()
    for row in reversed(rows):
        line = bytearray(_row_bytes(size))
        for x, (_, _, _, a) in enumerate(row):
            if a < 128:
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return out


def _bitmap_header(size, bits, image_bytes):
    # BITMAPINFOHEADER: height counts the colour bitmap and the mask.
    return struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, image_bytes, 0, 0, 256 if bits == 8 else 0, 0)


def image_8bit(rows, size):
    opaque = {}
    for row in rows:
        for r, g, b, a in row:
            if a >= 128:
                opaque[(r, g, b)] = opaque.get((r, g, b), 0) + 1
    # Index 0 is black: the colour under the mask's transparent pixels.
    palette = [(0, 0, 0)] + (list(opaque) if len(opaque) <= 255 else _median_cut(opaque, 255))
    lookup = {}

    def index(c):
        if c not in lookup:
            lookup[c] = min(range(1, len(palette)), key=lambda i: sum((palette[i][ch] - c[ch]) ** 2 for ch in range(3)))
        return lookup[c]

    xor = bytearray()
    for row in reversed(rows):
        line = bytearray(_row_bytes(size * 8))
        for x, (r, g, b, a) in enumerate(row):
            line[x] = index((r, g, b)) if a >= 128 else 0
        xor += line
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    colours += bytes(4 * (256 - len(palette)))
    mask = _and_mask(rows, size)
    return _bitmap_header(size, 8, len(xor) + len(mask)) + colours + xor + mask


def image_32bit(rows, size):
    xor = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
    mask = _and_mask(rows, size)
    return _bitmap_header(size, 32, len(xor) + len(mask)) + xor + mask


def build_ico():
    images = []  # (size, bits, data)
    for size in SIZES:
        rows = Chip(size).render()
        images.append((size, 8, image_8bit(rows, size)))
        images.append((size, 32, image_32bit(rows, size)))
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, blobs = b"", b""
    for size, bits, data in images:
        # ICONDIRENTRY: colour count 0 means 256 colours or more.
        entries += struct.pack("<BBBBHHII", size, size, 0, 0, 1, bits, len(data), offset)
        blobs += data
        offset += len(data)
    return header + entries + blobs


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], "wb") as f:
        f.write(build_ico())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
