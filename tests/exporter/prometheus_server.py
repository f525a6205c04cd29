"""A real Prometheus server for tests: Debian's prometheus on a loopback port the kernel
chooses, scraping one target (or a list of them) as job "vantoro" every second, in a
temporary folder of its own (configuration, its output, its storage) that goes when it
stops. Given rule files and an Alertmanager's address, it evaluates the rules every
second and sends their alarms there.

    with PrometheusServer("127.0.0.1:10410") as prometheus:
        prometheus.wait_for(value_is('up{job="vantoro"}', 1), count_is('{__name__=~"node_hwmon_.*"}', 16))
        samples = prometheus.query('node_hwmon_in_volts{sensor="in3"}')

wait_for polls the HTTP API until every expectation holds at once and on timeout raises
with what each query last gave and what the server says of its target. The server is
stopped by its process id on leaving the block, also on failure, when the tail of its
output is printed first. Standard library only.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request
from dataclasses import dataclass
from typing import Callable

JOB = "vantoro"
SCRAPE_INTERVAL = "1s"
SCRAPE_TIMEOUT = "800ms"  # below the interval, as Prometheus requires
START_TIMEOUT_S = 30.0  # from the process start to "ready" on the HTTP API
STOP_TIMEOUT_S = 10.0  # from SIGTERM to the process's end, then SIGKILL
POLL_S = 0.2  # between two rounds of queries while waiting
HTTP_TIMEOUT_S = 5.0  # one HTTP request to the server
LOG_TAIL_LINES = 40  # of the server's output, printed on failure

# Prometheus logs the address it took: 'msg="Listening on" address=127.0.0.1:40123'.
LISTENING = re.compile(r'msg="Listening on" address=(127\.0\.0\.1:\d+)')


@dataclass(frozen=True)
class Sample:
    """One series of an instant query: its labels (with __name__) and its value."""

    labels: dict
    value: float


@dataclass(frozen=True)
class Expect:
    """A query, and what its samples must show: `holds` takes the samples, `what` says it."""

    query: str
    what: str
    holds: Callable[[list], bool]


def count_is(query, count):
    """The query gives exactly `count` series."""
    return Expect(query, f"{count} series", lambda samples: len(samples) == count)


def value_is(query, value):
    """The query gives one series, of this value."""
    return Expect(query, f"one series of value {value}", lambda s: len(s) == 1 and s[0].value == value)


class PrometheusError(RuntimeError):
    """The server did not start, did not answer, or did not reach the state asked for."""


class PrometheusServer:
    """Debian's prometheus on 127.0.0.1, scraping `target` (host:port, or a list) as job
    "vantoro"; `rule_files` (paths) evaluated, their alarms sent to `alertmanager` (host:port)."""

    def __init__(self, target, binary="prometheus", metrics_path="/metrics", rule_files=(), alertmanager=None):
        self.scraped = [target] if isinstance(target, str) else list(target)
        self.binary = binary
        self.metrics_path = metrics_path
        self.rule_files = list(rule_files)
        self.alertmanager = alertmanager
        self.folder = None  # the temporary folder: prometheus.yml, prometheus.log, tsdb/
        self.address = None  # host:port of the HTTP API, once started
        self.process = None

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self._print_log_tail()
            self.stop()
            raise
        return self

    def __exit__(self, exc_type, exc, tb):
        if exc_type is not None:
            self._print_log_tail()
        self.stop()
        return False

    @property
    def log_path(self):
        return os.path.join(self.folder, "prometheus.log")

    def start(self):
        self.folder = tempfile.mkdtemp(prefix="vantoro-prometheus-")
        config = os.path.join(self.folder, "prometheus.yml")
        with open(config, "w", encoding="utf-8") as f:
            json.dump(self._config(), f, indent=2)  # JSON is YAML
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(
                [
                    self.binary,
                    f"--config.file={config}",
                    "--web.listen-address=127.0.0.1:0",
                    f"--storage.tsdb.path={os.path.join(self.folder, 'tsdb')}",
                    "--no-storage.tsdb.use-lockfile",
                ],
                stdin=subprocess.DEVNULL,
                stdout=log,
                stderr=subprocess.STDOUT,
                cwd=self.folder,
            )
        self._wait_ready()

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

    def query(self, expr):
        """An instant query's result as a list of Sample (a scalar gives one, without labels)."""
        data = self._api("query", {"query": expr})
        if data["resultType"] in ("scalar", "string"):
            return [Sample({}, float(data["result"][1]))]
        if data["resultType"] != "vector":
            raise PrometheusError(f"{expr}: a {data['resultType']}, not an instant vector")
        return [Sample(dict(item["metric"]), float(item["value"][1])) for item in data["result"]]

    def targets(self):
        """The active targets as the server sees them: labels, health, last error."""
        return [
            {"labels": t["labels"], "health": t["health"], "lastError": t["lastError"]}
            for t in self._api("targets", {"state": "active"})["activeTargets"]
        ]

    def wait_for(self, *expectations, timeout=30.0):
        """Polls until every expectation holds in the same round; returns each query's samples.

        On timeout raises PrometheusError listing each expectation beside what its query last
        gave, and the target's health and last scrape error."""
        deadline = time.monotonic() + timeout
        last = {}
        while True:
            last = {e.query: self._try_query(e.query) for e in expectations}
            if all(isinstance(last[e.query], list) and e.holds(last[e.query]) for e in expectations):
                return last
            if time.monotonic() >= deadline:
                break
            time.sleep(POLL_S)
        lines = [f"Prometheus did not reach the state asked for within {timeout} s:"]
        for e in expectations:
            seen = last[e.query]
            ok = isinstance(seen, list) and e.holds(seen)
            lines.append(f"  {'ok ' if ok else 'NOT'} {e.query}: expected {e.what}, last saw {_describe(seen)}")
        lines.append(f"  targets: {self._try(self.targets)}")
        raise PrometheusError("\n".join(lines))

    def _config(self):
        config = {
            "global": {
                "scrape_interval": SCRAPE_INTERVAL,
                "scrape_timeout": SCRAPE_TIMEOUT,
                "evaluation_interval": SCRAPE_INTERVAL,
            },
            "scrape_configs": [
                {
                    "job_name": JOB,
                    "metrics_path": self.metrics_path,
                    "static_configs": [{"targets": self.scraped}],
                }
            ],
        }
        if self.rule_files:
            config["rule_files"] = self.rule_files
        if self.alertmanager:
            config["alerting"] = {"alertmanagers": [{"static_configs": [{"targets": [self.alertmanager]}]}]}
        return config

    def _wait_ready(self):
        deadline = time.monotonic() + START_TIMEOUT_S
        last = "no address in its output yet"
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise PrometheusError(f"{self.binary} ended at start with exit status {self.process.returncode}")
            if self.address is None:
                with open(self.log_path, encoding="utf-8", errors="replace") as f:
                    found = LISTENING.search(f.read())
                self.address = found.group(1) if found else None
            if self.address is not None:
                try:
                    with urllib.request.urlopen(f"http://{self.address}/-/ready", timeout=HTTP_TIMEOUT_S) as r:
                        if r.status == 200:
                            return
                except (urllib.error.URLError, OSError) as e:
                    last = f"/-/ready: {e}"
            time.sleep(POLL_S)
        raise PrometheusError(f"{self.binary} not ready within {START_TIMEOUT_S} s ({last})")

    def _api(self, endpoint, params):
        url = f"http://{self.address}/api/v1/{endpoint}?{urllib.parse.urlencode(params)}"
        try:
            with urllib.request.urlopen(url, timeout=HTTP_TIMEOUT_S) as r:
                body = json.load(r)
        except urllib.error.HTTPError as e:  # a bad query answers 400 with the reason
            body = json.load(e)
        if body.get("status") != "success":
            raise PrometheusError(f"{endpoint} {params}: {body.get('errorType')}: {body.get('error')}")
        return body["data"]

    def _try_query(self, expr):
        return self._try(lambda: self.query(expr))

    @staticmethod
    def _try(call):
        try:
            return call()
        except (PrometheusError, OSError, ValueError) as e:
            return f"<{e}>"

    def _print_log_tail(self):
        if self.folder is None or not os.path.exists(self.log_path):
            return
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            tail = f.readlines()[-LOG_TAIL_LINES:]
        print(f"--- the last {len(tail)} lines of {self.binary}'s output:", file=sys.stderr)
        sys.stderr.writelines(tail)
        print("---", file=sys.stderr)


def _describe(seen):
    if not isinstance(seen, list):
        return seen
    shown = [f"{_selector(s.labels)} {s.value:g}" for s in seen[:8]]
    more = f" and {len(seen) - 8} more" if len(seen) > 8 else ""
    return f"{len(seen)} series [{', '.join(shown)}{more}]"


def _selector(labels):
    name = labels.get("__name__", "")
    rest = ",".join(f'{k}="{v}"' for k, v in sorted(labels.items()) if k != "__name__")
    return f"{name}{{{rest}}}"
