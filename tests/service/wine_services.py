"""What the service and installer checks share: Wine commands with their output in files,
`sc query` read back, the service's process found among the host's processes, the exporter
scraped over loopback, the shared board kept by service_board.exe, and the one list of
checks of a run (check; tests/support/python/vantoro_test.py reports them). Every wait is
for the whole state it checks, and says what it last saw."""
import os
import re
import shutil
import subprocess
import sys
import urllib.error
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "python"))
from vantoro_test import Checks, alive, command_line, environment, host_processes, poll, windows_path  # noqa: E402

SERVICE = "VantoroSensors"
check = Checks()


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

    poll(reached, seconds, step=0.2)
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


def service_processes(program):
    """The host's live processes of this prefix whose command line runs the program (its
    Windows path) as the service."""
    prefix = ("WINEPREFIX=" + os.environ["WINEPREFIX"]).encode()
    found = []
    for pid in host_processes():
        cmdline = command_line(pid)
        if program.lower() in cmdline.lower() and "--service" in cmdline and prefix in environment(pid) and alive(pid):
            found.append(pid)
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

    poll(answered, seconds, step=0.02)
    return last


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
        self.ready = poll(lambda: os.path.exists(name_file) and os.path.getsize(name_file) > 0, 120)
        check("the board is made and its name written beside the library", self.ready, seen=name_file)

    def stop(self):
        """Ends the board's program: bank select, the processes' detaches, and the log."""
        open(self.stop_file, "w").close()
        try:
            self.process.wait(60)
        except subprocess.TimeoutExpired:
            self.process.kill()
        if not check("the board's log is written", os.path.exists(self.log_file), seen=self.log_file):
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
    check("the board's bank select is as it started", bank_select == initial_bank, seen=bank_select)
    readers = sorted({a[0] for a in log})
    for pid in readers:
        mine = [a for a in log if a[0] == pid]
        restore = [(INDEX_PORT, BANK_SELECT, True), (DATA_PORT, initial_bank, True)]
        check(
            f"process {pid}: its last accesses write the bank select back ({len(mine)} accesses)",
            [a[1:] for a in mine[-2:]] == restore,
            seen=mine[-2:],
        )
        check(f"process {pid} ended by itself, not terminated", detached.get(pid) == "exit", seen=detached)
    return len(readers)
