"""What the end-to-end scenarios stand on: the programs started under Wine in a virtual
desktop with a taskbar, real input through xdotool, the live windows as our inspector
sees them, and screenshots.

Standard library only. Expects the environment of tools/wine-env.sh (WINEPREFIX, DISPLAY,
the locale) and E2E_LOADER, the Wine loader for the built executables (run.sh sets them).

Every process a scenario starts carries a token of its own in its environment, which Wine
hands on to the processes it starts for it (the desktop's explorer and the program); the
scenario ends exactly those, by process id. When a scenario's process is the first of the
prefix, Wine's own server and services inherit the token too; they are the prefix's, not
the scenario's, and are left alone (they end by themselves once the prefix is idle).
"""
import collections
import json
import os
import signal
import subprocess
import time

DESKTOP = "vantoro-e2e"
DESKTOP_SIZE = (1024, 768)
MAIN_CAPTION = "Quorvane主板Fenwyle(ZR-410/ZR-420)"
MENU_CLASS = "#32768"
DIALOG_CLASS = "#32770"


class Failure(Exception):
    """A check that did not hold; the message says what was expected and what was seen.
    False as a truth value, so that a probe can return one to say what it saw."""

    def __bool__(self):
        return False


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, probe, timeout=10.0, interval=0.1):
    """Polls probe() until it returns something true and returns that; gives up after
    timeout seconds with the last thing probe saw (probe may return a falsy object that
    describes itself, or raise Failure to report what it saw)."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            last = probe()
            if last:
                return last
        except Failure as seen:
            last = seen
        if time.monotonic() >= deadline:
            raise Failure("timed out after %.1f s waiting for %s; last seen: %s" % (timeout, what, last))
        time.sleep(interval)


def holds_for(what, probe, duration, interval=0.2):
    """Checks that probe() stays true for the whole of duration seconds."""
    deadline = time.monotonic() + duration
    while True:
        value = probe()
        if not value:
            raise Failure("%s stopped holding: %s" % (what, value))
        if time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


# ---------------------------------------------------------------- processes


def _proc_state(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return None


def alive(pid):
    """A process that exists and is not a zombie (Wine's processes are reparented to
    init, which need not reap them)."""
    state = _proc_state(pid)
    return state is not None and state != "Z"


def _environ(pid):
    try:
        with open("/proc/%d/environ" % pid, "rb") as f:
            return f.read().split(b"\0")
    except OSError:
        return []


def _pids_with(token):
    needle = ("VANTORO_E2E_TOKEN=%s" % token).encode()
    return [int(e) for e in os.listdir("/proc") if e.isdigit() and needle in _environ(int(e))]


def _cmdline(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
    except OSError:
        return ""


def _program_file(pid):
    words = _cmdline(pid).split(" ")
    # Where the kernel runs no 32-bit code, a 32-bit program is qemu's user emulation
    # running Wine's 32-bit loader: "qemu-i386 /usr/lib/wine/wine Z:\...\Program.exe".
    if words[0].rsplit("/", 1)[-1].startswith("qemu-") and len(words) > 2:
        words = words[2:]
    first = words[0]
    return first.replace("\\", "/").rsplit("/", 1)[-1].lower()


class Processes:
    """The processes one scenario started, found by its token: the start of the desktop,
    the desktop's explorer, the programs and our inspector."""

    PROGRAMS = ("start.exe", "vantorosim.exe", "vantoro.exe", "e2e_inspect.exe")

    _count = 0

    def __init__(self, log_dir):
        Processes._count += 1
        self.token = "%d-%d" % (os.getpid(), Processes._count)
        self.log_dir = log_dir
        self.popens = []

    def env(self):
        env = dict(os.environ)
        env["VANTORO_E2E_TOKEN"] = self.token
        return env

    def spawn(self, argv, log_name):
        log = open(os.path.join(self.log_dir, log_name), "ab")
        p = subprocess.Popen(argv, env=self.env(), stdin=subprocess.DEVNULL, stdout=log,
                             stderr=subprocess.STDOUT)
        log.close()
        self.popens.append(p)
        return p

    @staticmethod
    def _ours(pid):
        name = _program_file(pid)
        return name in Processes.PROGRAMS or (name == "explorer.exe" and "/desktop=%s," % DESKTOP in _cmdline(pid))

    def pids(self):
        return [pid for pid in _pids_with(self.token) if alive(pid) and self._ours(pid)]

    def named(self, exe_name):
        """Our live processes of the given program file."""
        return [pid for pid in self.pids() if _program_file(pid) == exe_name.lower()]

    @classmethod
    def leftovers(cls):
        """Processes that an earlier run of these tests in this prefix left behind (one
        stopped from outside, say by a test timeout, before it could clean up)."""
        prefix = ("WINEPREFIX=%s" % os.environ.get("WINEPREFIX", "")).encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            env = _environ(int(entry))
            tokens = [v for v in env if v.startswith(b"VANTORO_E2E_TOKEN=")]
            if tokens and prefix in env and alive(int(entry)) and cls._ours(int(entry)):
                found.append(int(entry))
        return found

    def end_all(self):
        """Ends every process of this scenario: politely, then for good."""
        end(self.pids)
        for p in self.popens:
            try:
                p.wait(timeout=1)
            except subprocess.TimeoutExpired:
                pass
        left = self.pids()
        check(not left, "processes still running after cleanup: %s" % left)


