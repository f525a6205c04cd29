"""What every Python check of the test wing stands on: the checks and their report, the
waits, the host's processes, free loopback ports, and the runner of Windows programs under
Wine.

- Checks: a script's checks, each printed as it is made, the failures said again at the
  end with what was expected and what was seen; finish() gives the exit status.
- require(): a check that stops the scenario at once (raises Failure).
- Waits: a wait is for the whole state a check goes on to rely on, never for a first sign
  of it (under Wine, drawing, texts and states arrive a moment apart, and a busy machine
  is slow); on timeout it says what it expected and what it saw last.
- Processes: the host's processes, a process's state, command line and environment,
  whether it still runs, its CPU time.
- free_port(): a loopback port nothing listens on now.
- Wine: Windows programs run in the prefix with their output in files (never a pipe:
  Wine's helper processes would hold it open), text in the prefix's code page 936.

A script finds this module by putting its folder on the path, as the scripts do with
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "python"))
"""

import os
import socket
import subprocess
import time

# --- checks and their report -------------------------------------------------------------


class Checks:
    """The checks of one script: each printed as it is made; the failures said again at the
    end, each with what was expected and what was seen. Called as
    check(name, condition, what, seen) or check(what, condition, seen=seen); gives the
    condition."""

    def __init__(self):
        self.failures = []

    def __call__(self, name, condition, what="", seen=None):
        label = "%s: %s" % (name, what) if what else name
        print("%s %s" % ("ok  " if condition else "FAIL", label), flush=True)
        if not condition:
            expected = "%s: expected %s" % (name, what) if what else name
            self.failures.append("%s; seen: %r" % (expected, seen))
        return condition

    def finish(self, success):
        """Says how it went (success: what the script proved, said when every check held);
        the exit status."""
        for failure in self.failures:
            print("FAIL", failure)
        print("%d failed checks" % len(self.failures) if self.failures else success, flush=True)
        return 1 if self.failures else 0


class Failure(Exception):
    """A check that did not hold; the message says what was expected and what was seen.
    False as a truth value, so that a probe can return one to say what it saw."""

    def __bool__(self):
        return False


def require(condition, message):
    """A check that ends the scenario when it does not hold."""
    if not condition:
        raise Failure(message)


# --- waits -------------------------------------------------------------------------------

# How long a wait may take by default, in seconds. Generous: waiting costs nothing when
# the state comes, and a loaded machine (two busy cores, emulated 32-bit code) is slow.
DEFAULT_TIMEOUT = 30.0


def poll(condition, seconds, step=0.05):
    """Polls until condition() gives a true value or the time is up; gives its last value
    (for the caller to check and report)."""
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value or time.monotonic() >= end:
            return value
        time.sleep(step)


def wait_for(what, probe, timeout=DEFAULT_TIMEOUT, interval=0.1):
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


def wait_settled(what, observe, alike, complete=None, timeout=DEFAULT_TIMEOUT, interval=0.15):
    """Polls observe() until two observations in a row are alike (alike(earlier, later))
    and, when given, complete(observation) holds, and returns the later one: what is
    drawn reaches the screen bit by bit under Wine. complete returns True, or a Failure
    that says what is missing."""
    previous = [None]

    def settled():
        now = observe()
        same = previous[0] is not None and alike(previous[0], now)
        previous[0] = now
        verdict = complete(now) if complete else True
        return now if same and verdict else Failure("two in a row alike: %s; %s" % (same, verdict))

    return wait_for(what, settled, timeout, interval)


class Satisfying:
    """An expected entry that is a condition rather than a value: a predicate with a
    description for the report."""

    def __init__(self, description, predicate):
        self.description = description
        self.predicate = predicate

    def __call__(self, value):
        return bool(self.predicate(value))

    def __repr__(self):
        return self.description


def _holds(expectation, value):
    return expectation(value) if callable(expectation) else value == expectation


