"""The live windows of the desktop as our inspector (e2e_inspect.exe) sees them: one
snapshot per call, with each window's class, text, rectangles, state and children.
From another process, texts, styles and rectangles can be read under Wine; menus cannot,
so menus are compared by their pictures (screen.py), against menus of ours that our
reference-menu program (e2e_reference_menu.exe) draws with the expected texts.
"""
import json
import os
import subprocess

from vantoro_test import Failure, wait_for, windows_path
from desktop_names import DESKTOP, MENU_CLASS


class Window:
    def __init__(self, data):
        self.data = data
        self.hwnd = data["hwnd"]
        self.pid = data.get("pid")
        self.cls = data["class"]
        self.text = data["text"]
        self.rect = tuple(data["rect"])
        self.client = tuple(data.get("client", data["rect"]))
        self.visible = bool(data["visible"])
        self.iconic = bool(data.get("iconic", 0))
        self.enabled = bool(data.get("enabled", 1))
        self.style = data["style"]
        self.owner = data.get("owner")
        self.children = [Window(c) for c in data.get("children", [])]
        self.id = data.get("id")

    def child(self, control_id):
        for c in self.children:
            if c.id == control_id:
                return c
        raise Failure("no control %d in %r; controls: %s" % (control_id, self.text, [c.id for c in self.children]))

    def texts(self, ids):
        return [self.child(i).text for i in ids]

    @property
    def width(self):
        return self.rect[2] - self.rect[0]

    @property
    def height(self):
        return self.rect[3] - self.rect[1]

    def centre(self):
        return ((self.rect[0] + self.rect[2]) // 2, (self.rect[1] + self.rect[3]) // 2)

    def __repr__(self):
        return "<%s %r %s%s%s>" % (
            self.cls,
            self.text,
            self.rect,
            "" if self.visible else " hidden",
            " iconic" if self.iconic else "",
        )


class Snapshot:
    """What the inspector saw on the desktop at one moment."""

    def __init__(self, lines):
        self.metrics = {}
        self.windows = []
        for line in lines:
            item = json.loads(line)
            if item["kind"] == "metrics":
                self.metrics = item
            elif item["kind"] == "window":
                self.windows.append(Window(item))

    def find(self, cls=None, text=None, visible=None, pid=None):
        return [
            w
            for w in self.windows
            if (cls is None or w.cls == cls)
            and (text is None or w.text == text)
            and (visible is None or w.visible == visible)
            and (pid is None or w.pid == pid)
        ]

    def one(self, cls=None, text=None, visible=None, pid=None):
        found = self.find(cls, text, visible, pid)
        return found[0] if len(found) == 1 else None

    def menus(self):
        return [w for w in self.windows if w.cls == MENU_CLASS and w.visible]

    def visible_windows(self):
        return [w for w in self.windows if w.visible and w.cls != "Shell_TrayWnd"]

    def taskbar(self):
        return self.one(cls="Shell_TrayWnd")

    def __repr__(self):
        return "visible: %s" % self.visible_windows()


class Inspector:
    def __init__(self, loader, exe, reference_menu_exe, work_dir, processes):
        self.loader = loader
        self.exe = exe
        self.reference_menu_exe = reference_menu_exe
        self.work_dir = work_dir
        self.processes = processes
        self.count = 0
        self.timeout = 30  # seconds for one look at the desktop

    def _out(self):
        self.count += 1
        path = os.path.join(self.work_dir, "inspect-%d.json" % self.count)
        if os.path.exists(path):
            os.remove(path)
        return path

    def dump(self):
        out = self._out()
        # Output to a file: processes that Wine starts along the way would keep a pipe open.
        with open(os.path.join(self.work_dir, "inspect.log"), "ab") as log:
            try:
                rc = subprocess.call(
                    [self.loader, self.exe, windows_path(out), DESKTOP],
                    env=self.processes.env(),
                    stdin=subprocess.DEVNULL,
                    stdout=log,
                    stderr=subprocess.STDOUT,
                    timeout=self.timeout,
                )
            except subprocess.TimeoutExpired:
                # Until an emulated program is up, the desktop's explorer waits for it and
                # leaves the inspector without an answer: nothing seen yet.
                raise Failure("no answer from the desktop within %d s" % self.timeout)
        if rc != 0 or not os.path.exists(out):
            raise Failure("the inspector failed (exit status %d)" % rc)
        with open(out, encoding="utf-8") as f:
            lines = f.read().splitlines()
        os.remove(out)
        return Snapshot(lines)

    def show_reference(self, kind, x, y, hold_ms, texts):
        """Starts our own menu ("menu") or menu bar ("bar") with the given texts at x, y;
        returns the rectangle it reports once on screen (the process ends by itself)."""
        out = self._out()
        self.processes.spawn(
            [self.loader, self.reference_menu_exe, windows_path(out), DESKTOP, kind, str(x), str(y), str(hold_ms)]
            + list(texts),
            "reference.log",
        )

        def reported():
            if not os.path.exists(out):
                return None
            with open(out, encoding="utf-8") as f:
                return json.loads(f.read())

        shown = wait_for("the reference %s on screen" % kind, reported, timeout=15)
        shown["done"] = out + ".done"
        return shown

    @staticmethod
    def end_reference(shown):
        open(shown["done"], "w").close()