def end(list_pids):
    """Ends the processes that list_pids() names: politely, then for good."""
    for sig, grace in ((signal.SIGTERM, 3.0), (signal.SIGKILL, 3.0)):
        pids = list_pids()
        for pid in pids:
            try:
                os.kill(pid, sig)
            except OSError:
                pass
        deadline = time.monotonic() + grace
        while list_pids() and time.monotonic() < deadline:
            time.sleep(0.05)


# ---------------------------------------------------------------- windows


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
        raise Failure("no control %d in %r; controls: %s" % (control_id, self.text,
                                                              [c.id for c in self.children]))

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
        return "<%s %r %s%s%s>" % (self.cls, self.text, self.rect, "" if self.visible else " hidden",
                                   " iconic" if self.iconic else "")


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
        return [w for w in self.windows
                if (cls is None or w.cls == cls) and (text is None or w.text == text)
                and (visible is None or w.visible == visible) and (pid is None or w.pid == pid)]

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
    def __init__(self, loader, exe, work_dir, processes):
        self.loader = loader
        self.exe = exe
        self.work_dir = work_dir
        self.processes = processes
        self.count = 0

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
            rc = subprocess.call([self.loader, self.exe, windows_path(out), DESKTOP, "dump"],
                                 env=self.processes.env(), stdin=subprocess.DEVNULL, stdout=log,
                                 stderr=subprocess.STDOUT, timeout=30)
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
        self.processes.spawn([self.loader, self.exe, windows_path(out), DESKTOP, kind, str(x), str(y),
                              str(hold_ms)] + list(texts), "reference.log")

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


# ---------------------------------------------------------------- screen and input


class Image:
    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def crop(self, rect):
        left, top, right, bottom = rect
        rows = [self.data[((top + y) * self.width + left) * 3:((top + y) * self.width + right) * 3]
                for y in range(bottom - top)]
        return Image(right - left, bottom - top, b"".join(rows))

    def background(self):
        return collections.Counter(self.pixel(x, y) for y in range(self.height)
                                   for x in range(self.width)).most_common(1)[0][0]

    def save_png(self, path):
        subprocess.run(["convert", "-size", "%dx%d" % (self.width, self.height), "-depth", "8", "rgb:-", path],
                       input=self.data, check=True, timeout=30)

    def differing(self, other):
        check((self.width, self.height) == (other.width, other.height),
              "image sizes differ: %dx%d and %dx%d" % (self.width, self.height, other.width, other.height))
        return sum(1 for i in range(0, len(self.data), 3) if self.data[i:i + 3] != other.data[i:i + 3])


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
            geometry = subprocess.run(["xdpyinfo"], check=True, capture_output=True, text=True,
                                      timeout=30).stdout
            width, height = next(line.split()[1] for line in geometry.splitlines()
                                 if line.strip().startswith("dimensions:")).split("x")
            self._size = int(width), int(height)
        return self._size

    def grab(self):
        path = os.path.join(self.work_dir, "screen.rgb")
        subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:" + path], check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, timeout=30)
        with open(path, "rb") as f:
            return Image(*self.size(), f.read())

    def save_png(self, path):
        subprocess.run(["import", "-window", "root", path], stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)


def xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True, stdin=subprocess.DEVNULL,
                   timeout=30)


def move(x, y):
    xdotool("mousemove", x, y)


def click(x, y, button=1):
    xdotool("mousemove", x, y, "click", button)


def double_click(x, y):
    xdotool("mousemove", x, y, "click", "--repeat", 2, "--delay", 80, 1)


def press(x, y, button):
    xdotool("mousemove", x, y, "mousedown", button)


def release(button):
    xdotool("mouseup", button)


def key(name):
    xdotool("key", name)


# ---------------------------------------------------------------- the screen's parts


def menu_bar_items(image, window, metrics):
    """Centres of the menu bar's titles, found as clusters of ink in the bar's band."""
    top = window.rect[1] + metrics["cydlgframe"] + metrics["cycaption"]
    bottom = top + metrics["cymenu"]
    band = image.crop((window.client[0], top, window.client[2], bottom))
    bg = band.background()
    columns = [any(ink(band.pixel(x, y), bg) for y in range(band.height)) for x in range(band.width)]
    return [(window.client[0] + (a + b) // 2, (top + bottom) // 2) for a, b in runs(columns, min_gap=8)]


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
