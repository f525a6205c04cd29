#!/usr/bin/env python3
"""A room of three simulated boards, each the release tool under Wine on a loopback port of
its own, scraped by one real Prometheus as job "vantoro":
    check_room.py LOADER EXE OUT_DIR

- Grafana dashboard 1860 ("Node Exporter Full"), which Linux machines are watched with,
  finds the boards: its variables list the job and the machines, and its hardware
  temperature panel (and the same query on the fans) gives each board's two sensors with
  the chip's name. Its queries are written below as the dashboard publishes them;
- every query of the room's dashboard (package/vantoro-dashboard.json), with its variables
  filled in as Grafana fills them (all machines, then one), gives data;
- after about a minute of readings, the board's own page in headless Chromium shows the
  reading, the lowest, highest and mean, and three plots with points in them; a screenshot
  goes to OUT_DIR/board-page.png.
Each wait is for the whole state it checks and says on timeout what it saw last."""
import json
import os
import re
import socket
import sys
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "exporter"))
sys.path.insert(0, os.path.join(ROOT, "tests", "support", "python"))
from board_page import Page, dump_dom, screenshot  # noqa: E402
from exporter_tool import start_exporter  # noqa: E402
from prometheus_server import count_is  # noqa: E402
from room_prometheus import RoomPrometheus  # noqa: E402
from vantoro_test import Checks, free_port  # noqa: E402

BOARDS = 3
SCRAPED_TIMEOUT_S = 180  # from Prometheus's start until every board has been scraped
PAGE_AFTER_S = 60  # the board's page is looked at once its exporter has run this long
HISTORY_PERIOD_S = 5  # the exporter's kHistorySampleMs
RANGE_S = 120  # the time series panels' range in the check
CHIP_NAME = "ZR-410/ZR-420 hardware monitor at ISA port 0x295"

# Dashboard 1860 as published (rfmoz/grafana-dashboards, prometheus/node-exporter-full.json):
# its variables' queries and its "Hardware temperature monitor" panel's query. That version
# has no fan panel; the fans are asked for in the temperature panel's form.
NODE_FULL_JOB = "label_values(node_uname_info, job)"
NODE_FULL_NODE = 'label_values(node_uname_info{job="$job"}, instance)'
NODE_FULL_TEMPERATURE = (
    'node_hwmon_temp_celsius{instance="$node",job="$job"} * on(chip) group_left(chip_name) '
    'node_hwmon_chip_names{instance="$node",job="$job"}'
)
NODE_FULL_FANS = NODE_FULL_TEMPERATURE.replace("node_hwmon_temp_celsius", "node_hwmon_fan_rpm")

loader, exe, out_dir = sys.argv[1:4]
check = Checks()
began = time.monotonic()


def elapsed():
    return time.monotonic() - began


def label_values(prometheus, query, **variables):
    """A Grafana label_values(selector, label) variable query, run against Prometheus."""
    for name, value in variables.items():
        query = query.replace("$" + name, value)
    selector, label = re.fullmatch(r"label_values\((.*), *(\w+)\)", query).groups()
    return prometheus.label_values(selector, label)


def regex_value(value):
    """A variable's value in a regex matcher, escaped as Grafana escapes it for Prometheus."""
    return re.sub(r"([\\^$.|?*+()\[\]{}])", r"\\\\\1", value)


def filled(expr, job, instance):
    return expr.replace("$job", job).replace("$instance", instance)


def check_node_full(prometheus, instances):
    jobs = label_values(prometheus, NODE_FULL_JOB)
    check("1860 job", "vantoro" in jobs, "the job vantoro among the jobs", jobs)
    nodes = label_values(prometheus, NODE_FULL_NODE, job="vantoro")
    check("1860 host", nodes == sorted(instances), "each board's instance under the job", nodes)
    names = label_values(prometheus, 'label_values(node_uname_info{job="$job"}, nodename)', job="vantoro")
    host = socket.gethostname().split(".")[0].lower()
    check("1860 nodename", [n.lower() for n in names] == [host], f"the machine's name ({host})", names)
    for title, query in (("temperatures", NODE_FULL_TEMPERATURE), ("fans", NODE_FULL_FANS)):
        samples = prometheus.query(query.replace("$job", "vantoro").replace("$node", instances[0]))
        sensors = sorted(s.labels.get("sensor") for s in samples)
        check(f"1860 {title}", len(samples) == 2, f"two series for {instances[0]}: {sensors}", samples)
        check(
            f"1860 {title}",
            all(s.labels.get("chip_name") == CHIP_NAME for s in samples),
            "each with the chip's name",
            [s.labels for s in samples],
        )