def wait_until(what, observe, expected, timeout=DEFAULT_TIMEOUT, interval=0.1):
    """Polls observe(), which returns a dict of what is seen now, until every entry of
    expected holds: an equal value, or a predicate that accepts the value seen. Returns
    that observation. On timeout, says for each entry what was expected and what was seen
    last."""
    deadline = time.monotonic() + timeout
    seen, error = {}, None
    while True:
        try:
            seen, error = observe(), None
            if all(_holds(want, seen.get(name)) for name, want in expected.items()):
                return seen
        except Failure as failure:
            error = failure
        if time.monotonic() >= deadline:
            if error is not None:
                raise Failure("timed out after %.1f s waiting for %s; last seen: %s" % (timeout, what, error))
            lines = ["timed out after %.1f s waiting for %s; expected beside last seen:" % (timeout, what)]
            for name, want in expected.items():
                mark = "  " if _holds(want, seen.get(name)) else "! "
                lines.append("  %s%s: expected %r, seen %r" % (mark, name, want, seen.get(name)))
            context = seen.get("context")
            if context is not None:
                lines.append("  on screen: %s" % (context,))
            raise Failure("\n".join(lines))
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


# --- processes ---------------------------------------------------------------------------


def _stat_fields(pid):
    """The fields of /proc/PID/stat after the program's name, or None when it is gone."""
    try:
        with open("/proc/%d/stat" % int(pid)) as f:
            return f.read().rsplit(")", 1)[1].split()
    except (OSError, IndexError):
        return None


def process_state(pid):
    """The kernel's one-letter state of a process (R, S, Z...), or None when it is gone."""
    fields = _stat_fields(pid)
    return fields[0] if fields else None


def alive(pid):
    """A process that exists and has not ended: a zombie waiting to be reaped has (Wine's
    processes are reparented to init, which need not reap them at once)."""
    state = process_state(pid)
    return state is not None and state != "Z"


def command_line(pid):
    """A process's command line, its words joined by spaces; empty when it is gone."""
    try:
        with open("/proc/%d/cmdline" % int(pid), "rb") as f:
            return f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
    except OSError:
        return ""


def environment(pid):
    """A process's environment as its NAME=value byte strings; empty when it is gone."""
    try:
        with open("/proc/%d/environ" % int(pid), "rb") as f:
            return f.read().split(b"\0")
    except OSError:
        return []


def host_processes():
    """The process ids of this host, as /proc lists them now."""
    return [int(entry) for entry in os.listdir("/proc") if entry.isdigit()]


def cpu_seconds(pid):
    """User and system CPU time a process (any of this machine's) used so far."""
    fields = _stat_fields(pid)
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


# --- free ports --------------------------------------------------------------------------


def free_port():
    """A loopback port nothing listens on now."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# --- the Wine runner ---------------------------------------------------------------------


def windows_path(path):
    """A host path as Wine's Z: drive shows it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Result:
    """A finished program's exit status and its output and error text."""

    def __init__(self, rc, out, err):
        self.rc, self.out, self.err = rc, out, err

    def __repr__(self):
        return f"exit {self.rc}, out {self.out!r}, err {self.err!r}"


class Wine:
    """Runs Windows programs of the prefix, each one's output in files of out/ (Wine's helper
    processes would hold a pipe open); text in the prefix's code page 936."""

    def __init__(self, loader, out):
        self.loader, self.out = loader, out
        self.runs = 0

    def run(self, *args, timeout=600, debug=None):
        """debug: WINEDEBUG for this run (and what it starts) instead of the quiet default."""
        self.runs += 1
        program = args[0].replace("\\", "/").rsplit("/", 1)[-1].split(".")[0]
        stem = os.path.join(self.out, f"{self.runs:02d}-{program}")
        with open(stem + ".out", "wb") as out, open(stem + ".err", "wb") as err:
            env = dict(os.environ, WINEDEBUG=debug) if debug else None
            rc = subprocess.run(
                [self.loader, *args], stdout=out, stderr=err, stdin=subprocess.DEVNULL, timeout=timeout, env=env
            )
        text = [
            open(stem + ext, "rb").read().decode("gbk", "replace").replace("\r\n", "\n") for ext in (".out", ".err")
        ]
        return Result(rc.returncode, *text)

    def start(self, name, *args):
        """A program that runs on beside the test (output to files); its host process."""
        out = open(os.path.join(self.out, name + ".out"), "wb")
        err = open(os.path.join(self.out, name + ".err"), "wb")
        return subprocess.Popen([self.loader, *args], stdout=out, stderr=err, stdin=subprocess.DEVNULL)
