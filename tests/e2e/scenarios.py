#!/usr/bin/env python3
"""End-to-end scenarios: the built programs as a user meets them.

    scenarios.py --programs DIR --inspector EXE --reference-menu EXE --out OUT_DIR SCENARIO...

Each scenario starts a program of DIR in a virtual desktop with a taskbar, acts only
through the mouse and the keyboard, and checks the live windows (through our inspector,
the first EXE) and the screen. Every wait is for the whole state a step checks. It ends the
processes it started; when a check fails it leaves a screenshot in OUT_DIR/failures/.
Standard library only.
"""
import argparse
import os
import re
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(SOURCE_ROOT, "tools"))
import checks as c  # noqa: E402
import screen  # noqa: E402
import user_input as hand  # noqa: E402
from desktop_names import DIALOG_CLASS, MAIN_CAPTION  # noqa: E402
from desktop_shell import enable_shell  # noqa: E402
from large_fonts import SCENARIOS as LARGE_FONT_SCENARIOS  # noqa: E402
from pngio import read_png  # noqa: E402
from processes import Processes, emulated, end, pe_machine  # noqa: E402
from product import (  # noqa: E402
    ABOUT_CAPTION,
    ABOUT_ENTRY,
    CHIPSET,
    CLIENT_SIZE,
    CPU,
    DRIVER_FAILURE,
    FILE_MENU,
    FORMATS,
    HELP_MENU,
    INITIAL,
    MEMORY,
    MENU_BAR,
    POPUPS,
    ROWS,
    SS_ICON,
    SS_TYPEMASK,
    SUBMENUS,
    TRAY_MENU,
    VOLTAGE_MENU,
)
from user import ALL_READINGS_FILLED, BARE_DESKTOP, User, step  # noqa: E402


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
    c.check(main.text == MAIN_CAPTION, "caption %r" % main.text)

    step("three groups, each holding its labels and values, label left of value")
    check_layout(main)

    step("readings filled in, then changing")
    program.wait_refreshed()
    program.wait_readings_change("the refresh timer")

    step("the picture at client columns 50..355, rows 200..290")
    check_picture(user, program)


