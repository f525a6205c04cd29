"""What the service and installer checks share: Wine commands with their output in files,
`sc query` read back, the service's process found among the host's processes, the exporter
scraped over loopback, the shared board kept by service_board.exe, and the list of failed
checks. Every wait is for the whole state it checks, and says what it last saw."""
import os
import re
import shutil
import socket
import subprocess
import time
import urllib.error
import urllib.request

SERVICE = "VantoroSensors"
failures = []


def check(what, condition, seen=""):
    """Records a failed check: what was expected, and what was seen."""
    if not condition:
        failures.append(f"{what}; seen: {seen!r}")
        print(f"FAILED: {what}; seen: {seen!r}", flush=True)
    return condition


def finish(name):
    """The test's end: its failures, and its exit status."""
    if failures:
        print(f"{name}: {len(failures)} check(s) failed:")
        for failure in failures:
            print("  " + failure)
        return 1
    print(f"{name}: every check passed")
    return 0


def windows_path(path):
    """A host path as Wine's Z: drive shows it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wait_for(condition, seconds, step=0.05):
    """Polls until condition() gives a true value or the time is up; gives its last value."""
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value or time.monotonic() >= end:
            return value
        time.sleep(step)


class Result:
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


def sc_query(wine):
    """`sc query` of the service: its fields (STATE, WIN32_EXIT_CODE, SERVICE_EXIT_CODE...)
    as the first word of each, with "exit" (sc's exit code) and "text"."""
    r = wine.run("sc", "query", SERVICE)
    fields = {"exit": r.rc, "text": r.out + r.err}
    for name, value in re.findall(r"^\s*([A-Z0-9_]+)\s*:\s*(\S+)", r.out, re.MULTILINE):
        fields[name] = value
    if "STATE" in fields:
        fields["STATE"] = r.out.split("STATE")[1].split("\n")[0].split()[-1]  # "4  RUNNING" -> RUNNING
    return fields


def wait_for_state(wine, state, seconds, **codes):
    """Waits until `sc query` shows the state (and the given exit codes); the last query."""
    wanted = {"STATE": state, **{k: str(v) for k, v in codes.items()}}
    last = {}

    def reached():
        nonlocal last
        last = sc_query(wine)
        return all(last.get(k) == v for k, v in wanted.items())

    wait_for(reached, seconds, step=0.2)
    return last


def reg_query(wine, key):
    """`reg query` of a key: its values by name (type and text), and "exit"."""
    r = wine.run("reg", "query", key)
    values = {"exit": r.rc}
    for line in r.out.split("\n"):
        parts = re.split(r"\s{4}", line.strip())
        if len(parts) == 3:
            values[parts[0]] = parts[2]
    return values


def _proc_state(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return None


def alive(pid):
    """A process that exists and has not ended (a zombie waiting to be reaped has)."""
    state = _proc_state(pid)
    return state is not None and state != "Z"


def service_processes(program):
    """The host's live processes of this prefix whose command line runs the program (its
    Windows path) as the service."""
    prefix = ("WINEPREFIX=" + os.environ["WINEPREFIX"]).encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                cmdline = f.read().replace(b"\0", b" ").decode("utf-8", "replace")
            with open(f"/proc/{entry}/environ", "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        if program.lower() in cmdline.lower() and "--service" in cmdline and prefix in environ and alive(entry):
            found.append(int(entry))
    return found


def scrape(port, timeout=5):
    """GET /metrics: (status, body), or (None, why)."""
    try:
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/metrics", timeout=timeout) as answer:
            return answer.status, answer.read().decode("utf-8", "replace")
    except (urllib.error.URLError, OSError) as e:
        return None, str(e)


def answered_page(port, seconds):
    """The first page answered 200 within the time, else the last answer: (status, body)."""
    last = (None, "")

    def answered():
        nonlocal last
        last = scrape(port, timeout=2)
        return last[0] == 200

    wait_for(answered, seconds, step=0.02)
    return last


def free_port():
    """A loopback port nothing listens on now."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def copy_into(folder, *files):
    os.makedirs(folder, exist_ok=True)
    for f in files:
        shutil.copy(f, folder)


class SharedBoard:
    """The board the service reads through the shared stand-in library in its folder, kept
    by service_board.exe until stop() gives its log: the bank select at the end, how each
    process let the library go ({pid: "exit" or "freed"}), and every access (pid, port,
    value, write)."""

    NAME_FILE = "SharedBoard.name"  # tests/support/SharedBoard.h: kMappingFile

    def __init__(self, wine, program, library_folder, work):
        self.wine, self.work = wine, work
        self.log_file, self.stop_file = os.path.join(work, "board.log"), os.path.join(work, "board.stop")
        name_file = os.path.join(library_folder, self.NAME_FILE)
        for stale in (self.log_file, self.stop_file, name_file):
            if os.path.exists(stale):
                os.remove(stale)
        self.process = wine.start(
            "board", program, windows_path(name_file), windows_path(self.log_file), windows_path(self.stop_file)
        )
        self.ready = wait_for(lambda: os.path.exists(name_file) and os.path.getsize(name_file) > 0, 120)
        check("the board is made and its name written beside the library", self.ready, name_file)

    def stop(self):
        """Ends the board's program: bank select, the processes' detaches, and the log."""
        open(self.stop_file, "w").close()
        try:
            self.process.wait(60)
        except subprocess.TimeoutExpired:
            self.process.kill()
        if not check("the board's log is written", os.path.exists(self.log_file), self.log_file):
            return None, {}, []
        lines = open(self.log_file).read().split("\n")
        bank_select = int(lines[0].split()[1])
        detached = {int(p): how for p, how in (d.split(":") for d in lines[1].split()[1:])}
        log = [(int(p), int(port), int(v), w == "w") for p, port, v, w in (line.split() for line in lines[3:] if line)]
        return bank_select, detached, log


# The sensor chip's index and data ports, and the bank-select register (tests/support/SharedBoard.h).
INDEX_PORT, DATA_PORT, BANK_SELECT = 0x295, 0x296, 0x4E


def check_readings_left_bank_restored(board_result, initial_bank=0x80):
    """Every process that read the board ended with the bank select written back (its
    last two accesses: the bank-select index, then the saved value) and ended by itself
    (the library let go at the process's end: a process that is terminated lets nothing
    go), and the board's bank select is as it started. Gives the number of processes that
    read it."""
    bank_select, detached, log = board_result
    if bank_select is None:
        return 0
    check("the board's bank select is as it started", bank_select == initial_bank, bank_select)
    readers = sorted({a[0] for a in log})
    for pid in readers:
        mine = [a for a in log if a[0] == pid]
        restore = [(INDEX_PORT, BANK_SELECT, True), (DATA_PORT, initial_bank, True)]
        check(
            f"process {pid}: its last accesses write the bank select back ({len(mine)} accesses)",
            [a[1:] for a in mine[-2:]] == restore,
            mine[-2:],
        )
        check(f"process {pid} ended by itself, not terminated", detached.get(pid) == "exit", detached)
    return len(readers)
