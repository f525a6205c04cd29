#!/usr/bin/env python3
"""End-to-end scenarios: the built programs as a user meets them.

    scenarios.py --build BUILD_DIR --out OUT_DIR [--programs DIR] SCENARIO...

Each scenario starts a program of DIR (default: BUILD_DIR/app) in a virtual desktop with a taskbar, acts
only through the mouse and the keyboard, and checks the live windows (through our
inspector) and the screen. It ends the processes it started; when a check fails it leaves
a screenshot in OUT_DIR/failures/. Standard library only.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import harness as h  # noqa: E402
from pngio import read_png  # noqa: E402

SOURCE_ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# The readings, group by group, top to bottom: group, label, control.
ROWS = [
    ("温度监控", "CPU温度(摄氏度)", 1000),
    ("温度监控", "系统温度(摄氏度)", 1001),
    ("电压监控", "CPU电压(伏)", 1002),
    ("电压监控", "内存电压(伏)", 1009),
    ("电压监控", "芯片组电压(伏)", 1011),
    ("电压监控", "+12伏电压(伏)", 1008),
    ("风扇转速监控", "CPU风扇转速(转/分钟)", 1003),
    ("风扇转速监控", "系统风扇转速(转/分钟)", 1007),
]
READINGS = [control for _, _, control in ROWS]
FORMATS = {1000: r"-?\d+", 1001: r"-?\d+", 1002: r"\d+\.\d\d", 1009: r"\d+\.\d\d",
           1011: r"\d+\.\d\d", 1008: r"\d+\.\d\d", 1003: r"\d+|停止", 1007: r"\d+|停止"}
# What the dialog shows before any reading: the values after construction.
INITIAL = {1000: "0", 1001: "0", 1002: "", 1003: "没有风扇", 1007: "没有风扇", 1008: "",
           1009: "", 1011: ""}

# The menu bar and its popups as the resources define them ("-" a separator, ">" an entry
# that opens a submenu).
MENU_BAR = ["文件(&F)", "调压(&V)", "帮助(&H)"]
FILE_MENU, VOLTAGE_MENU, HELP_MENU = range(3)
POPUPS = [["隐藏主界面", "-", "退出"],
          [">CPU电压", ">内存电压", ">芯片组电压"],
          ["关于"]]
CPU, MEMORY, CHIPSET = range(3)
SUBMENUS = [["默认", "-", "1.340伏", "1.365伏", "1.390伏", "1.415伏", "1.440伏", "1.465伏",
             "1.490伏", "1.515伏", "1.540伏"],
            ["默认电压", "-", "+ 0.03伏", "+ 0.06伏", "+ 0.09伏"],
            ["默认电压", "-", "+ 0.03伏", "+ 0.06伏", "+ 0.09伏"]]
TRAY_MENU = ["QuorvaneFenwyle", "-", "显示主界面", "-", "退出"]

ABOUT_CAPTION = "关于 Fenwyle"
ABOUT_ENTRY = "关于 Vantoro(&A)..."
SS_TYPEMASK, SS_ICON = 0x1F, 0x3
DRIVER_FAILURE = "Winio 初始化失败!Pellmark无法正常运行。"

# The main window's client area on Windows, where its 10-point 宋体 has dialog base units
# 7 x 13 (the prefix maps 宋体 to a Song face with the same metrics).
CLIENT_SIZE = (380, 382)

# A spot of bare desktop, away from every window, where a click closes an open menu.
BARE_DESKTOP = (1000, 30)


def item_index(texts, text):
    """The position of an item among the menu's items (separators do not count)."""
    return [t.lstrip(">") for t in texts if t != "-"].index(text)


def step(text):
    print("  - " + text, flush=True)


