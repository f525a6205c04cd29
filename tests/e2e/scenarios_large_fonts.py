"""The main window at large fonts, in a prefix set to VANTORO_LOG_PIXELS dots per inch (120:
Windows XP's "large size" fonts, Vista and 7 at 125 %; 144: a custom size of 150 %). The
dialog grows with its font, dialog unit by dialog unit, and its picture must grow and move
with it: found on the screen by its colours, it stands where it stands at 96 DPI against the
labels and values, each of its pixels a block as wide and high as the layout's scale makes
it. Run by scenarios.py; the scenario leaves a picture of the window in the output folder.
"""
import os

import vantoro_test as c
from pngio import read_png
from product import ROWS
from user import step

SOURCE_ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# The main dialog's template size in dialog units.
TEMPLATE_SIZE = (217, 235)
# The base units (pixels per 4 horizontal and per 8 vertical dialog units) of the dialog's
# 10-point 宋体 at 96 DPI, the layout the picture's place was drawn for, and that place:
# picture pixel (0, 0) at client pixel (50, 200).
DESIGN_BASE_UNITS = (7, 13)
DESIGN_ORIGIN = (50, 200)
# At 96 DPI the board's top edge (picture row 1, client row 201) lies on the last pixel
# row of the +12V row's value box (client rows 182 to 201), which paints over it there:
# the one row where the picture's box may meet a label or value box, scaled with the
# layout.
DESIGN_SHARED_ROWS = 1
VOLTAGE_GROUP, FAN_GROUP = "电压监控", "风扇转速监控"
BACKGROUND_SPOT = (5, 160)  # client point at 96 DPI of bare dialog, left of the groups


def mul_div(value, numerator, denominator):
    """value * numerator / denominator, rounded as Windows' MulDiv rounds (values >= 0)."""
    return (2 * value * numerator + denominator) // (2 * denominator)


class Layout:
    """A 96-DPI client point's place on a dialog with the given base units, as the dialog
    manager places dialog units."""

    def __init__(self, base_x, base_y):
        self.base = (base_x, base_y)

    def x(self, value):
        return mul_div(value, self.base[0], DESIGN_BASE_UNITS[0])

    def y(self, value):
        return mul_div(value, self.base[1], DESIGN_BASE_UNITS[1])


def drawn_pixels():
    """The picture's drawn pixels as res/picture.png has them: (px, py) -> the colour the
    dialog draws (green and blue at most 0xFA), and the width and height."""
    width, height, pixels = read_png(os.path.join(SOURCE_ROOT, "res", "picture.png"))
    drawn = {}
    for py in range(height):
        for px in range(width):
            red, green, blue, alpha = pixels[py][px]
            if alpha >= 128:
                drawn[(px, py)] = (red, min(green, 0xFA), min(blue, 0xFA))
    return drawn, width, height


def client_rect(main, window):
    left, top = main.client[0], main.client[1]
    return (window.rect[0] - left, window.rect[1] - top, window.rect[2] - left, window.rect[3] - top)


def overlap(a, b):
    """The rectangle two rectangles share, or None."""
    shared = (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))
    return shared if shared[0] < shared[2] and shared[1] < shared[3] else None


def colours_in(image, rect):
    return {image.pixel(x, y) for y in range(rect[1], rect[3]) for x in range(rect[0], rect[2])}


def find_picture(image, main, boxes, picture_colours):
    """The box (client coordinates, right and bottom excluded) of the client pixels in the
    picture's own colours: those of res/picture.png that the window shows nowhere else, in
    its frame, caption and menu bar or inside a label or value box."""
    ui = set()
    client = main.client
    for band in (
        (main.rect[0], main.rect[1], main.rect[2], client[1]),
        (main.rect[0], client[3], main.rect[2], main.rect[3]),
        (main.rect[0], client[1], client[0], client[3]),
        (client[2], client[1], main.rect[2], client[3]),
    ):
        ui |= colours_in(image, band)
    for box in boxes:
        ui |= colours_in(image, (box[0] + client[0], box[1] + client[1], box[2] + client[0], box[3] + client[1]))
    own = picture_colours - ui
    xs, ys = [], []
    for y in range(client[1], client[3]):
        for x in range(client[0], client[2]):
            if image.pixel(x, y) in own:
                xs.append(x - client[0])
                ys.append(y - client[1])
    if not xs:
        return None
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1)


