"""The whole way of an alarm on loopback, for the chain's test and the benchmark: a room of
built exporters under Wine on the simulated board (one process and one port each), Debian's
Prometheus scraping them as one job with a copy of the shipped rules, Debian's Alertmanager
with a copy of the shipped configuration, and the test's receivers (receivers.py) in
place of the operators. The last exporter of the room starts later than the others, with
a drill that stops its CPU fan for a while.

    with AlarmChain(loader, exe, out_dir, room=10, fan_stop_s=20, factor=20) as chain:
        stopped_at = chain.start_drilled()   # the moment its fan stops
        chain.receivers.wait_for(...)

Everything is started and stopped by the chain, by process id: the exporters with Ctrl+C,
the servers with SIGTERM; all on 127.0.0.1, each server with its own folder."""

import os
import socket
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tests", "exporter"))
sys.path.insert(0, os.path.join(REPO, "tests", "support", "python"))

from alertmanager_server import AlertmanagerServer  # noqa: E402
from exporter_tool import ToolRun  # noqa: E402
from prometheus_server import PrometheusServer, count_is  # noqa: E402
from receivers import Receivers  # noqa: E402
from test_copies import alertmanager_copy, rules_copy  # noqa: E402
from vantoro_test import free_port  # noqa: E402

SHIPPED_RULES = os.path.join(REPO, "package", "vantoro-alerts.yml")
SHIPPED_ALERTMANAGER = os.path.join(REPO, "package", "alertmanager.yml")
ALARM = "VantoroFanStopped"  # the alarm the drill sets off; its times are the ones shortened
LISTEN_TIMEOUT_S = 180  # from the start of a room of 10 to their first accepted connections
READY_TIMEOUT_S = 120  # from Prometheus's start to a room of 10 scraped whole
ROOM_OF = 10  # the room those two times are for; a larger one gets proportionally longer
POLL_S = 0.2


def wait_listening(runs, timeout):
    """Waits until every run accepts a connection on its port; raises naming the first
    that ended or never listened."""
    deadline = time.monotonic() + timeout
    waiting = list(runs)
    while waiting:
        run = waiting[0]
        if not run.running():
            out, err = run.output()
            raise AssertionError(
                "%s ended with %s before it listened: %r %r" % (run.name, run.process.returncode, out, err)
            )
        try:
            socket.create_connection(("127.0.0.1", run.port), timeout=2).close()
            waiting.pop(0)
            continue
        except OSError as e:
            last = str(e)
        if time.monotonic() >= deadline:
            raise AssertionError(
                "%d exporters did not listen within %d s, %s first (last connect: %s)"
                % (len(waiting), timeout, run.name, last)
            )
        time.sleep(POLL_S)


class AlarmChain:
    def __init__(self, loader, exe, out_dir, room, fan_stop_s, factor):
        self.loader, self.exe, self.out_dir = loader, exe, out_dir
        self.ports = [free_port() for _ in range(room)]
        self.instances = ["127.0.0.1:%d" % p for p in self.ports]
        self.drilled_instance = self.instances[-1]
        self.fan_stop_s = fan_stop_s
        self.factor = factor
        self.runs = []
        self.receivers = self.alertmanager = self.prometheus = None

    def _exporter(self, index, extra):
        run = ToolRun(
            self.loader,
            self.exe,
            ["--serve", self.instances[index], "--simulated"] + extra,
            self.out_dir,
            "exporter-%02d" % index,
        )
        run.port = self.ports[index]
        self.runs.append(run)
        return run

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(*sys.exc_info())
            raise
        return self

    def _start(self):
        self.receivers = Receivers().__enter__()
        config = alertmanager_copy(
            SHIPPED_ALERTMANAGER, self.factor, self.receivers.webhook_url, self.receivers.wechat_api_url
        )
        self.alertmanager = AlertmanagerServer(config).__enter__()
        rules = os.path.abspath(os.path.join(self.out_dir, "vantoro-alerts.test-copy.yml"))  # Prometheus runs elsewhere
        with open(rules, "w", encoding="utf-8") as f:
            f.write(rules_copy(SHIPPED_RULES, [ALARM], self.factor))
        healthy = [self._exporter(i, []) for i in range(len(self.ports) - 1)]
        wait_listening(healthy, self._scaled(LISTEN_TIMEOUT_S))
        self.prometheus = PrometheusServer(
            self.instances, rule_files=[rules], alertmanager=self.alertmanager.address
        ).__enter__()
        self.prometheus.wait_for(
            count_is('up{job="vantoro"} == 1', len(healthy)),
            count_is('node_hwmon_fan_rpm{job="vantoro"} > 0', 2 * len(healthy)),
            timeout=self._scaled(READY_TIMEOUT_S),
        )

    def _scaled(self, seconds):
        return seconds * max(1, len(self.ports) // ROOM_OF)

    def start_drilled(self):
        """Starts the room's last exporter with its fan stopped for fan_stop_s; the moment
        it listens, which follows the drill's start within the program's own start."""
        run = self._exporter(len(self.ports) - 1, ["--drill", "fan-stop:%d" % self.fan_stop_s])
        wait_listening([run], LISTEN_TIMEOUT_S)
        return time.monotonic()

    def __exit__(self, exc_type, exc, tb):
        codes = [(run.name, run.stop()) for run in self.runs]
        self.exit_codes = codes
        for server in (self.prometheus, self.alertmanager, self.receivers):
            if server is not None:
                server.__exit__(exc_type, exc, tb)
        return False


def notifications(requests, instance=None):
    """The webhook sink's notifications (their JSON), for one machine or all."""
    found = [r for r in requests if r.path.endswith("/webhook")]
    return [r for r in found if instance is None or r.body.get("groupLabels", {}).get("instance") == instance]
