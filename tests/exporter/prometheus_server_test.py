"""The Prometheus harness (prometheus_server.py) against the golden page (metrics-page.txt)
served on loopback by Python's own HTTP server: Prometheus scrapes it, up is 1, and every
series arrives with its labels and value; promtool has nothing to say of the page; and
a target that does not answer ends the wait with what the server last saw, its process
ended and its folder gone.

    python3 tests/exporter/prometheus_server_test.py
"""

import contextlib
import io
import re
import socket
import subprocess
import threading
import unittest
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

from prometheus_server import PrometheusError, PrometheusServer, count_is, value_is

PAGE = Path(__file__).with_name("metrics-page.txt")
CONTENT_TYPE = "text/plain; version=0.0.4; charset=utf-8"  # the text format's media type
SAMPLE_LINE = re.compile(r"^([a-zA-Z_:][a-zA-Z0-9_:]*)(?:\{(.*)\})? (\S+)$")
LABEL_PAIR = re.compile(r'([a-zA-Z_][a-zA-Z0-9_]*)="([^"]*)"')
HWMON_SERIES = 19  # temp1, temp2, in0..in3, fan1, fan2, a label series for each, in3's band, the chip's name


def page_series(text):
    """The page's series: {frozenset of (label, value) with __name__: value}."""
    series = {}
    for line in text.splitlines():
        if not line or line.startswith("#"):
            continue
        name, labels, value = SAMPLE_LINE.match(line).groups()
        key = frozenset([("__name__", name), *LABEL_PAIR.findall(labels or "")])
        series[key] = float(value)
    return series


@contextlib.contextmanager
def serve_page(body):
    """Serves `body` at /metrics on a free loopback port; yields the target, host:port."""

    class Handler(BaseHTTPRequestHandler):
        def do_GET(self):
            if self.path != "/metrics":
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Type", CONTENT_TYPE)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"127.0.0.1:{server.server_address[1]}"
    finally:
        server.shutdown()
        server.server_close()
        thread.join()


def closed_port():
    """A loopback port that nothing listens on (taken from the kernel, then let go)."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return f"127.0.0.1:{s.getsockname()[1]}"


class CannedPageTest(unittest.TestCase):
    def test_promtool_has_nothing_to_say_of_the_page(self):
        result = subprocess.run(["promtool", "check", "metrics"], input=PAGE.read_bytes(), capture_output=True)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, b""))

    def test_prometheus_scrapes_every_series_with_its_labels_and_value(self):
        expected = page_series(PAGE.read_text(encoding="utf-8"))
        with serve_page(PAGE.read_bytes()) as target, PrometheusServer(target) as prometheus:
            ours = f'{{job="vantoro",instance="{target}",__name__=~"node_.*|vantoro_.*"}}'
            seen = prometheus.wait_for(
                value_is(f'up{{job="vantoro",instance="{target}"}}', 1),
                count_is('{job="vantoro",__name__=~"node_hwmon_.*"}', HWMON_SERIES),
                count_is(ours, len(expected)),
            )
        got = {}
        for sample in seen[ours]:
            labels = dict(sample.labels)
            self.assertEqual((labels.pop("job"), labels.pop("instance")), ("vantoro", target))
            got[frozenset(labels.items())] = sample.value
        self.assertEqual(got, expected)


class SilentTargetTest(unittest.TestCase):
    def test_timeout_says_what_it_last_saw_and_the_server_is_gone(self):
        target = closed_port()
        stderr = io.StringIO()
        with self.assertRaises(PrometheusError) as raised, contextlib.redirect_stderr(stderr):
            with PrometheusServer(target) as prometheus:
                folder, process = prometheus.folder, prometheus.process
                prometheus.wait_for(value_is('up{job="vantoro"}', 0))  # scraped, and found down
                prometheus.wait_for(value_is('up{job="vantoro"}', 1), timeout=1)
        message = str(raised.exception)
        self.assertIn('NOT up{job="vantoro"}: expected one series of value 1, last saw 1 series [up{', message)
        self.assertIn(f'instance="{target}",job="vantoro"}} 0]', message)
        self.assertRegex(message, r"'health': 'down', 'lastError': '[^']*connection refused")
        self.assertIn("Server is ready to receive web requests", stderr.getvalue())
        self.assertIsNotNone(process.poll())
        self.assertFalse(Path(folder).exists())


if __name__ == "__main__":
    unittest.main(verbosity=2)
