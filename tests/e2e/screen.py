"""What a person sees: screen grabs, and the parts of them that the scenarios look for
(menu bar titles, menu rows, the icon in the notification area)."""
import collections
import os
import subprocess

from vantoro_test import require


class Image:
    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i : i + 3])

    def crop(self, rect):
        left, top, right, bottom = rect
        rows = [
            self.data[((top + y) * self.width + left) * 3 : ((top + y) * self.width + right) * 3]
            for y in range(bottom - top)
        ]
        return Image(right - left, bottom - top, b"".join(rows))

    def background(self):
        return collections.Counter(self.pixel(x, y) for y in range(self.height) for x in range(self.width)).most_common(
            1
        )[0][0]

    def save_png(self, path):
        subprocess.run(
            ["convert", "-size", "%dx%d" % (self.width, self.height), "-depth", "8", "rgb:-", path],
            input=self.data,
            check=True,
            timeout=30,
        )

    def differing(self, other):
        require(
            (self.width, self.height) == (other.width, other.height),
            "image sizes differ: %dx%d and %dx%d" % (self.width, self.height, other.width, other.height),
        )
        return sum(1 for i in range(0, len(self.data), 3) if self.data[i : i + 3] != other.data[i : i + 3])


def ink(pixel, background, threshold=60):
    return sum(abs(a - b) for a, b in zip(pixel, background)) > threshold


def runs(flags, min_gap=1):
    """The [start, end) runs of true flags, joining runs separated by fewer than min_gap
    false ones."""
    found = []
    for i, flag in enumerate(flags):
        if not flag:
            continue
        if found and i - found[-1][1] < min_gap:
            found[-1][1] = i + 1
        else:
            found.append([i, i + 1])
    return [tuple(r) for r in found]


class Screen:
    def __init__(self, work_dir):
        self.work_dir = work_dir
        self._size = None

    def size(self):
        if not self._size:
            geometry = subprocess.run(["xdpyinfo"], check=True, capture_output=True, text=True, timeout=30).stdout
            width, height = next(
                line.split()[1] for line in geometry.splitlines() if line.strip().startswith("dimensions:")
            ).split("x")
            self._size = int(width), int(height)
        return self._size

    def grab(self):
        path = os.path.join(self.work_dir, "screen.rgb")
        subprocess.run(
            ["import", "-window", "root", "-depth", "8", "rgb:" + path],
            check=True,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            timeout=30,
        )
        with open(path, "rb") as f:
            return Image(*self.size(), f.read())

    def save_png(self, path):
        subprocess.run(
            ["import", "-window", "root", path],
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            timeout=30,
        )


def menu_bar_items(image, window, metrics):
    """Centres of the menu bar's titles, found as clusters of ink in the bar's band."""
    top = window.rect[1] + metrics["cydlgframe"] + metrics["cycaption"]
    bottom = top + metrics["cymenu"]
    band = image.crop((window.client[0], top, window.client[2], bottom))
    return [(window.client[0] + (a + b) // 2, (top + bottom) // 2) for a, b in title_columns(band)]


def title_columns(band):
    """The [start, end) columns of the titles in a picture of a menu bar's band (within
    the window's client columns), as clusters of ink."""
    bg = band.background()
    columns = [any(ink(band.pixel(x, y), bg) for y in range(band.height)) for x in range(band.width)]
    return runs(columns, min_gap=8)


def menu_rows(picture, menu):
    """The rows of a popup menu window, from its picture, top to bottom: ("item", centre
    y) for an item, ("separator", y) for a separator line, in screen coordinates."""
    area = picture.crop((3, 3, picture.width - 3, picture.height - 3))  # inside the border
    bg = area.background()
    rows = [any(ink(area.pixel(x, y), bg) for x in range(area.width)) for y in range(area.height)]
    found = []
    for a, b in runs(rows, min_gap=2):
        kind = "separator" if b - a <= 3 else "item"
        found.append((kind, menu.rect[1] + 3 + (a + b) // 2))
    return found


def menu_items(picture, menu):
    return [y for kind, y in menu_rows(picture, menu) if kind == "item"]


def tray_icon(image, taskbar):
    """The box of the icons in the notification area, right of the last taskbar button,
    or None when it holds none."""
    buttons_end = max([c.rect[2] for c in taskbar.children if c.visible] + [taskbar.rect[0]])
    left = max(buttons_end + 8, taskbar.rect[2] - 200)
    area = image.crop((left, taskbar.rect[1] + 1, taskbar.rect[2], taskbar.rect[3]))
    bg = area.background()
    cols = [any(ink(area.pixel(x, y), bg) for y in range(area.height)) for x in range(area.width)]
    rows = [any(ink(area.pixel(x, y), bg) for x in range(area.width)) for y in range(area.height)]
    if not any(cols):
        return None
    xs = [x for x, c in enumerate(cols) if c]
    ys = [y for y, r in enumerate(rows) if r]
    return (left + xs[0], taskbar.rect[1] + 1 + ys[0], left + xs[-1] + 1, taskbar.rect[1] + 2 + ys[-1])
