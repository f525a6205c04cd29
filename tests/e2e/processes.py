"""The processes of one scenario: started under Wine with a token of their own, found
again by that token, and ended by process id.

Every process a scenario starts carries the token in its environment, which Wine hands on
to the processes it starts for it (the desktop's explorer and the program); the scenario
ends exactly those. When a scenario's process is the first of the prefix, Wine's own
server and services inherit the token too; they are the prefix's, not the scenario's, and
are left alone (they end by themselves once the prefix is idle).
"""
import os
import signal
import struct
import subprocess
import time

from vantoro_test import alive, command_line, environment, host_processes, require
from desktop_names import DESKTOP


def _pids_with(token):
    needle = ("VANTORO_E2E_TOKEN=%s" % token).encode()
    return [pid for pid in host_processes() if needle in environment(pid)]


def _program_file(pid):
    words = command_line(pid).split(" ")
    # Where the kernel runs no 32-bit code, a 32-bit program is qemu's user emulation
    # running Wine's 32-bit loader: "qemu-i386 /usr/lib/wine/wine Z:\...\Program.exe".
    if words[0].rsplit("/", 1)[-1].startswith("qemu-") and len(words) > 2:
        words = words[2:]
    return words[0].replace("\\", "/").rsplit("/", 1)[-1].lower()


def emulated(pid):
    """Whether the process runs under qemu's user emulation (the kernel starts the
    emulator for a 32-bit program where it runs no 32-bit code itself)."""
    try:
        exe = os.readlink("/proc/%d/exe" % pid)
    except OSError:
        exe = ""
    return os.path.basename(exe).startswith("qemu-") or command_line(pid).split(" ")[0].rsplit("/", 1)[-1].startswith(
        "qemu-"
    )


def pe_machine(path):
    """The machine field of a Windows executable's header: 0x14C for 32-bit x86, 0x8664
    for x86-64."""
    with open(path, "rb") as f:
        data = f.read(4096)
    offset = struct.unpack_from("<I", data, 0x3C)[0]
    return struct.unpack_from("<H", data, offset + 4)[0]


class Processes:
    """The processes one scenario started, found by its token: the start of the desktop,
    the desktop's explorer, the programs and our inspector."""

    PROGRAMS = ("start.exe", "vantorosim.exe", "vantoro.exe", "e2e_inspect.exe", "e2e_reference_menu.exe")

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
        p = subprocess.Popen(argv, env=self.env(), stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        log.close()
        self.popens.append(p)
        return p

    @staticmethod
    def _ours(pid):
        name = _program_file(pid)
        return name in Processes.PROGRAMS or (name == "explorer.exe" and "/desktop=%s," % DESKTOP in command_line(pid))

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
        for pid in host_processes():
            env = environment(pid)
            tokens = [v for v in env if v.startswith(b"VANTORO_E2E_TOKEN=")]
            if tokens and prefix in env and alive(pid) and cls._ours(pid):
                found.append(pid)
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
        require(not left, "processes still running after cleanup: %s" % left)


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