def check_dashboard(prometheus, instances):
    with open(os.path.join(ROOT, "package", "vantoro-dashboard.json"), encoding="utf-8") as f:
        dashboard = json.load(f)
    variables = {v["name"]: v for v in dashboard["templating"]["list"]}
    jobs = label_values(prometheus, variables["job"]["query"]["query"])
    check("variables", jobs == ["vantoro"], "$job lists the job", jobs)
    every = variables["instance"]["allValue"]
    machines = label_values(prometheus, variables["instance"]["query"]["query"], job=every)
    check("variables", machines == sorted(instances), "$instance lists the three boards", machines)
    choices = {"all": (every, every, BOARDS), "one": ("vantoro", regex_value(instances[1]), 1)}
    for panel in dashboard["panels"]:
        for choice, (job, instance, machines) in choices.items():
            for target in panel.get("targets", []):
                expr = filled(target["expr"], job, instance)
                what = f"{panel['title']} [{target['refId']}], {choice} machines"
                if target.get("instant"):
                    samples = prometheus.query(expr)
                    rows = machines if panel["type"] == "table" else 1
                    check("panels", len(samples) == rows, f"{what}: {rows} rows", samples)
                    if panel["type"] == "stat":
                        check("panels", [s.value for s in samples] == [0], f"{what}: 0 on healthy boards", samples)
                else:
                    series = prometheus.query_range(expr, RANGE_S)
                    check("panels", series and all(v for _, v in series), f"{what}: series over the range", series)


def check_board_page(port, out_dir):
    url = f"http://127.0.0.1:{port}/"
    with urllib.request.urlopen(url + "history.json", timeout=30) as r:
        kept = len(json.load(r)["samples"])
    wanted = int(PAGE_AFTER_S / HISTORY_PERIOD_S) - 2  # allowing for the start and the first beat
    check("history", kept >= wanted, f"at least {wanted} readings kept after {PAGE_AFTER_S} s", kept)
    started = time.monotonic()
    page = Page(dump_dom(url))
    print(f"the page loaded and dumped by Chromium in {time.monotonic() - started:.1f} s")
    check("page", len(page.rows) == 8, "the eight sensors' rows", list(page.rows))
    check("page", page.labels[:2] == ["CPU温度(摄氏度)", "系统温度(摄氏度)"], "the dialog's labels, in UTF-8", page.labels)
    for sensor, cells in page.rows.items():
        numbers = all(re.fullmatch(r"-?\d+(\.\d+)?", c) for c in cells)
        check("page", len(cells) == 4 and numbers, f"{sensor}: now, lowest, highest, mean", cells)
        if len(cells) == 4 and numbers:
            now, low, high, mean = (float(c) for c in cells)
            check(
                "page", low <= mean <= high and low <= now <= high, f"{sensor}: lowest <= mean, now <= highest", cells
            )
    for plot in ("plot-temperatures", "plot-fans", "plot-voltages"):
        lines = page.plots.get(plot, [])
        check("page", lines and min(lines) >= wanted, f"{plot}: a line per sensor with the readings kept", lines)
    check("page", page.refresh is not None and page.refresh.isdigit(), "it reloads itself", page.refresh)
    check("page", "/metrics" in page.links, "a link to /metrics", page.links)
    shot = os.path.join(out_dir, "board-page.png")
    check("screenshot", screenshot(url, shot), f"a screenshot in {shot}", None)


ports = []
while len(ports) < BOARDS:
    port = free_port()
    ports += [port] if port not in ports else []
tools = []
try:
    for i, port in enumerate(ports):
        tools.append(
            start_exporter(loader, exe, out_dir, f"board{i}", ["--serve", f"127.0.0.1:{port}", "--simulated"], port)
        )
    first_start = time.monotonic()
    print(f"three boards listening after {elapsed():.1f} s")
    instances = [f"127.0.0.1:{p}" for p in ports]
    with RoomPrometheus(instances) as prometheus:
        prometheus.wait_for(
            count_is('up{job="vantoro"} == 1', BOARDS),
            count_is('node_uname_info{job="vantoro"}', BOARDS),
            count_is('node_hwmon_chip_names{job="vantoro"}', BOARDS),
            count_is('node_hwmon_fan_rpm{job="vantoro"} > 0', 2 * BOARDS),
            timeout=SCRAPED_TIMEOUT_S,
        )
        print(f"every board scraped after {elapsed():.1f} s")
        check_node_full(prometheus, instances)
        check_dashboard(prometheus, instances)
        print(f"the dashboards' queries checked after {elapsed():.1f} s")
    time.sleep(max(0.0, PAGE_AFTER_S - (time.monotonic() - first_start)))
    check_board_page(ports[0], out_dir)
    print(f"the board's page checked after {elapsed():.1f} s")
finally:
    for tool in tools:
        code = tool.stop()
        check("stop", code == 0, f"{tool.name}: Ctrl+C ends it with exit code 0", (code, tool.output()))

sys.exit(
    check.finish(
        "the room's boards are found by dashboard 1860, fill every panel of the room's dashboard, "
        "and show their own page"
    )
)
