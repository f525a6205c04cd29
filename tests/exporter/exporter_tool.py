"""The built sensors tool as an exporter under Wine, for the end-to-end checks: started
with its output in files (never a pipe: Wine's helper processes would hold it open),
waited for until it listens, stopped with Ctrl+C (SIGINT, which Wine turns into the
console's Ctrl+C event), and plain HTTP clients on loopback.

Every wait is for the whole state it checks and says on timeout what it last saw."""
import os
import re
import socket
import subprocess
import time

from vantoro_test import cpu_seconds


class ToolRun:
    """One run of the tool: its process and its output files."""

    def __init__(self, loader, exe, args, out_dir, name):
        self.name = name
        self.out_path = os.path.join(out_dir, name + ".out")
        self.err_path = os.path.join(out_dir, name + ".err")
        with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
            self.process = subprocess.Popen([loader, exe] + args, stdout=out, stderr=err, stdin=subprocess.DEVNULL)

    def output(self):
        with open(self.out_path, "rb") as f:
            out = f.read().decode("gbk", "replace").replace("\r\n", "\n")
        with open(self.err_path, "rb") as f:
            err = f.read().decode("gbk", "replace").replace("\r\n", "\n")
        return out, err

    def running(self):
        return self.process.poll() is None

    def wait(self, seconds):
        """The exit code, or None when it still runs after the wait."""
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None

    def memory_kib(self):
        """The process's resident memory (VmRSS), in KiB."""
        with open("/proc/%d/status" % self.process.pid) as f:
            return int(re.search(r"^VmRSS:\s+(\d+)", f.read(), re.M).group(1))

    def cpu_seconds(self):
        """User and system CPU time the process used so far."""
        return cpu_seconds(self.process.pid)

    def stop(self, seconds=60):
        """Ctrl+C, then the exit code (None when it did not end within the wait)."""
        if self.running():
            self.process.send_signal(2)
        code = self.wait(seconds)
        if code is None:
            self.process.kill()
            self.process.wait()
        return code


def start_exporter(loader, exe, out_dir, name, args, port, seconds=180):
    """Starts `--serve` and waits until it accepts a connection. Raises with the tool's
    output if it ended first or never listened."""
    run = ToolRun(loader, exe, args, out_dir, name)
    deadline = time.monotonic() + seconds
    last = "nothing yet"
    while time.monotonic() < deadline:
        if not run.running():
            out, err = run.output()
            raise AssertionError(
                "%s ended with %s before it listened: %r %r" % (name, run.process.returncode, out, err)
            )
        try:
            socket.create_connection(("127.0.0.1", port), timeout=2).close()
            return run
        except OSError as e:
            last = str(e)
        time.sleep(0.2)
    run.stop()
    raise AssertionError("%s did not listen on %d within %d s; last connect: %s" % (name, port, seconds, last))


class Response:
    def __init__(self, status, head, body):
        self.status = status
        self.head = head
        self.body = body

    def field(self, name):
        match = re.search(r"^%s: *(.*)$" % re.escape(name), self.head, re.M | re.I)
        return match.group(1).strip() if match else None

    def __repr__(self):
        return "Response(%s, %r, %r)" % (self.status, self.head[:200], self.body[:200])


