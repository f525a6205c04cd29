"""The scenarios' vocabulary: a user at the virtual desktop, who starts a program, opens
its menus, chooses items, uses the notification area, and looks at what the screen and
the live windows show. Each action waits for the whole state it leads to before it
returns, so the steps of a scenario can rely on it.
"""
import os
import re
import shutil

import vantoro_test as c
from vantoro_test import alive, windows_path
import screen
import user_input as hand
from desktop_names import DESKTOP, DESKTOP_SIZE, DIALOG_CLASS, MAIN_CAPTION
from inspector import Inspector
from processes import Processes
from product import FORMATS, MENU_BAR, POPUPS, READINGS, SUBMENUS, VOLTAGE_MENU, item_index

# A spot of bare desktop, away from every window, where a click closes an open menu.
BARE_DESKTOP = (1000, 30)

ALL_READINGS_FILLED = c.Satisfying(
    "every reading in its format",
    lambda values: values is not None and all(re.fullmatch(FORMATS[k], values[k]) for k in FORMATS),
)


def step(text):
    print("  - " + text, flush=True)


class Program:
    """One start of a built program, in the desktop, with its windows as seen now."""

    def __init__(self, user, exe):
        self.user = user
        self.exe = exe
        self.name = os.path.basename(exe)
        user.processes.spawn(
            [user.loader, "explorer", "/desktop=%s,%dx%d" % ((DESKTOP,) + DESKTOP_SIZE), windows_path(exe)],
            "program.log",
        )
        self.pid = c.wait_for(
            "the process of %s" % self.name, lambda: (user.processes.named(self.name) or [None])[0], timeout=60
        )

    def alive(self):
        return alive(self.pid)

    @staticmethod
    def main(snap):
        return snap.one(cls=DIALOG_CLASS, text=MAIN_CAPTION)

    def observe(self):
        """The program's state as the inspector sees it now: the snapshot, the main
        window, its visibility, minimised and enabled states, rectangle and readings."""
        snap = self.user.inspector.dump()
        main = self.main(snap)
        return {
            "snap": snap,
            "main": main,
            "context": snap,
            "alive": self.alive(),
            "shown": bool(main and main.visible),
            "iconic": bool(main and main.iconic),
            "enabled": bool(main and main.enabled),
            "rect": main.rect if main else None,
            "active": bool(main and snap.metrics.get("foreground") == main.hwnd),
            "client size": (main.client[2] - main.client[0], main.client[3] - main.client[1]) if main else None,
            "readings": dict(zip(READINGS, main.texts(READINGS))) if main else None,
        }

    def wait(self, what, timeout=c.DEFAULT_TIMEOUT, **expected):
        """Waits until every named entry of observe() is as expected; returns the
        observation."""
        return c.wait_until(what, self.observe, expected, timeout)

    def wait_main(self, visible=True):
        seen = self.wait("the main window %s" % ("shown" if visible else "hidden"), shown=visible)
        return seen["snap"], seen["main"]

    def readings(self):
        seen = self.observe()
        c.require(seen["main"] is not None, "no main window: %s" % seen["snap"])
        return seen["readings"]

    def wait_refreshed(self):
        """Waits for a refresh: the window shown, every reading filled in, in its format."""
        return self.wait("the readings filled in", shown=True, readings=ALL_READINGS_FILLED)["readings"]

    def wait_readings_change(self, what, timeout=c.DEFAULT_TIMEOUT):
        before = self.readings()
        return self.wait(
            "%s: a reading to change from %s" % (what, before),
            timeout,
            readings=c.Satisfying("readings other than %s" % before, lambda now: now is not None and now != before),
        )

    def wait_ended(self):
        return self.wait("%s to end" % self.name, alive=False, main=None)