def scenario_large_fonts(user):
    """The main window at VANTORO_LOG_PIXELS dpi: grown with its font, its region the whole
    window, the picture scaled with the layout and clear of the labels and values."""
    dpi = int(os.environ.get("VANTORO_LOG_PIXELS", "96"))
    program = user.start_sim()
    seen = program.wait("the main window", shown=True)
    snap, main = seen["snap"], seen["main"]
    c.require(snap.metrics.get("dpi") == dpi, "the desktop has %s dpi, %d expected" % (snap.metrics.get("dpi"), dpi))

    width, height = seen["client size"]
    layout = Layout(round(width * 4 / TEMPLATE_SIZE[0]), round(height * 8 / TEMPLATE_SIZE[1]))
    grown = (mul_div(TEMPLATE_SIZE[0], layout.base[0], 4), mul_div(TEMPLATE_SIZE[1], layout.base[1], 8))
    step(
        "%d dpi: window %dx%d, client %dx%d, dialog base units %d x %d"
        % ((dpi, main.width, main.height, width, height) + layout.base)
    )
    c.require((width, height) == grown, "client %dx%d is not the template's %s dialog units" % (width, height, grown))
    c.require(
        tuple(main.data.get("region") or ()) == (0, 0, main.width, main.height),
        "window region %s, expected the whole %dx%d window" % (main.data.get("region"), main.width, main.height),
    )

    program.wait_refreshed()
    seen = program.wait("the main window", shown=True)
    main = seen["main"]
    labels = {w.text: client_rect(main, w) for w in main.children if w.cls == "Static"}
    values = {w.id: client_rect(main, w) for w in main.children if w.cls == "Edit"}
    groups = {w.text: client_rect(main, w) for w in main.children if w.cls == "Button"}
    boxes = list(labels.values()) + list(values.values())

    drawn, picture_width, picture_height = drawn_pixels()
    origin_x, origin_y = DESIGN_ORIGIN
    opaque = (
        min(px for px, _ in drawn) + origin_x,
        min(py for _, py in drawn) + origin_y,
        max(px for px, _ in drawn) + origin_x + 1,
        max(py for _, py in drawn) + origin_y + 1,
    )
    expected_box = (layout.x(opaque[0]), layout.y(opaque[1]), layout.x(opaque[2]), layout.y(opaque[3]))
    # Pixels a control paints over (labels, values, the groups' frames and titles) are not
    # compared; a group box's inside shows the picture.
    title = layout.base[1] + 3
    hidden = [(b[0] - 1, b[1] - 1, b[2] + 1, b[3] + 1) for b in boxes]
    for left, top, right, bottom in groups.values():
        hidden += [
            (left, top, right, top + title),
            (left, bottom - 3, right, bottom),
            (left, top, left + 3, bottom),
            (right - 3, top, right, bottom),
        ]
    spot = (layout.x(BACKGROUND_SPOT[0]), layout.y(BACKGROUND_SPOT[1]))

    def blocks():
        """Each picture pixel's block on the layout: client pixel -> expected colour (None
        for the background of an undrawn pixel), where no control paints."""
        want = {}
        for px in range(picture_width):
            for py in range(picture_height):
                colour = drawn.get((px, py))
                for x in range(layout.x(origin_x + px), layout.x(origin_x + px + 1)):
                    for y in range(layout.y(origin_y + py), layout.y(origin_y + py + 1)):
                        if not any(h[0] <= x < h[2] and h[1] <= y < h[3] for h in hidden):
                            want[(x, y)] = colour
        return want

    expected = blocks()
    c.require(len(expected) > len(drawn) // 2, "only %d picture pixels uncovered" % len(expected))

    def compare():
        image = user.screen.grab()
        cx, cy = main.client[0], main.client[1]
        background = image.pixel(cx + spot[0], cy + spot[1])
        wrong = []
        for (x, y), colour in expected.items():
            want = background if colour is None else colour
            if image.pixel(cx + x, cy + y) != want:
                wrong.append("client %d,%d: %s on screen, %s expected" % (x, y, image.pixel(cx + x, cy + y), want))
        if wrong:
            return c.Failure("%d of %d picture pixels differ, first: %s" % (len(wrong), len(expected), wrong[:5]))
        return image

    image = c.wait_for("the picture drawn at the layout's scale", compare, timeout=30, interval=0.3)
    step("%d uncovered client pixels as res/picture.png has them, in blocks of the layout's scale" % len(expected))

    box = find_picture(image, main, boxes, set(drawn.values()))
    step("the picture's box %s on the screen (client coordinates), %s expected" % (box, expected_box))
    c.require(box == expected_box, "the picture's box is %s, expected %s" % (box, expected_box))

    voltage_rows = [(label, labels[label], values[control]) for group, label, control in ROWS if group == VOLTAGE_GROUP]
    fan_top = groups[FAN_GROUP][1]
    for label, label_box, value_box in voltage_rows:
        step("  voltage row %s: label %s, value %s" % (label, label_box, value_box))
    step("  voltage group %s; fan group's top %d" % (groups[VOLTAGE_GROUP], fan_top))

    shared_rows = -(-DESIGN_SHARED_ROWS * layout.base[1] // DESIGN_BASE_UNITS[1])
    for name, control in list(labels.items()) + [("value %d" % k, v) for k, v in values.items()]:
        shared = overlap(box, control)
        c.require(
            shared is None or (shared[1] == box[1] and shared[3] - shared[1] <= shared_rows),
            "the picture's box %s overlaps %s %s in %s, more than its top %d row(s)"
            % (box, name, control, shared, shared_rows),
        )
    last_row_bottom = voltage_rows[-1][1][3]
    c.require(
        box[1] >= last_row_bottom - shared_rows and box[3] <= fan_top,
        "the picture's box %s is not between the last voltage row (bottom %d) and the fan group (top %d)"
        % (box, last_row_bottom, fan_top),
    )

    shot = os.path.join(os.path.dirname(os.path.dirname(user.work_dir)), "main-dpi%d.png" % dpi)
    image.crop(main.rect).save_png(shot)
    step("the window as seen: %s (window at %s, client at %s)" % (shot, main.rect[:2], main.client[:2]))


SCENARIOS = {"large_fonts": scenario_large_fonts}
