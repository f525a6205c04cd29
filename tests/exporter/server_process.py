"""A server program of Debian's for tests (Prometheus, Alertmanager): run in a temporary
folder of its own that goes when it stops, its output in a log file there, started on
entering a `with` block and ended by its process id on leaving it, also on failure, when
the tail of its output is printed first. A subclass gives the command line and says when
the server is ready. Standard library only."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

START_TIMEOUT_S = 30.0  # from the process start to "ready" on its HTTP API
STOP_TIMEOUT_S = 10.0  # from SIGTERM to the process's end, then SIGKILL
POLL_S = 0.2  # between two looks at a starting server
HTTP_TIMEOUT_S = 5.0  # one HTTP request to the server
LOG_TAIL_LINES = 40  # of the server's output, printed on failure


class ServerProcess:
    """binary: the program; name: its folder's and log's stem; error: the exception class
    raised when it does not start."""

    def __init__(self, binary, name, error=RuntimeError):
        self.binary = binary
        self.name = name
        self.error = error
        self.folder = None  # the temporary folder, while it runs
        self.address = None  # host:port of its HTTP API, once known
        self.process = None

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.print_log_tail()
            self.stop()
            raise
        return self

    def __exit__(self, exc_type, exc, tb):
        if exc_type is not None:
            self.print_log_tail()
        self.stop()
        return False

    @property
    def log_path(self):
        return os.path.join(self.folder, f"{self.name}.log")

    def start(self):
        self.folder = tempfile.mkdtemp(prefix=f"vantoro-{self.name}-")
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(
                [self.binary, *self.arguments()],
                stdin=subprocess.DEVNULL,
                stdout=log,
                stderr=subprocess.STDOUT,
                cwd=self.folder,
            )
        self.wait_ready()

    def arguments(self):
        """The command line after the program, in the folder made for it."""
        raise NotImplementedError

    def find_address(self):
        """The address of its HTTP API, when it is known: the subclass's own, else None."""
        return self.address

    def wait_ready(self):
        """Until its /-/ready answers 200; raises when it ends or the time is up."""
        deadline = time.monotonic() + START_TIMEOUT_S
        last = "no address yet"
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise self.error(f"{self.binary} ended at start with exit status {self.process.returncode}")
            self.address = self.find_address()
            if self.address is not None:
                try:
                    with urllib.request.urlopen(f"http://{self.address}/-/ready", timeout=HTTP_TIMEOUT_S) as r:
                        if r.status == 200:
                            return
                except (urllib.error.URLError, OSError) as e:
                    last = f"/-/ready: {e}"
            time.sleep(POLL_S)
        raise self.error(f"{self.binary} not ready within {START_TIMEOUT_S} s ({last})")

    def log(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def stop(self):
        """Ends the server by its process id and removes its folder; safe to call again."""
        if self.process is not None and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=STOP_TIMEOUT_S)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None
        if self.folder is not None:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None

    def print_log_tail(self):
        if self.folder is None or not os.path.exists(self.log_path):
            return
        tail = self.log().splitlines(keepends=True)[-LOG_TAIL_LINES:]
        print(f"--- the last {len(tail)} lines of {self.binary}'s output:", file=sys.stderr)
        sys.stderr.writelines(tail)
        print("---", file=sys.stderr)