class User:
    """One scenario's user: the processes they started, their eyes (the inspector and the
    screen) and their hands."""

    def __init__(self, args, name):
        self.name = name
        self.programs = args.programs
        self.loader = os.environ.get("E2E_LOADER", "wine")
        self.work_dir = os.path.join(args.out, "work", name)
        shutil.rmtree(self.work_dir, ignore_errors=True)
        os.makedirs(self.work_dir)
        self.failures_dir = os.path.join(args.out, "failures")
        if os.path.isdir(self.failures_dir):
            for old in os.listdir(self.failures_dir):
                if old == name + ".png" or old.startswith(name + "-"):
                    os.remove(os.path.join(self.failures_dir, old))
        self.processes = Processes(self.work_dir)
        self.inspector = Inspector(self.loader, args.inspector, args.reference_menu, self.work_dir, self.processes)
        self.screen = screen.Screen(self.work_dir)

    def start(self, exe_name):
        return Program(self, os.path.join(self.programs, exe_name))

    def start_sim(self):
        program = self.start("VantoroSim.exe")
        program.wait_main()
        return program

    # ------------------------------------------------------------ looking

    def stable_image(self, what, rect, complete=None):
        """The screen's content of rect once two grabs in a row agree (drawing under Wine
        reaches the X server a moment after the window appears) and, when given,
        complete(image) holds; complete returns a Failure that says what is missing."""
        return c.wait_settled(
            "%s drawn" % what,
            lambda: self.screen.grab().crop(rect),
            lambda earlier, later: earlier.data == later.data,
            complete,
            timeout=10 if complete is None else c.DEFAULT_TIMEOUT,
        )

    def observe_menus(self):
        snap = self.inspector.dump()
        menus = snap.menus()
        return {"snap": snap, "context": snap, "menus": menus, "count": len(menus)}

    def wait_menus(self, count, what):
        return self.wait_menus_state(what, count=count)["menus"]

    def wait_menus_state(self, what, **expected):
        return c.wait_until(what, self.observe_menus, expected)

    def close_menus(self):
        hand.click(*BARE_DESKTOP)
        self.wait_menus(0, "the menus closed")

    def observe_tray(self):
        snap = self.inspector.dump()
        taskbar = snap.taskbar()
        c.require(taskbar is not None, "no taskbar: %s" % snap)
        box = screen.tray_icon(self.screen.grab(), taskbar)
        buttons = [b for b in taskbar.children if b.visible and b.rect[2] > b.rect[0]]
        return {
            "snap": snap,
            "context": snap,
            "icon": box,
            "has icon": box is not None,
            "taskbar buttons": len(buttons),
            "button rects": [b.rect for b in buttons],
        }

    def tray_icon(self, present=True):
        what = "an icon in the notification area" if present else "an empty notification area"
        return c.wait_until(what, self.observe_tray, {"has icon": present})["icon"]

    # ------------------------------------------------------------ the menus

    def menu_bar_titles(self, program):
        """The centres of the menu bar's titles, once the whole bar is drawn: every title
        there, and two grabs in a row the same."""

        def titles():
            snap, main = program.wait_main()
            return main, screen.menu_bar_items(self.screen.grab(), main, snap.metrics)

        def every_title(seen):
            items = seen[1]
            return len(items) == len(MENU_BAR) or c.Failure("titles at %s, %d expected" % (items, len(MENU_BAR)))

        return c.wait_settled(
            "the menu bar drawn",
            titles,
            lambda earlier, later: (earlier[0].rect, earlier[1]) == (later[0].rect, later[1]),
            every_title,
        )

    def open_bar_menu(self, program, index):
        main, items = self.menu_bar_titles(program)
        hand.click(*items[index])
        # The popup that opens is the one under the title clicked.
        title_x = items[index][0]
        seen = self.wait_menus_state(
            "the popup of %s" % MENU_BAR[index],
            count=1,
            menus=c.Satisfying(
                "one popup starting left of x %d and reaching past it" % title_x,
                lambda menus: len(menus) == 1 and menus[0].rect[0] <= title_x < menus[0].rect[2],
            ),
        )
        return seen["menus"][0]

    def menu_rows(self, menu, count, what):
        """The item rows of an open menu once all `count` of them are drawn (a loaded
        machine draws a menu item by item) and two grabs in a row agree."""

        def all_drawn(image):
            drawn = len(screen.menu_items(image, menu))
            return drawn == count or c.Failure("%d of %d items drawn" % (drawn, count))

        return screen.menu_items(self.stable_image(what + " drawn whole", menu.rect, all_drawn), menu)

    @staticmethod
    def rows_drawn(menu, texts):
        """The completeness check of a grab of an open menu of these texts: every item
        and separator drawn, in order (a loaded machine draws a menu row by row)."""
        want = ["separator" if t == "-" else "item" for t in texts]

        def complete(image):
            kinds = [kind for kind, _ in screen.menu_rows(image, menu)]
            return kinds == want or c.Failure("rows %s drawn, %s expected" % (kinds, want))

        return complete

    def open_submenu(self, popup, index, what):
        rows = self.menu_rows(popup, len(POPUPS[VOLTAGE_MENU]), "the popup")
        hand.click(popup.rect[0] + popup.width // 2, rows[index])
        return [m for m in self.wait_menus(2, what) if m.hwnd != popup.hwnd][0]

    def choose(self, menu, texts, text):
        rows = self.menu_rows(menu, len([t for t in texts if t != "-"]), "the menu")
        hand.click(menu.rect[0] + menu.width // 2, rows[item_index(texts, text)])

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
            return count == 0 or c.Failure("%d pixels differ" % count)

        try:
            c.wait_for("%s to look like %s" % (what, reference), same, timeout=10)
        except c.Failure:
            os.makedirs(self.failures_dir, exist_ok=True)
            stem = os.path.join(self.failures_dir, "%s-%s" % (self.name, re.sub(r"\W+", "_", what)))
            seen.save_png(stem + "-seen.png")
            last[0].save_png(stem + "-expected.png")
            print("    pictures: %s-seen.png, %s-expected.png" % (stem, stem))
            raise

    def show_reference_menu(self, texts):
        return self.inspector.show_reference("menu", 20, 20, 15000, texts)

    def end_reference(self, ref, what="the reference menu closed"):
        self.inspector.end_reference(ref)
        self.wait_menus(0, what)

    def check_like_reference(self, what, menu, texts, close=None):
        """The open menu, as drawn, is the same picture as a menu of ours with the
        expected texts: same size, same pixels. The menu is closed by close(), or by a
        click on the bare desktop."""
        seen = self.stable_image(what, menu.rect, self.rows_drawn(menu, texts))
        (close or self.close_menus)()
        self.wait_menus(0, "%s closed" % what)
        ref = self.show_reference_menu(texts)
        rect = tuple(ref["rect"])
        c.require(
            (rect[2] - rect[0], rect[3] - rect[1]) == (menu.width, menu.height),
            "%s is %dx%d, a menu of %s is %dx%d"
            % (what, menu.width, menu.height, texts, rect[2] - rect[0], rect[3] - rect[1]),
        )
        self.wait_same(what, seen, "a menu of %s" % texts, rect)
        self.end_reference(ref)

    # ------------------------------------------------------------ the caption

    @staticmethod
    def caption_point(main, metrics, where):
        """A point of the caption: its icon ("icon"), its middle ("middle"), or its
        minimise button ("minimise")."""
        y = main.rect[1] + metrics["cydlgframe"] + metrics["cycaption"] // 2
        if where == "icon":
            return main.rect[0] + metrics["cxdlgframe"] + metrics["cxsize"] // 2, y
        if where == "minimise":
            return main.rect[2] - metrics["cxdlgframe"] - 2 * metrics["cxsize"] - metrics["cxsize"] // 2, y
        return main.centre()[0], y

    def activate(self, program, timeout=c.DEFAULT_TIMEOUT):
        """A click on the caption, then a wait until the main window is the foreground
        window, so that the keys that follow go to it."""
        snap, main = program.wait_main()
        hand.click(*self.caption_point(main, snap.metrics, "middle"))
        program.wait("the main window active", timeout, shown=True, active=True)