class Program:
    """One start of a built program, in the desktop, with its windows as seen now."""

    def __init__(self, run, exe):
        self.run = run
        self.exe = exe
        self.name = os.path.basename(exe)
        run.processes.spawn([run.loader, "explorer", "/desktop=%s,%dx%d" % ((h.DESKTOP,) + h.DESKTOP_SIZE),
                             h.windows_path(exe)], "program.log")
        self.pid = h.wait_for("the process of %s" % self.name,
                              lambda: (run.processes.named(self.name) or [None])[0], timeout=60)

    def alive(self):
        return h.alive(self.pid)

    def main(self, snap):
        return snap.one(cls=h.DIALOG_CLASS, text=h.MAIN_CAPTION)

    def wait_main(self, visible=True, timeout=30):
        def seen():
            snap = self.run.inspector.dump()
            main = self.main(snap)
            if main and main.visible == visible:
                return snap, main
            raise h.Failure("main window %s; %s" % (main, snap))
        return h.wait_for("the main window %s" % ("shown" if visible else "hidden"), seen, timeout)

    def readings(self, snap=None):
        snap = snap or self.run.inspector.dump()
        main = self.main(snap)
        h.check(main is not None, "no main window: %s" % snap)
        return dict(zip(READINGS, main.texts(READINGS)))

    def wait_refreshed(self):
        """Waits for the first refresh: every reading filled in, in its format."""
        def filled():
            values = self.readings()
            for control, pattern in FORMATS.items():
                if not re.fullmatch(pattern, values[control]):
                    raise h.Failure(values)
            return values
        return h.wait_for("the first readings", filled, timeout=10)

    def wait_ended(self, timeout=10):
        def ended():
            snap = self.run.inspector.dump()
            if self.alive() or self.main(snap):
                raise h.Failure("process alive: %s; %s" % (self.alive(), snap))
            return snap
        return h.wait_for("%s to end" % self.name, ended, timeout)


