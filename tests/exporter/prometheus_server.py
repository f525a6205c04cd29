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
import time
import urllib.error
import urllib.parse
import urllib.request
from dataclasses import dataclass
from typing import Callable

from server_process import HTTP_TIMEOUT_S, POLL_S, ServerProcess

JOB = "vantoro"
SCRAPE_INTERVAL = "1s"
SCRAPE_TIMEOUT = "800ms"  # below the interval, as Prometheus requires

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


class PrometheusServer(ServerProcess):
    """Debian's prometheus on 127.0.0.1, scraping `target` (host:port, or a list) as job
    "vantoro"; `rule_files` (paths) evaluated, their alarms sent to `alertmanager` (host:port)."""

    def __init__(self, target, binary="prometheus", metrics_path="/metrics", rule_files=(), alertmanager=None):
        super().__init__(binary, "prometheus", PrometheusError)  # its folder: prometheus.yml, the log, tsdb/
        self.scraped = [target] if isinstance(target, str) else list(target)
        self.metrics_path = metrics_path
        self.rule_files = list(rule_files)
        self.alertmanager = alertmanager

    def arguments(self):
        config = os.path.join(self.folder, "prometheus.yml")
        with open(config, "w", encoding="utf-8") as f:
            json.dump(self._config(), f, indent=2)  # JSON is YAML
        return [
            f"--config.file={config}",
            "--web.listen-address=127.0.0.1:0",
            f"--storage.tsdb.path={os.path.join(self.folder, 'tsdb')}",
            "--no-storage.tsdb.use-lockfile",
        ]

    def find_address(self):
        """The port the kernel chose, as the server logs it."""
        if self.address is None:
            found = LISTENING.search(self.log())
            return found.group(1) if found else None
        return self.address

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
