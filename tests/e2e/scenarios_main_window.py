"""End-to-end scenario of the main window as it opens: its place, caption, groups and labels,
the readings changing, and the picture on screen as res/picture.png has it."""
import os

import vantoro_test as c
from desktop_names import MAIN_CAPTION
from pngio import read_png
from product import CLIENT_SIZE, ROWS
from user import step

SOURCE_ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def scenario_main_window(user):
    """The window as it opens: centred, its caption, three groups with their labels, the
    readings changing over time, and the picture where it belongs."""
    program = user.start_sim()
    snap, main = program.wait_main()
    work = snap.metrics["work"]
    left = work[0] + (work[2] - work[0] - main.width) // 2
    top = work[1] + (work[3] - work[1] - main.height) // 2
    step(
        "centred in the work area %s, at %d, %d; client area %dx%d, as on Windows with 10-point 宋体"
        % ((work, left, top) + CLIENT_SIZE)
    )
    seen = program.wait(
        "the main window centred",
        shown=True,
        rect=c.Satisfying(
            "a %dx%d window at %d, %d (within a pixel)" % (main.width, main.height, left, top),
            lambda r: r is not None and abs(r[0] - left) <= 1 and abs(r[1] - top) <= 1,
        ),
        **{"client size": CLIENT_SIZE}
    )
    main = seen["main"]
    c.require(main.text == MAIN_CAPTION, "caption %r" % main.text)

    step("three groups, each holding its labels and values, label left of value")
    check_layout(main)

    step("readings filled in, then changing")
    program.wait_refreshed()
    program.wait_readings_change("the refresh timer")

    step("the picture at client columns 50..355, rows 200..290")
    check_picture(user, program)


def check_layout(main):
    groups = {w.text: w for w in main.children if w.cls == "Button"}
    c.require(sorted(groups) == sorted({g for g, _, _ in ROWS}), "groups %s" % sorted(groups))
    labels = {w.text: w for w in main.children if w.cls == "Static"}
    c.require(sorted(labels) == sorted(label for _, label, _ in ROWS), "labels %s" % sorted(labels))
    previous_top = {}
    for group, label, control in ROWS:
        box, lab, value = groups[group].rect, labels[label].rect, main.child(control).rect
        for name, r in (("label", lab), ("value", value)):
            c.require(
                box[0] <= r[0] and r[2] <= box[2] and box[1] <= r[1] and r[3] <= box[3],
                "%s %s of %s outside its group %s %s" % (name, r, label, group, box),
            )
        c.require(
            lab[2] <= value[0] and lab[1] < value[3] and value[1] < lab[3],
            "label %s %s and value %s not side by side" % (label, lab, value),
        )
        c.require(lab[1] > previous_top.get(group, -1), "%s is not below the row before it" % label)
        previous_top[group] = lab[1]


def check_picture(user, program):
    """Every picture pixel that no control covers is on screen as res/picture.png has it
    (or the dialog's background where the picture leaves a pixel undrawn). Waits until
    the whole picture is there: the paint reaches the screen after the window does."""
    snap, main = program.wait_main()
    width, height, pixels = read_png(os.path.join(SOURCE_ROOT, "res", "picture.png"))
    covered = [w.rect for w in main.children if w.cls != "Button"]
    # A group box paints its frame and title; the picture shows through elsewhere.
    for w in main.children:
        if w.cls == "Button":
            l, t, r, b = w.rect
            covered += [(l, t, r, t + 16), (l, b - 3, r, b), (l, t, l + 3, b), (r - 3, t, r, b)]
    origin_x, origin_y = main.client[0], main.client[1]
    positions = []
    for py in range(height):
        for px in range(width):
            x, y = origin_x + 50 + px, origin_y + 200 + py
            if not any(left - 1 <= x < r + 1 and t - 1 <= y < b + 1 for left, t, r, b in covered):
                positions.append((x, y, pixels[py][px]))
    c.require(len(positions) > width * height // 3, "only %d picture pixels uncovered" % len(positions))

    def compare():
        image = user.screen.grab()
        # Undrawn pixels keep what the dialog's background left there, as in the bare
        # margin left of the groups.
        background = image.pixel(origin_x + 5, origin_y + 160)
        wrong = []
        for x, y, (red, green, blue, alpha) in positions:
            want = background if alpha < 128 else (red, min(green, 0xFA), min(blue, 0xFA))
            seen = image.pixel(x, y)
            if seen != want:
                wrong.append("client %d,%d: %s on screen, %s expected" % (x - origin_x, y - origin_y, seen, want))
        if wrong:
            return c.Failure("%d of %d uncovered pixels differ, first: %s" % (len(wrong), len(positions), wrong[:5]))
        return True

    c.wait_for("the picture drawn", compare, timeout=15, interval=0.3)
    step("%d uncovered picture pixels as in res/picture.png" % len(positions))


SCENARIOS = {"main_window": scenario_main_window}