class Client:
    """One connection, blocking, with a timeout on every wait."""

    def __init__(self, port, timeout=30, source=None):
        """source: the loopback address the connection comes from (any when None)."""
        self.sock = socket.create_connection(
            ("127.0.0.1", port), timeout=timeout, source_address=(source, 0) if source else None
        )
        self.buffer = b""

    def send(self, data):
        self.sock.sendall(data if isinstance(data, bytes) else data.encode("latin-1"))

    def _fill(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            raise EOFError("the server closed the connection")
        self.buffer += chunk

    def receive(self, head_request=False):
        while b"\r\n\r\n" not in self.buffer:
            self._fill()
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        head = head.decode("latin-1")
        status = int(head.split(" ", 2)[1])
        match = re.search(r"^Content-Length: *(\d+)", head, re.M | re.I)
        length = 0 if head_request or not match else int(match.group(1))
        while len(self.buffer) < length:
            self._fill()
        body, self.buffer = self.buffer[:length], self.buffer[length:]
        return Response(status, head, body.decode("utf-8"))

    def closed_by_server(self):
        """True when the server ends the connection (end of stream or reset) before the
        timeout, with nothing more sent."""
        try:
            while True:
                chunk = self.sock.recv(65536)
                if not chunk:
                    return True
                self.buffer += chunk
        except ConnectionResetError:
            return True
        except socket.timeout:
            return False

    def close(self):
        self.sock.close()


def request(port, path, method="GET", extra=""):
    """One request on a connection of its own."""
    c = Client(port)
    try:
        c.send("%s %s HTTP/1.1\r\nHost: 127.0.0.1\r\n%s\r\n" % (method, path, extra))
        return c.receive(head_request=(method == "HEAD"))
    finally:
        c.close()


SENSORS = {
    ("node_hwmon_temp_celsius", "temp1"): "CPU",
    ("node_hwmon_temp_celsius", "temp2"): "System",
    ("node_hwmon_in_volts", "in0"): "CPU core",
    ("node_hwmon_in_volts", "in1"): "Memory",
    ("node_hwmon_in_volts", "in2"): "Chipset",
    ("node_hwmon_in_volts", "in3"): "+12V",
    ("node_hwmon_fan_rpm", "fan1"): "CPU fan",
    ("node_hwmon_fan_rpm", "fan2"): "System fan",
}

SAMPLE = re.compile(r"^([a-zA-Z_:][a-zA-Z0-9_:]*)(\{[^}]*\})? (\S+)$")


def samples(page):
    """{(name, frozenset(labels)): value} of a text-format page; raises on a line that is
    neither a comment nor a sample of the format."""
    found = {}
    for line in page.split("\n"):
        if not line or line.startswith("#"):
            continue
        match = SAMPLE.match(line)
        if not match:
            raise AssertionError("not a sample line: %r" % line)
        labels = frozenset(re.findall(r'(\w+)="([^"]*)"', match.group(2) or ""))
        found[(match.group(1), labels)] = float(match.group(3))
    return found


def sensor_values(page):
    """{sensor: value} of the readings' series of a page (not the labels, nor the bands)."""
    values = {}
    for (name, labels), value in samples(page).items():
        sensor = dict(labels).get("sensor")
        if (name, sensor) in SENSORS:
            values[sensor] = value
    return values


# What the simulated board gives at its defaults (see sim/): ranges for what drifts.
SIMULATED = {
    "temp1": (35, 60),
    "temp2": (25, 45),
    "in0": (1.29, 1.31),
    "in1": (2.59, 2.61),
    "in2": (1.237, 1.237),  # the voltage device's default chipset setting
    "in3": (11.7, 12.3),
    "fan1": (3050, 3350),
    "fan2": (1950, 2250),
}


def problems_of_scrape(response):
    """What is wrong with a /metrics response of the simulated board; empty when right."""
    problems = []
    if response.status != 200:
        return ["status %s, expected 200: %r" % (response.status, response)]
    if response.field("Content-Type") != "text/plain; version=0.0.4; charset=utf-8":
        problems.append("content type %r" % response.field("Content-Type"))
    if not response.body.endswith("\n"):
        problems.append("the page does not end with a line break")
    try:
        values = sensor_values(response.body)
    except AssertionError as e:
        return problems + [str(e)]
    for sensor, (low, high) in SIMULATED.items():
        if not (sensor in values and low <= values[sensor] <= high):
            problems.append("%s = %s, expected %s..%s" % (sensor, values.get(sensor), low, high))
    if "\nvantoro_reading_ok 1\n" not in response.body:
        problems.append("vantoro_reading_ok is not 1")
    return problems
