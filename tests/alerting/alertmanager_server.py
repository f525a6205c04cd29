"""A real Alertmanager for tests: Debian's prometheus-alertmanager on a free loopback port,
with a configuration it is given, its own data folder (a temporary folder that goes when
it stops) and no cluster (--cluster.listen-address= empty). Stopped by its process id on
leaving the block, also on failure, when the tail of its output is printed first.

    with AlertmanagerServer(config_text) as alertmanager:
        prometheus = PrometheusServer(targets, rule_files=[...], alertmanager=alertmanager.address)
"""

import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

BINARY = "prometheus-alertmanager"
START_TIMEOUT_S = 30.0  # from the process start to "ready" on its HTTP API
STOP_TIMEOUT_S = 10.0  # from SIGTERM to the process's end, then SIGKILL
POLL_S = 0.2
LOG_TAIL_LINES = 40


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class AlertmanagerError(RuntimeError):
    """The server did not start or did not become ready."""


class AlertmanagerServer:
    def __init__(self, config_text):
        self.config_text = config_text
        self.folder = None  # alertmanager.yml, alertmanager.log, data/
        self.address = None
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
        return os.path.join(self.folder, "alertmanager.log")

    def start(self):
        self.folder = tempfile.mkdtemp(prefix="vantoro-alertmanager-")
        config = os.path.join(self.folder, "alertmanager.yml")
        with open(config, "w", encoding="utf-8") as f:
            f.write(self.config_text)
        self.address = "127.0.0.1:%d" % free_port()
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(
                [
                    BINARY,
                    f"--config.file={config}",
                    f"--storage.path={os.path.join(self.folder, 'data')}",
                    f"--web.listen-address={self.address}",
                    "--cluster.listen-address=",
                ],
                stdin=subprocess.DEVNULL,
                stdout=log,
                stderr=subprocess.STDOUT,
                cwd=self.folder,
            )
        deadline = time.monotonic() + START_TIMEOUT_S
        last = "nothing yet"
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AlertmanagerError(f"{BINARY} ended at start with exit status {self.process.returncode}")
            try:
                with urllib.request.urlopen(f"http://{self.address}/-/ready", timeout=5) as r:
                    if r.status == 200:
                        return
            except (urllib.error.URLError, OSError) as e:
                last = str(e)
            time.sleep(POLL_S)
        raise AlertmanagerError(f"{BINARY} not ready within {START_TIMEOUT_S} s ({last})")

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
        print(f"--- the last {len(tail)} lines of {BINARY}'s output:", file=sys.stderr)
        sys.stderr.writelines(tail)
        print("---", file=sys.stderr)
