#!/usr/bin/env python3
"""The alarm's way in a room of 100 boards (tools/bench.sh): the release exporter under
Wine on the simulated board, 100 processes each on its own loopback port, scraped every
second by Debian's Prometheus as one job with a copy of the shipped rules, and Debian's
Alertmanager with a copy of the shipped configuration (both with the times of the
stopped-fan alarm shortened twentyfold, as in the chain's test, tests/alerting), a webhook
sink standing for the operators. The room's last board starts with a stopped fan.
    alert_room_bench.py LOADER EXE OUT_DIR
prints a table: the scrape durations across the room (each exporter's median and 99th
percentile over a minute, then their median and 99th percentile over the room), the time
from the fan's stop to the sink's message and from its turning again to the all-clear,
and the resident memory of one exporter. Nothing is asserted.
    BENCH_ROOM_EXPORTERS  the room's size (default 100)"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "alerting"))
from alarm_chain import AlarmChain, notifications  # noqa: E402

ROOM = int(os.environ.get("BENCH_ROOM_EXPORTERS", "100"))
FAN_STOP_S = 30
FACTOR = 20
WINDOW = "1m"  # of scrapes the durations are taken over
MESSAGE_TIMEOUT_S = 300

loader, exe, out_dir = sys.argv[1:4]
os.makedirs(out_dir, exist_ok=True)


def row(figure, value):
    print("| %s | %s |" % (figure, value))


def first(chain, machine, status, timeout):
    seen = chain.receivers.wait_for(
        "a %s notification for %s" % (status, machine),
        lambda r: any(n.body["status"] == status for n in notifications(r, machine)),
        timeout,
    )
    return [n for n in notifications(seen, machine) if n.body["status"] == status][0]


def seconds(chain, query):
    samples = chain.prometheus.query(query)
    return "%.1f ms" % (samples[0].value * 1000) if samples else "none"


with AlarmChain(loader, exe, out_dir, ROOM, FAN_STOP_S, FACTOR) as chain:
    time.sleep(60)  # a minute of scrapes of the whole healthy room
    per = 'quantile_over_time(%s, scrape_duration_seconds{job="vantoro"}[' + WINDOW + "])"
    p50 = seconds(chain, "quantile(0.5, %s)" % (per % "0.5"))
    p99 = seconds(chain, "quantile(0.99, %s)" % (per % "0.99"))
    memory = chain.runs[0].memory_kib()
    stopped_at = chain.start_drilled()
    firing = first(chain, chain.drilled_instance, "firing", MESSAGE_TIMEOUT_S)
    resolved = first(chain, chain.drilled_instance, "resolved", FAN_STOP_S + MESSAGE_TIMEOUT_S)
    others = [
        n
        for n in notifications(chain.receivers.seen())
        if n not in notifications(chain.receivers.seen(), chain.drilled_instance)
    ]

print("| the alarm's way in a room of %d exporters (Wine, loopback, 1 s scrapes) | |" % ROOM)
print("|---|---|")
row("scrape duration, median over the room of each exporter's median over %s" % WINDOW, p50)
row("scrape duration, 99th percentile over the room of each exporter's 99th percentile", p99)
row("fan stopped to the sink's message (rule 'for' 3 s, group_wait 0.5 s)", "%.1f s" % (firing.at - stopped_at))
row(
    "fan turning again to the all-clear (keep_firing_for 6 s, group_interval 3 s)",
    "%.1f s" % (resolved.at - stopped_at - FAN_STOP_S),
)
row("notifications for the %d healthy machines" % (ROOM - 1), len(others))
row("resident memory of one exporter (VmRSS)", "%d KiB" % memory)