class Run:
    """One scenario: its processes, its eyes and its hands."""

    def __init__(self, args, name):
        self.name = name
        self.build = args.build
        self.programs = args.programs or os.path.join(args.build, "app")
        self.loader = os.environ.get("E2E_LOADER", "wine")
        self.work_dir = os.path.join(args.out, "work", name)
        shutil.rmtree(self.work_dir, ignore_errors=True)
        os.makedirs(self.work_dir)
        self.failures_dir = os.path.join(args.out, "failures")
        if os.path.isdir(self.failures_dir):
            for old in os.listdir(self.failures_dir):
                if old == name + ".png" or old.startswith(name + "-"):
                    os.remove(os.path.join(self.failures_dir, old))
        self.processes = h.Processes(self.work_dir)
        self.inspector = h.Inspector(self.loader, os.path.join(self.build, "tests", "e2e", "e2e_inspect.exe"),
                                     self.work_dir, self.processes)
        self.screen = h.Screen(self.work_dir)

    def start(self, exe_name):
        return Program(self, os.path.join(self.programs, exe_name))

    def start_sim(self):
        program = self.start("VantoroSim.exe")
        program.wait_main()
        return program

    # ------------------------------------------------------------ the screen

    def stable_image(self, what, rect):
        """The screen's content of rect once two grabs in a row agree (drawing under Wine
        reaches the X server a moment after the window appears)."""
        previous = [None]

        def settled():
            image = self.screen.grab().crop(rect)
            same = previous[0] is not None and image.data == previous[0].data
            previous[0] = image
            return image if same else None
        return h.wait_for("%s drawn" % what, settled, timeout=5, interval=0.15)

    def wait_menus(self, count, what):
        def opened():
            snap = self.inspector.dump()
            menus = snap.menus()
            if len(menus) != count:
                raise h.Failure("%d menu windows open: %s" % (len(menus), snap))
            return menus or True
        return h.wait_for(what, opened, timeout=5)

    def close_menus(self):
        h.click(*BARE_DESKTOP)
        self.wait_menus(0, "the menus closed")

    def tray_icon(self, present=True):
        def seen():
            snap = self.inspector.dump()
            taskbar = snap.taskbar()
            h.check(taskbar is not None, "no taskbar: %s" % snap)
            box = h.tray_icon(self.screen.grab(), taskbar)
            if bool(box) != present:
                raise h.Failure("icon box %s" % (box,))
            return box or True
        return h.wait_for("an icon in the notification area" if present else "an empty notification area",
                          seen, timeout=10)

    # ------------------------------------------------------------ the menus

    def open_bar_menu(self, program, index):
        snap, main = program.wait_main()
        items = h.menu_bar_items(self.screen.grab(), main, snap.metrics)
        h.check(len(items) == len(MENU_BAR), "menu bar titles found at %s, expected %d" % (items, len(MENU_BAR)))
        h.click(*items[index])
        return self.wait_menus(1, "the popup of %s" % MENU_BAR[index])[0]

    def open_submenu(self, popup, index, what):
        rows = h.menu_items(self.stable_image("the popup", popup.rect), popup)
        h.click(popup.rect[0] + popup.width // 2, rows[index])
        return [m for m in self.wait_menus(2, what) if m.hwnd != popup.hwnd][0]

    def choose(self, menu, texts, text):
        rows = h.menu_items(self.stable_image("the menu", menu.rect), menu)
        expected = len([t for t in texts if t != "-"])
        h.check(len(rows) == expected, "%d items seen in the menu, expected %d" % (len(rows), expected))
        h.click(menu.rect[0] + menu.width // 2, rows[item_index(texts, text)])

    def choose_voltage(self, program, submenu, text):
        popup = self.open_bar_menu(program, VOLTAGE_MENU)
        sub = self.open_submenu(popup, submenu, "the submenu %s" % POPUPS[VOLTAGE_MENU][submenu])
        self.choose(sub, SUBMENUS[submenu], text)
        self.wait_menus(0, "the menus closed after choosing %s" % text)

    def wait_same(self, what, seen, reference, rect):
        """Waits for the screen at rect to show the same picture as seen; on failure both
        pictures are left beside the failure screenshot."""
        last = [None]

        def same():
            last[0] = self.screen.grab().crop(rect)
            count = last[0].differing(seen)
            return count == 0 or h.Failure("%d pixels differ" % count)
        try:
            h.wait_for("%s to look like %s" % (what, reference), same, timeout=3)
        except h.Failure:
            os.makedirs(self.failures_dir, exist_ok=True)
            stem = os.path.join(self.failures_dir, "%s-%s" % (self.name, re.sub(r"\W+", "_", what)))
            seen.save_png(stem + "-seen.png")
            last[0].save_png(stem + "-expected.png")
            print("    pictures: %s-seen.png, %s-expected.png" % (stem, stem))
            raise

    def check_like_reference(self, what, menu, texts, close=None):
        """The open menu, as drawn, is the same picture as a menu of ours with the
        expected texts: same size, same pixels. The menu is closed by close(), or by a
        click on the bare desktop."""
        seen = self.stable_image(what, menu.rect)
        (close or self.close_menus)()
        self.wait_menus(0, "%s closed" % what)
        ref = self.inspector.show_reference("menu", 20, 20, 4000, texts)
        rect = tuple(ref["rect"])
        h.check((rect[2] - rect[0], rect[3] - rect[1]) == (menu.width, menu.height),
                "%s is %dx%d, a menu of %s is %dx%d" % (what, menu.width, menu.height, texts,
                                                       rect[2] - rect[0], rect[3] - rect[1]))
        self.wait_same(what, seen, "a menu of %s" % texts, rect)
        self.inspector.end_reference(ref)
        self.wait_menus(0, "the reference menu closed")


# ================================================================ scenarios


def scenario_main_window(run):
    """The window as it opens: centred, its caption, three groups with their labels, the
    readings changing over time, and the picture where it belongs."""
    program = run.start_sim()
    snap, main = program.wait_main()
    work = snap.metrics["work"]
    step("centred in the work area %s: %s" % (work, main.rect))
    expected_left = work[0] + (work[2] - work[0] - main.width) // 2
    expected_top = work[1] + (work[3] - work[1] - main.height) // 2
    h.check(abs(main.rect[0] - expected_left) <= 1 and abs(main.rect[1] - expected_top) <= 1,
            "window at %s, centred would be at %d, %d" % (main.rect, expected_left, expected_top))
    h.check(main.text == h.MAIN_CAPTION, "caption %r" % main.text)
    client = (main.client[2] - main.client[0], main.client[3] - main.client[1])
    step("client area %dx%d, as on Windows with 10-point 宋体 (dialog base units 7 x 13)" % client)
    h.check(client == CLIENT_SIZE, "client area %dx%d, on Windows %dx%d" % (client + CLIENT_SIZE))

    step("three groups, each holding its labels and values, label left of value")
    groups = {c.text: c for c in main.children if c.cls == "Button"}
    h.check(sorted(groups) == sorted({g for g, _, _ in ROWS}), "groups %s" % sorted(groups))
    labels = {c.text: c for c in main.children if c.cls == "Static"}
    h.check(sorted(labels) == sorted(label for _, label, _ in ROWS), "labels %s" % sorted(labels))
    previous_top = {}
    for group, label, control in ROWS:
        box, lab, value = groups[group].rect, labels[label].rect, main.child(control).rect
        for name, r in (("label", lab), ("value", value)):
            h.check(box[0] <= r[0] and r[2] <= box[2] and box[1] <= r[1] and r[3] <= box[3],
                    "%s %s of %s outside its group %s %s" % (name, r, label, group, box))
        h.check(lab[2] <= value[0] and lab[1] < value[3] and value[1] < lab[3],
                "label %s %s and value %s not side by side" % (label, lab, value))
        h.check(lab[1] > previous_top.get(group, -1), "%s is not below the row before it" % label)
        previous_top[group] = lab[1]

    step("readings filled in, then changing")
    first = program.wait_refreshed()
    h.wait_for("a reading to change from %s" % first,
               lambda: program.readings() != first or h.Failure(program.readings()), timeout=20)

    step("the picture at client columns 50..355, rows 200..290")
    check_picture(run, program)


def check_picture(run, program):
    snap, main = program.wait_main()
    width, height, pixels = read_png(os.path.join(SOURCE_ROOT, "res", "picture.png"))
    covered = [c.rect for c in main.children if c.cls != "Button"]
    # A group box paints its frame and title; the picture shows through elsewhere.
    for c in main.children:
        if c.cls == "Button":
            l, t, r, b = c.rect
            covered += [(l, t, r, t + 16), (l, b - 3, r, b), (l, t, l + 3, b), (r - 3, t, r, b)]
    image = run.screen.grab()
    origin_x, origin_y = main.client[0], main.client[1]
    compared = drawn_wrong = 0
    background = None
    for py in range(height):
        for px in range(width):
            x, y = origin_x + 50 + px, origin_y + 200 + py
            if any(l - 1 <= x < r + 1 and t - 1 <= y < b + 1 for l, t, r, b in covered):
                continue
            red, green, blue, alpha = pixels[py][px]
            seen = image.pixel(x, y)
            if alpha < 128:
                # Undrawn: what the dialog's background left there, as in the bare margin
                # left of the groups.
                background = background or image.pixel(origin_x + 5, origin_y + 160)
                want = background
            else:
                want = (red, min(green, 0xFA), min(blue, 0xFA))
            compared += 1
            if seen != want:
                drawn_wrong += 1
                if drawn_wrong <= 5:
                    print("    client %d,%d: %s on screen, %s expected" % (x - origin_x, y - origin_y, seen, want))
    h.check(compared > width * height // 3, "only %d picture pixels uncovered" % compared)
    h.check(drawn_wrong == 0, "%d of %d uncovered picture pixels differ" % (drawn_wrong, compared))
    step("%d uncovered picture pixels as in res/picture.png" % compared)


def scenario_menus(run):
    """The menu bar and each of its popups, opened with the mouse, drawn with the texts
    of the resources."""
    program = run.start_sim()
    snap, main = program.wait_main()
    program.wait_refreshed()

    step("the menu bar reads %s" % MENU_BAR)
    metrics = snap.metrics
    band = (0, metrics["cydlgframe"] + metrics["cycaption"], main.width,
            metrics["cydlgframe"] + metrics["cycaption"] + metrics["cymenu"])
    seen = run.stable_image("the menu bar", (main.rect[0], main.rect[1] + band[1], main.rect[2],
                                             main.rect[1] + band[3]))
    ref = run.inspector.show_reference("bar", 20, 20, 3000, [str(main.width)] + MENU_BAR)
    r = ref["rect"]
    run.wait_same("the menu bar", seen, "a bar of %s" % MENU_BAR, (r[0], r[1] + band[1], r[2], r[1] + band[3]))
    run.inspector.end_reference(ref)
    h.wait_for("the reference window gone",
               lambda: not run.inspector.dump().find(text="e2e reference", visible=True), timeout=5)

    for index, texts in enumerate(POPUPS):
        step("%s opens with %s" % (MENU_BAR[index], texts))
        popup = run.open_bar_menu(program, index)
        h.check(popup.rect[1] >= main.rect[1] + band[3] - 2 and popup.rect[0] >= main.rect[0],
                "popup %s not under the menu bar of %s" % (popup.rect, main.rect))
        run.check_like_reference(MENU_BAR[index], popup, texts)

    for index, texts in enumerate(SUBMENUS):
        name = POPUPS[VOLTAGE_MENU][index].lstrip(">")
        step("%s opens with %s" % (name, texts))
        popup = run.open_bar_menu(program, VOLTAGE_MENU)
        sub = run.open_submenu(popup, index, "the submenu %s" % name)
        h.check(sub.rect[0] >= popup.rect[2] - 4 or sub.rect[2] <= popup.rect[0] + 4,
                "submenu %s not beside its menu %s" % (sub.rect, popup.rect))
        run.check_like_reference(name, sub, texts)
    h.check(program.alive(), "the program ended")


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


def scenario_voltage(run):
    """A voltage step chosen in the menu shows in its reading at the next refresh."""
    program = run.start_sim()
    program.wait_refreshed()
    for submenu, item, control, expected in VOLTAGE_CASES:
        before = program.readings()[control]
        step("%s > %s: control %d shows %s (was %s)" % (POPUPS[VOLTAGE_MENU][submenu].lstrip(">"), item,
                                                       control, expected, before))
        run.choose_voltage(program, submenu, item)

        def shown():
            text = program.readings()[control]
            if expected.startswith("+"):
                # One step of the sensor chip is 16 mV.
                ok = re.fullmatch(FORMATS[control], text) and \
                    abs(float(text) - float(before) - float(expected)) <= 0.017
            else:
                ok = text == expected
            return text if ok else h.Failure("control %d shows %r" % (control, text))
        h.wait_for("control %d to show the new voltage" % control, shown, timeout=2)
    h.check(program.alive(), "the program ended")


def scenario_tray(run):
    """Minimise to the notification area and back, the tray menu, Exit from it."""
    program = run.start_sim()
    snap, main = program.wait_main()
    icon = run.tray_icon()
    icon_centre = ((icon[0] + icon[2]) // 2, (icon[1] + icon[3]) // 2)
    buttons = [c for c in snap.taskbar().children if c.visible and c.rect[2] > c.rect[0]]
    step("tray icon at %s; taskbar buttons %s" % (icon, [b.rect for b in buttons]))

    step("the caption's minimise button hides the window; nothing minimised remains")
    m = snap.metrics
    h.click(main.rect[2] - m["cxdlgframe"] - 2 * m["cxsize"] - m["cxsize"] // 2,
            main.rect[1] + m["cydlgframe"] + m["cycaption"] // 2)
    snap, hidden = program.wait_main(visible=False)
    h.check(not hidden.iconic, "the window is minimised, not hidden")
    h.check(not [w for w in snap.windows if w.iconic], "minimised windows: %s" % [w for w in snap.windows if w.iconic])
    left = [c for c in snap.taskbar().children if c.visible and c.rect[2] > c.rect[0]]
    h.check(len(left) == len(buttons) - 1, "taskbar buttons %s after hiding, %s before" %
            ([b.rect for b in left], [b.rect for b in buttons]))
    run.tray_icon()

    step("a double click on the icon brings it back where it was")
    h.double_click(*icon_centre)
    snap, shown = program.wait_main(visible=True)
    h.check(shown.rect == main.rect and not shown.iconic, "back at %s, was at %s" % (shown.rect, main.rect))

    step("File > 隐藏主界面 hides it, the tray menu's 显示主界面 shows it")
    popup = run.open_bar_menu(program, FILE_MENU)
    run.choose(popup, POPUPS[FILE_MENU], "隐藏主界面")
    program.wait_main(visible=False)
    tray_menu = open_tray_menu(run, icon_centre)
    run.choose(tray_menu, TRAY_MENU, "显示主界面")
    snap, shown = program.wait_main(visible=True)
    h.check(shown.rect == main.rect, "back at %s, was at %s" % (shown.rect, main.rect))

    step("a right button press opens the tray menu with %s; its title item does nothing" % TRAY_MENU)
    before = run.inspector.dump()
    tray_menu = open_tray_menu(run, icon_centre)
    # A click beside the menu would not close it: the program is not the foreground
    # application while its tray menu is open, so the click goes to the desktop.
    run.check_like_reference("the tray menu", tray_menu, TRAY_MENU,
                             close=lambda: run.choose(tray_menu, TRAY_MENU, "QuorvaneFenwyle"))
    after = h.holds_for("the program unchanged", lambda: program.alive() and program.main(run.inspector.dump()), 1.0)
    h.check(after.visible and after.rect == main.rect, "main window now %s" % after)
    h.check(len(run.inspector.dump().visible_windows()) == len(before.visible_windows()),
            "windows before %s, after %s" % (before, run.inspector.dump()))

    step("退出 in the tray menu ends the program and the icon goes")
    tray_menu = open_tray_menu(run, icon_centre)
    run.choose(tray_menu, TRAY_MENU, "退出")
    program.wait_ended()
    run.tray_icon(present=False)


def open_tray_menu(run, icon_centre):
    """A right button press on the icon: the menu is open before the button is released,
    and the release changes nothing."""
    h.press(icon_centre[0], icon_centre[1], 3)
    try:
        menu = run.wait_menus(1, "the tray menu, with the button still down")[0]
    finally:
        h.release(3)
    # Away from the icon, whose tip would otherwise come up over the menu.
    h.move(*BARE_DESKTOP)
    h.holds_for("the tray menu open after the release", lambda: len(run.inspector.dump().menus()) == 1, 0.5)
    h.wait_for("no tip over the menu",
               lambda: not run.inspector.dump().find(cls="tooltips_class32", visible=True), timeout=10)
    return menu


def scenario_about(run):
    """The About box from the system menu's entry and from Help, closed with Esc."""
    program = run.start_sim()
    snap, main = program.wait_main()
    program.wait_refreshed()
    m = snap.metrics

    def open_from_system_menu():
        menu, rows = open_system_menu(run, main, m)
        h.click(menu.rect[0] + menu.width // 2, rows[-1][1])

    def open_from_help():
        popup = run.open_bar_menu(program, HELP_MENU)
        run.choose(popup, POPUPS[HELP_MENU], "关于")

    for how, opener in (("the system menu's last entry", open_from_system_menu), ("Help > 关于", open_from_help)):
        step("About box from %s" % how)
        opener()

        def about_open():
            snap = run.inspector.dump()
            box = snap.one(cls=h.DIALOG_CLASS, text=ABOUT_CAPTION, visible=True)
            return (snap, box) if box else h.Failure(snap)
        snap, box = h.wait_for("the About box", about_open, timeout=5)
        icons = [c for c in box.children if c.cls == "Static" and c.style & SS_TYPEMASK == SS_ICON]
        h.check(len(icons) == 1, "icons in the About box: %s" % icons)
        texts = [c.text for c in box.children if c.cls == "Static" and c not in icons]
        h.check(len(texts) == 3 and texts[0] == "Fenwyle 1.00 版" and texts[1] and texts[2] == "Quorvane",
                "About box texts %s" % texts)
        h.check(not [c for c in box.children if c.cls == "Button"], "the About box has buttons")
        main_now = program.main(snap)
        h.check(not main_now.enabled, "the main window takes input while the About box is open")
        mc, bc = main_now.centre(), box.centre()
        h.check(abs(mc[0] - bc[0]) <= 1 and abs(mc[1] - bc[1]) <= 1, "About box %s not centred over %s" % (box.rect, main_now.rect))
        before = program.readings(snap)
        h.wait_for("readings changing behind the About box",
                   lambda: program.readings() != before or h.Failure(program.readings()), timeout=20)

        step("Esc closes it")
        h.key("Escape")

        def closed():
            snap = run.inspector.dump()
            if snap.find(text=ABOUT_CAPTION, visible=True) or not program.main(snap).enabled:
                return h.Failure(snap)
            return snap
        h.wait_for("the About box closed", closed, timeout=5)
        h.check(program.alive(), "the program ended with the About box")


def open_system_menu(run, main, metrics):
    """Opens the system menu with a click on the caption's icon and checks that it ends
    with a separator and the About entry; returns the menu and its rows."""
    h.click(main.rect[0] + metrics["cxdlgframe"] + metrics["cxsize"] // 2,
            main.rect[1] + metrics["cydlgframe"] + metrics["cycaption"] // 2)
    menu = run.wait_menus(1, "the system menu")[0]
    seen = run.stable_image("the system menu", menu.rect)
    rows = h.menu_rows(seen, menu)
    h.check([kind for kind, _ in rows[-2:]] == ["separator", "item"],
            "the system menu does not end with a separator and an item: %s" % rows)
    # Its last item reads like a menu of ours holding only that text: the item's height
    # and the width of that menu, at the same place from the menus' corners.
    run.close_menus()
    ref = run.inspector.show_reference("menu", 20, 20, 4000, [ABOUT_ENTRY])
    r = ref["rect"]
    width, height = r[2] - r[0] - 6, r[3] - r[1] - 6
    last = seen.crop((3, menu.height - 3 - height, 3 + width, menu.height - 3))
    run.wait_same("the system menu's last item", last, "an item %r" % ABOUT_ENTRY,
                  (r[0] + 3, r[1] + 3, r[0] + 3 + width, r[1] + 3 + height))
    run.inspector.end_reference(ref)
    run.wait_menus(0, "the reference menu closed")
    h.click(main.rect[0] + metrics["cxdlgframe"] + metrics["cxsize"] // 2,
            main.rect[1] + metrics["cydlgframe"] + metrics["cycaption"] // 2)
    return run.wait_menus(1, "the system menu")[0], rows


def end_with_menu(run, program):
    popup = run.open_bar_menu(program, FILE_MENU)
    run.choose(popup, POPUPS[FILE_MENU], "退出")


ENDINGS = [
    ("Enter", lambda run, program: h.key("Return")),
    ("Esc", lambda run, program: h.key("Escape")),
    ("Alt+F4", lambda run, program: h.key("alt+F4")),
    ("File > 退出", end_with_menu),
]


def scenario_endings(run):
    """Each way of ending the program ends the process and takes the icon away."""
    for name, act in ENDINGS:
        step(name)
        program = run.start_sim()
        snap, main = program.wait_main()
        program.wait_refreshed()
        run.tray_icon()
        # The keys go to the active window: activate it with a click on its caption.
        h.click(main.centre()[0], main.rect[1] + snap.metrics["cydlgframe"] + snap.metrics["cycaption"] // 2)
        act(run, program)
        program.wait_ended()
        run.tray_icon(present=False)
        run.processes.end_all()


def scenario_no_driver(run):
    """The shipped program without its port-driver library: the message first, then a
    dialog whose values never change, whatever is chosen."""
    program = run.start("Vantoro.exe")

    def message_box():
        snap = run.inspector.dump()
        box = snap.one(cls=h.DIALOG_CLASS, text="Vantoro", visible=True)
        return (snap, box) if box else h.Failure(snap)
    snap, box = h.wait_for("the message box", message_box, timeout=30)
    step("the message box comes first: %r" % [c.text for c in box.children])
    texts = [c.text for c in box.children if c.cls == "Static" and c.text]
    h.check(texts == [DRIVER_FAILURE], "message box texts %s" % texts)
    buttons = [c for c in box.children if c.cls == "Button" and c.visible]
    h.check([b.id for b in buttons] == [1], "message box buttons %s" % [(b.id, b.text) for b in buttons])
    main = program.main(snap)
    h.check(main is None or not main.visible, "the main window shows before the message: %s" % main)

    step("after OK the dialog shows the values after construction, and keeps them")
    h.click(*buttons[0].centre())
    snap, main = program.wait_main()
    h.check(program.readings(snap) == INITIAL, "readings %s" % program.readings(snap))
    h.holds_for("the values after construction", lambda: program.readings() == INITIAL, 2.0)
    run.tray_icon(present=False)

    step("a voltage choice changes nothing; the program stays healthy")
    run.choose_voltage(program, CPU, "1.440伏")
    run.choose_voltage(program, CHIPSET, "+ 0.06伏")
    h.holds_for("the values after construction", lambda: program.alive() and program.readings() == INITIAL, 2.0)
    popup = run.open_bar_menu(program, HELP_MENU)
    run.close_menus()
    snap, main = program.wait_main()
    h.check(main.enabled, "the main window is disabled")
    step("the system menu has its About entry")
    open_system_menu(run, main, snap.metrics)
    run.close_menus()

    step("Esc still ends it")
    h.click(main.centre()[0], main.rect[1] + snap.metrics["cydlgframe"] + snap.metrics["cycaption"] // 2)
    h.key("Escape")
    program.wait_ended()


def scenario_packaged(run):
    """The packaged programs, briefly (under emulation each start takes minutes): the
    simulated-board program shows its window and readings and ends with Esc; the shipped
    program, without its driver library, shows its message, then its window with the
    values after construction, and ends with Esc."""
    slow = 600

    def seen(find):
        """A probe of what find(snapshot) returns. Until the emulated program is up, the
        desktop's explorer waits for it and leaves our inspector without an answer."""
        def probe():
            try:
                snap = run.inspector.dump()
            except subprocess.TimeoutExpired:
                raise h.Failure("no answer from the desktop within 30 s (it waits for the program)")
            return find(snap) or h.Failure(snap)
        return probe

    def main_shown(program):
        def find(snap):
            main = program.main(snap)
            return (snap, main) if main and main.visible else None
        return seen(find)

    def end_with_escape(program, snap, main):
        h.click(main.centre()[0], main.rect[1] + snap.metrics["cydlgframe"] + snap.metrics["cycaption"] // 2)
        h.key("Escape")
        program.wait_ended(timeout=120)

    step("VantoroSim.exe: window, readings, Esc")
    program = run.start("VantoroSim.exe")
    snap, main = h.wait_for("the main window shown", main_shown(program), timeout=slow, interval=2)
    h.check(main.text == h.MAIN_CAPTION, "caption %r" % main.text)
    client = (main.client[2] - main.client[0], main.client[3] - main.client[1])
    h.check(client == CLIENT_SIZE, "client area %dx%d, on Windows %dx%d" % (client + CLIENT_SIZE))

    def filled():
        values = program.readings()
        complete = all(re.fullmatch(pattern, values[c]) for c, pattern in FORMATS.items())
        return values if complete else h.Failure(values)
    first = h.wait_for("the first readings", filled, timeout=120)
    h.wait_for("a reading to change from %s" % first,
               lambda: program.readings() != first or h.Failure(program.readings()), timeout=120)
    end_with_escape(program, *program.wait_main(timeout=60))
    run.processes.end_all()

    step("Vantoro.exe without its driver library: message, OK, window as constructed, Esc")
    program = run.start("Vantoro.exe")

    def message_box(snap):
        # The whole box: shown, its text filled in and its button there.
        box = snap.one(cls=h.DIALOG_CLASS, text="Vantoro", visible=True)
        complete = box and [c for c in box.children if c.cls == "Static" and c.text] and \
            [c for c in box.children if c.cls == "Button" and c.visible]
        return box if complete else None
    box = h.wait_for("the message box with its text and button", seen(message_box), timeout=slow, interval=2)
    texts = [c.text for c in box.children if c.cls == "Static" and c.text]
    h.check(texts == [DRIVER_FAILURE], "message box texts %s" % texts)
    ok = [c for c in box.children if c.cls == "Button" and c.visible]
    h.click(*ok[0].centre())
    snap, main = program.wait_main(timeout=120)
    h.check(program.readings(snap) == INITIAL, "readings %s" % program.readings(snap))
    end_with_escape(program, snap, main)


SCENARIOS = {
    "main_window": scenario_main_window,
    "menus": scenario_menus,
    "voltage": scenario_voltage,
    "tray": scenario_tray,
    "about": scenario_about,
    "endings": scenario_endings,
    "no_driver": scenario_no_driver,
    "packaged": scenario_packaged,
}


def register_desktop(loader, log_dir):
    """The desktop's taskbar and notification area: EnableShell for its name."""
    import subprocess
    with open(os.path.join(log_dir, "reg.log"), "ab") as log:
        subprocess.call([loader, "reg", "add", "HKCU\\Software\\Wine\\Explorer\\Desktops\\" + h.DESKTOP,
                         "/v", "EnableShell", "/t", "REG_DWORD", "/d", "1", "/f"],
                        stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, timeout=120)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--programs", help="folder of the programs (default: BUILD/app)")
    parser.add_argument("scenarios", nargs="+", choices=sorted(SCENARIOS))
    args = parser.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    left = h.Processes.leftovers()
    if left:
        print("ending processes an earlier run left behind: %s" % left, flush=True)
        h.end(h.Processes.leftovers)
    register_desktop(os.environ.get("E2E_LOADER", "wine"), args.out)
    failed = []
    for name in args.scenarios:
        print("scenario %s: %s" % (name, SCENARIOS[name].__doc__.split("\n")[0]), flush=True)
        run = Run(args, name)
        started = time.monotonic()
        try:
            SCENARIOS[name](run)
            print("scenario %s: passed (%.0f s)" % (name, time.monotonic() - started), flush=True)
        except Exception as error:  # noqa: BLE001 - every failure is reported the same way
            os.makedirs(run.failures_dir, exist_ok=True)
            shot = os.path.join(run.failures_dir, name + ".png")
            run.screen.save_png(shot)
            if not isinstance(error, h.Failure):
                traceback.print_exc()
            print("scenario %s: FAILED: %s\n  screenshot: %s" % (name, error, shot), flush=True)
            failed.append(name)
        finally:
            try:
                run.processes.end_all()
            except h.Failure as error:
                print("scenario %s: cleanup: %s" % (name, error), flush=True)
                failed.append(name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
