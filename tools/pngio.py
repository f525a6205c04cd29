"""Reading and writing the PNG files of our build-time tools, standard library only.

Reads non-interlaced 8-bit RGB and RGBA images (all five row filters); writes 8-bit RGBA.
An image is (width, height, pixels) with pixels a list of rows, each row a list of
(r, g, b, a) tuples; RGB input gets a = 255.
"""
import struct
import zlib

_SIGNATURE = b"\x89PNG\r\n\x1a\n"
_CHANNELS = {2: 3, 6: 4}  # colour type -> samples per pixel


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(data, width, height, bpp):
    stride = width * bpp
    rows = []
    prev = bytearray(stride)
    pos = 0
    for _ in range(height):
        kind = data[pos]
        cur = bytearray(data[pos + 1 : pos + 1 + stride])
        pos += 1 + stride
        if len(cur) != stride:
            raise ValueError("PNG image data too short")
        for i in range(stride):
            left = cur[i - bpp] if i >= bpp else 0
            up = prev[i]
            upleft = prev[i - bpp] if i >= bpp else 0
            if kind == 0:
                pred = 0
            elif kind == 1:
                pred = left
            elif kind == 2:
                pred = up
            elif kind == 3:
                pred = (left + up) >> 1
            elif kind == 4:
                pred = _paeth(left, up, upleft)
            else:
                raise ValueError("unknown PNG row filter %d" % kind)
            cur[i] = (cur[i] + pred) & 0xFF
        rows.append(cur)
        prev = cur
    return rows


def read_png(path):
    with open(path, "rb") as f:
        blob = f.read()
    if blob[:8] != _SIGNATURE:
        raise ValueError("%s: not a PNG file" % path)
    pos = 8
    header = None
    idat = []
    while pos < len(blob):
        length, kind = struct.unpack_from(">I4s", blob, pos)
        body = blob[pos + 8 : pos + 8 + length]
        (crc,) = struct.unpack_from(">I", blob, pos + 8 + length)
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise ValueError("%s: bad CRC in chunk %r" % (path, kind))
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError("%s: no IHDR chunk" % path)
    width, height, depth, colour, compression, filtering, interlace = header
    if depth != 8 or colour not in _CHANNELS or compression or filtering or interlace:
        raise ValueError(
            "%s: only non-interlaced 8-bit RGB or RGBA images are read "
            "(depth %d, colour type %d, interlace %d)" % (path, depth, colour, interlace)
        )
    bpp = _CHANNELS[colour]
    rows = _unfilter(zlib.decompress(b"".join(idat)), width, height, bpp)
    pixels = []
    for row in rows:
        if bpp == 4:
            pixels.append([tuple(row[i : i + 4]) for i in range(0, len(row), 4)])
        else:
            pixels.append([tuple(row[i : i + 3]) + (255,) for i in range(0, len(row), 3)])
    return width, height, pixels


def _chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def write_png(path, width, height, pixels):
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))
    blob = (
        _SIGNATURE
        + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
        + _chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        + _chunk(b"IEND", b"")
    )
    with open(path, "wb") as f:
        f.write(blob)