def check_layout(main):
    groups = {w.text: w for w in main.children if w.cls == "Button"}
    c.check(sorted(groups) == sorted({g for g, _, _ in ROWS}), "groups %s" % sorted(groups))
    labels = {w.text: w for w in main.children if w.cls == "Static"}
    c.check(sorted(labels) == sorted(label for _, label, _ in ROWS), "labels %s" % sorted(labels))
    previous_top = {}
    for group, label, control in ROWS:
        box, lab, value = groups[group].rect, labels[label].rect, main.child(control).rect
        for name, r in (("label", lab), ("value", value)):
            c.check(
                box[0] <= r[0] and r[2] <= box[2] and box[1] <= r[1] and r[3] <= box[3],
                "%s %s of %s outside its group %s %s" % (name, r, label, group, box),
            )
        c.check(
            lab[2] <= value[0] and lab[1] < value[3] and value[1] < lab[3],
            "label %s %s and value %s not side by side" % (label, lab, value),
        )
        c.check(lab[1] > previous_top.get(group, -1), "%s is not below the row before it" % label)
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
    c.check(len(positions) > width * height // 3, "only %d picture pixels uncovered" % len(positions))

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


def scenario_menus(user):
    """The menu bar and each of its popups, opened with the mouse, drawn with the texts
    of the resources."""
    program = user.start_sim()
    snap, main = program.wait_main()
    program.wait_refreshed()

    step("the menu bar reads %s" % MENU_BAR)
    metrics = snap.metrics
    band = (
        metrics["cydlgframe"] + metrics["cycaption"],
        metrics["cydlgframe"] + metrics["cycaption"] + metrics["cymenu"],
    )
    inner = (main.client[0] - main.rect[0], 0, main.client[2] - main.rect[0], band[1] - band[0])

    def every_title(image):
        found = screen.title_columns(image.crop(inner))
        return len(found) == len(MENU_BAR) or c.Failure("titles at columns %s, %d expected" % (found, len(MENU_BAR)))

    seen = user.stable_image(
        "the menu bar", (main.rect[0], main.rect[1] + band[0], main.rect[2], main.rect[1] + band[1]), every_title
    )
    ref = user.inspector.show_reference("bar", 20, 20, 15000, [str(main.width)] + MENU_BAR)
    r = ref["rect"]
    user.wait_same("the menu bar", seen, "a bar of %s" % MENU_BAR, (r[0], r[1] + band[0], r[2], r[1] + band[1]))
    user.inspector.end_reference(ref)
    c.wait_for("the reference window gone", lambda: not user.inspector.dump().find(text="e2e reference", visible=True))

    for index, texts in enumerate(POPUPS):
        step("%s opens with %s" % (MENU_BAR[index], texts))
        popup = user.open_bar_menu(program, index)
        c.check(
            popup.rect[1] >= main.rect[1] + band[1] - 2 and popup.rect[0] >= main.rect[0],
            "popup %s not under the menu bar of %s" % (popup.rect, main.rect),
        )
        user.check_like_reference(MENU_BAR[index], popup, texts)

    for index, texts in enumerate(SUBMENUS):
        name = POPUPS[VOLTAGE_MENU][index].lstrip(">")
        step("%s opens with %s" % (name, texts))
        popup = user.open_bar_menu(program, VOLTAGE_MENU)
        sub = user.open_submenu(popup, index, "the submenu %s" % name)
        c.check(
            sub.rect[0] >= popup.rect[2] - 4 or sub.rect[2] <= popup.rect[0] + 4,
            "submenu %s not beside its menu %s" % (sub.rect, popup.rect),
        )
        user.check_like_reference(name, sub, texts)
    c.check(program.alive(), "the program ended")


# Voltage choices and what the reading shows afterwards: submenu, item, control, and the
# text expected, or "+V" for a rise of about V volts over the text shown before.
VOLTAGE_CASES = [
    (CPU, "1.440伏", 1002, "1.44"),
    (CPU, "1.540伏", 1002, "1.54"),
    (CPU, "默认", 1002, "1.30"),
    (CHIPSET, "+ 0.06伏", 1011, "1.30"),
    (CHIPSET, "+ 0.09伏", 1011, "1.33"),
    (CHIPSET, "默认电压", 1011, "1.24"),
    (MEMORY, "+ 0.06伏", 1009, "+0.06"),
    (MEMORY, "默认电压", 1009, "2.60"),
]
SENSOR_STEP_VOLTS = 0.016  # one count of the sensor chip's voltage inputs


def voltage_shown(control, expected, before):
    if expected.startswith("+"):
        rise = float(expected)

        def risen(values):
            text = values[control] if values else ""
            return (
                re.fullmatch(FORMATS[control], text) is not None
                and abs(float(text) - float(before) - rise) <= SENSOR_STEP_VOLTS + 0.001
            )

        return c.Satisfying("control %d about %.2f V above %s" % (control, rise, before), risen)
    return c.Satisfying(
        "control %d showing %s" % (control, expected), lambda values: values is not None and values[control] == expected
    )


def scenario_voltage(user):
    """A voltage step chosen in the menu shows in its reading at the next refresh."""
    program = user.start_sim()
    program.wait_refreshed()
    for submenu, item, control, expected in VOLTAGE_CASES:
        before = program.readings()[control]
        step(
            "%s > %s: control %d shows %s (was %s)"
            % (POPUPS[VOLTAGE_MENU][submenu].lstrip(">"), item, control, expected, before)
        )
        user.choose_voltage(program, submenu, item)
        program.wait("the new voltage shown", readings=voltage_shown(control, expected, before))
    c.check(program.alive(), "the program ended")


# The taskbar of the scenarios' desktop while the program's window shows: the start
# button and the program's button.
TASKBAR_BUTTONS_WITH_PROGRAM = 2


def scenario_tray(user):
    """Minimise to the notification area and back, the tray menu, Exit from it."""
    program = user.start_sim()
    snap, main = program.wait_main()
    # The taskbar adds the program's button and the notification area its icon a moment
    # after the window shows: both there, and two looks in a row the same.
    tray = c.wait_settled(
        "the start button and the program's button on the taskbar, and the icon",
        user.observe_tray,
        lambda earlier, later: (earlier["icon"], earlier["button rects"]) == (later["icon"], later["button rects"]),
        lambda seen: (seen["has icon"] and seen["taskbar buttons"] == TASKBAR_BUTTONS_WITH_PROGRAM)
        or c.Failure("icon %s, taskbar buttons %s" % (seen["icon"], seen["button rects"])),
    )
    icon = tray["icon"]
    icon_centre = ((icon[0] + icon[2]) // 2, (icon[1] + icon[3]) // 2)
    step("tray icon at %s; taskbar buttons %s" % (icon, tray["button rects"]))

    def program_and_tray():
        return dict(program.observe(), **user.observe_tray())

    step("the caption's minimise button hides the window; nothing minimised remains")
    hand.click(*user.caption_point(main, snap.metrics, "minimise"))
    seen = c.wait_until(
        "the window hidden to the notification area",
        program_and_tray,
        {"shown": False, "iconic": False, "taskbar buttons": TASKBAR_BUTTONS_WITH_PROGRAM - 1, "has icon": True},
    )
    c.check(
        not [w for w in seen["snap"].windows if w.iconic],
        "minimised windows: %s" % [w for w in seen["snap"].windows if w.iconic],
    )

    step("a double click on the icon brings it back where it was")
    hand.double_click(*icon_centre)
    program.wait("the window back where it was", shown=True, iconic=False, rect=main.rect)

    step("File > 隐藏主界面 hides it, the tray menu's 显示主界面 shows it")
    popup = user.open_bar_menu(program, FILE_MENU)
    user.choose(popup, POPUPS[FILE_MENU], "隐藏主界面")
    program.wait("the window hidden", shown=False, iconic=False)
    tray_menu = open_tray_menu(user, icon_centre)
    user.choose(tray_menu, TRAY_MENU, "显示主界面")
    program.wait("the window back where it was", shown=True, iconic=False, rect=main.rect)

    step("a right button press opens the tray menu with %s; its title item does nothing" % TRAY_MENU)
    before = user.inspector.dump().visible_windows()
    tray_menu = open_tray_menu(user, icon_centre)
    # A click beside the menu would not close it: the program is not the foreground
    # application while its tray menu is open, so the click goes to the desktop.
    user.check_like_reference(
        "the tray menu", tray_menu, TRAY_MENU, close=lambda: user.choose(tray_menu, TRAY_MENU, "QuorvaneFenwyle")
    )
    c.holds_for(
        "the program unchanged",
        lambda: (
            lambda s: s["alive"]
            and s["shown"]
            and s["rect"] == main.rect
            and len(s["snap"].visible_windows()) == len(before)
        )(program.observe()),
        1.0,
    )

    step("退出 in the tray menu ends the program and the icon goes")
    tray_menu = open_tray_menu(user, icon_centre)
    user.choose(tray_menu, TRAY_MENU, "退出")
    program.wait_ended()
    user.tray_icon(present=False)


def open_tray_menu(user, icon_centre):
    """A right button press on the icon: the menu is open before the button is released,
    and the release changes nothing."""
    hand.press(icon_centre[0], icon_centre[1], 3)
    try:
        menu = user.wait_menus(1, "the tray menu, with the button still down")[0]
    finally:
        hand.release(3)
    # Away from the icon, whose tip would otherwise come up over the menu.
    hand.move(*BARE_DESKTOP)
    c.holds_for("the tray menu open after the release", lambda: user.observe_menus()["count"] == 1, 0.5)
    c.wait_for("no tip over the menu", lambda: not user.inspector.dump().find(cls="tooltips_class32", visible=True))
    return menu


def observe_about(program):
    """The About box and the main window behind it, as seen now."""
    seen = program.observe()
    box = seen["snap"].one(cls=DIALOG_CLASS, text=ABOUT_CAPTION, visible=True)
    seen["about"] = box
    if box is None:
        return seen
    icons = [w for w in box.children if w.cls == "Static" and w.style & SS_TYPEMASK == SS_ICON]
    seen["about icons"] = len(icons)
    seen["about texts"] = [w.text for w in box.children if w.cls == "Static" and w not in icons]
    seen["about buttons"] = [w.text for w in box.children if w.cls == "Button"]
    main = seen["main"]
    seen["about centred"] = main is not None and all(abs(a - b) <= 1 for a, b in zip(main.centre(), box.centre()))
    return seen


ABOUT_TEXTS = c.Satisfying(
    "['Fenwyle 1.00 版', the rights notice, 'Quorvane']",
    lambda t: t is not None and len(t) == 3 and t[0] == "Fenwyle 1.00 版" and bool(t[1]) and t[2] == "Quorvane",
)


def scenario_about(user):
    """The About box from the system menu's entry and from Help, closed with Esc."""
    program = user.start_sim()
    snap, main = program.wait_main()
    program.wait_refreshed()

    def open_from_system_menu():
        menu, rows = open_system_menu(user, program)
        hand.click(menu.rect[0] + menu.width // 2, rows[-1][1])

    def open_from_help():
        popup = user.open_bar_menu(program, HELP_MENU)
        user.choose(popup, POPUPS[HELP_MENU], "关于")

    for how, opener in (("the system menu's last entry", open_from_system_menu), ("Help > 关于", open_from_help)):
        step("About box from %s: icon, texts, no button, centred over the disabled main window" % how)
        opener()
        seen = c.wait_until(
            "the About box",
            lambda: observe_about(program),
            {
                "about": c.Satisfying("the box shown", lambda box: box is not None),
                "about icons": 1,
                "about texts": ABOUT_TEXTS,
                "about buttons": [],
                "about centred": True,
                "enabled": False,
                "alive": True,
            },
        )

        step("the readings go on changing behind it")
        before = seen["readings"]
        c.wait_until(
            "readings changing behind the About box",
            lambda: observe_about(program),
            {
                "about": c.Satisfying("the box shown", lambda box: box is not None),
                "readings": c.Satisfying(
                    "readings other than %s" % before, lambda now: now is not None and now != before
                ),
            },
        )

        step("Esc closes it")
        hand.key("Escape")
        c.wait_until(
            "the About box closed",
            lambda: observe_about(program),
            {"about": None, "enabled": True, "shown": True, "alive": True},
        )


def open_system_menu(user, program):
    """Opens the system menu with a click on the caption's icon and checks that it ends
    with a separator and the About entry; returns the menu and its rows."""
    snap, main = program.wait_main()
    icon = user.caption_point(main, snap.metrics, "icon")
    hand.click(*icon)
    menu = user.wait_menus(1, "the system menu")[0]

    def down_to_our_entry(image):
        # A menu is drawn row by row from the top: once its last row, our entry after a
        # separator, is there within a row's height of the menu's bottom edge, the whole
        # menu is.
        rows = screen.menu_rows(image, menu)
        ends = [kind for kind, _ in rows[-2:]] == ["separator", "item"]
        row_height = rows[1][1] - rows[0][1] if len(rows) >= 2 else 0
        at_bottom = ends and row_height > 0 and rows[-1][1] + row_height >= menu.rect[3] - 3
        return at_bottom or c.Failure(
            "the system menu does not end with a separator and an item at its bottom "
            "edge %d: %s" % (menu.rect[3], rows)
        )

    seen = user.stable_image("the system menu", menu.rect, down_to_our_entry)
    rows = screen.menu_rows(seen, menu)
    # Its last item reads like a menu of ours holding only that text: the item's height
    # and the width of that menu, at the same place from the menus' corners.
    user.close_menus()
    ref = user.show_reference_menu([ABOUT_ENTRY])
    r = ref["rect"]
    width, height = r[2] - r[0] - 6, r[3] - r[1] - 6
    last = seen.crop((3, menu.height - 3 - height, 3 + width, menu.height - 3))
    user.wait_same(
        "the system menu's last item",
        last,
        "an item %r" % ABOUT_ENTRY,
        (r[0] + 3, r[1] + 3, r[0] + 3 + width, r[1] + 3 + height),
    )
    user.end_reference(ref)
    hand.click(*icon)
    return user.wait_menus(1, "the system menu")[0], rows


def end_with_menu(user, program):
    popup = user.open_bar_menu(program, FILE_MENU)
    user.choose(popup, POPUPS[FILE_MENU], "退出")


ENDINGS = [
    ("Enter", lambda user, program: hand.key("Return")),
    ("Esc", lambda user, program: hand.key("Escape")),
    ("Alt+F4", lambda user, program: hand.key("alt+F4")),
    ("File > 退出", end_with_menu),
]


def scenario_endings(user):
    """Each way of ending the program ends the process and takes the icon away."""
    for name, act in ENDINGS:
        step(name)
        program = user.start_sim()
        program.wait_refreshed()
        user.tray_icon()
        user.activate(program)
        act(user, program)
        program.wait_ended()
        user.tray_icon(present=False)
        user.processes.end_all()


def observe_message_box(program):
    seen = program.observe()
    box = seen["snap"].one(cls=DIALOG_CLASS, text="Vantoro", visible=True)
    seen["box"] = box
    seen["box texts"] = [w.text for w in box.children if w.cls == "Static" and w.text] if box else None
    seen["box buttons"] = [w.id for w in box.children if w.cls == "Button" and w.visible] if box else None
    return seen


def wait_driver_message(program, timeout):
    """Waits for the start-up message box that says the driver is missing, with its one
    button, before the main window shows."""
    return c.wait_until(
        "the start-up message box",
        lambda: observe_message_box(program),
        {
            "box": c.Satisfying("a message box titled Vantoro", lambda box: box is not None),
            "box texts": [DRIVER_FAILURE],
            "box buttons": [1],
            "shown": False,
        },
        timeout=timeout,
    )


def scenario_no_driver(user):
    """The shipped program without its port-driver library: the message first, then a
    dialog whose values never change, whatever is chosen."""
    program = user.start("Vantoro.exe")
    step("the message box comes first, with its text and one OK button")
    seen = wait_driver_message(program, timeout=60)
    ok = [w for w in seen["box"].children if w.cls == "Button" and w.visible][0]

    step("after OK the dialog shows the values after construction, and keeps them")
    hand.click(*ok.centre())
    program.wait("the main window with the values after construction", shown=True, readings=INITIAL)
    c.holds_for("the values after construction", lambda: program.readings() == INITIAL, 2.0)
    user.tray_icon(present=False)

    step("a voltage choice changes nothing; the program stays healthy")
    user.choose_voltage(program, CPU, "1.440伏")
    user.choose_voltage(program, CHIPSET, "+ 0.06伏")
    c.holds_for("the values after construction", lambda: program.alive() and program.readings() == INITIAL, 2.0)
    user.open_bar_menu(program, HELP_MENU)
    user.close_menus()
    program.wait("the main window enabled", shown=True, enabled=True)

    step("the system menu has its About entry")
    open_system_menu(user, program)
    user.close_menus()

    step("Esc still ends it")
    user.activate(program)
    hand.key("Escape")
    program.wait_ended()


def scenario_packaged(user):
    """The packaged programs, briefly (under emulation each start takes a minute or more):
    the simulated-board program shows its window and readings and ends with Esc; the
    shipped program, without its driver library, shows its message, then its window with
    the values after construction, and ends with Esc."""
    slow = 600  # seconds: an emulated program's start
    user.inspector.timeout = 60

    # The test architecture was chosen by asking the kernel (tools/kernel_runs_32bit.py):
    # the 64-bit one exactly where the kernel runs no 32-bit code, and there the packaged
    # 32-bit programs go through the emulator. Our inspector is of that architecture.
    tests_64bit = pe_machine(user.inspector.exe) == 0x8664
    step("VantoroSim.exe: the window as on Windows, readings filled in and changing, Esc")
    program = user.start("VantoroSim.exe")
    step(
        "VantoroSim.exe %s the emulator, as the %d-bit test architecture says"
        % ("under" if tests_64bit else "without", 64 if tests_64bit else 32)
    )
    c.check(
        emulated(program.pid) == tests_64bit,
        "VantoroSim.exe %s under the emulator, but the tests are %s-bit"
        % ("runs" if emulated(program.pid) else "does not run", 64 if tests_64bit else 32),
    )
    seen = program.wait("the main window", timeout=slow, shown=True, **{"client size": CLIENT_SIZE})
    c.check(seen["main"].text == MAIN_CAPTION, "caption %r" % seen["main"].text)
    program.wait("the readings filled in", timeout=120, shown=True, readings=ALL_READINGS_FILLED)
    program.wait_readings_change("the refresh timer", timeout=120)
    user.activate(program, timeout=120)
    hand.key("Escape")
    program.wait("VantoroSim.exe to end", timeout=120, alive=False, main=None)
    user.processes.end_all()

    step("Vantoro.exe without its driver library: the message, OK, the window as constructed, Esc")
    program = user.start("Vantoro.exe")
    c.check(
        emulated(program.pid) == tests_64bit,
        "Vantoro.exe %s under the emulator, but the tests are %s-bit"
        % ("runs" if emulated(program.pid) else "does not run", 64 if tests_64bit else 32),
    )
    seen = wait_driver_message(program, timeout=slow)
    ok = [w for w in seen["box"].children if w.cls == "Button" and w.visible][0]
    hand.click(*ok.centre())
    program.wait("the main window with the values after construction", timeout=120, shown=True, readings=INITIAL)
    user.activate(program, timeout=120)
    hand.key("Escape")
    program.wait("Vantoro.exe to end", timeout=120, alive=False, main=None)


SCENARIOS = {
    "main_window": scenario_main_window,
    "menus": scenario_menus,
    "voltage": scenario_voltage,
    "tray": scenario_tray,
    "about": scenario_about,
    "endings": scenario_endings,
    "no_driver": scenario_no_driver,
    "packaged": scenario_packaged,
    **LARGE_FONT_SCENARIOS,
}


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--programs", required=True, help="the folder of the programs under test")
    parser.add_argument("--inspector", required=True, help="e2e_inspect.exe")
    parser.add_argument("--reference-menu", required=True, help="e2e_reference_menu.exe")
    parser.add_argument("--out", required=True)
    parser.add_argument("scenarios", nargs="+", choices=sorted(SCENARIOS))
    args = parser.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    left = Processes.leftovers()
    if left:
        print("ending processes an earlier run left behind: %s" % left, flush=True)
        end(Processes.leftovers)
    enable_shell(os.environ.get("E2E_LOADER", "wine"), os.path.join(args.out, "reg.log"))
    failed = []
    for name in args.scenarios:
        print("scenario %s: %s" % (name, SCENARIOS[name].__doc__.split("\n")[0]), flush=True)
        user = User(args, name)
        started = time.monotonic()
        try:
            SCENARIOS[name](user)
            print("scenario %s: passed (%.0f s)" % (name, time.monotonic() - started), flush=True)
        except Exception as error:  # noqa: BLE001 - every failure is reported the same way
            os.makedirs(user.failures_dir, exist_ok=True)
            shot = os.path.join(user.failures_dir, name + ".png")
            user.screen.save_png(shot)
            if not isinstance(error, c.Failure):
                traceback.print_exc()
            print("scenario %s: FAILED: %s\n  screenshot: %s" % (name, error, shot), flush=True)
            failed.append(name)
        finally:
            try:
                user.processes.end_all()
            except c.Failure as error:
                print("scenario %s: cleanup: %s" % (name, error), flush=True)
                failed.append(name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
