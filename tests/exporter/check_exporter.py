#!/usr/bin/env python3
"""The built exporter under Wine, as an operator meets it:
    check_exporter.py LOADER EXE OUT_DIR

- its start-up errors: a port another program listens on, an address that is not the
  machine's, a refused driver, a bad option: each one line on standard error and a code of
  its own, and nothing served;
- its pages on the simulated board: /metrics as Prometheus's text format (checked by
  promtool too), /readings.json as the tool's JSON with the same reading, /, HEAD;
- clients outside --allow closed unread; Ctrl+C ending the run with its connections closed;
- listening on every interface without --allow: one warning line at the start; an absolute
  request target served by its path, a Host that is no host answered 400.
Every failed check says what it expected and what it got."""
import json
import os
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sensors"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "python"))

from reading_keys import READING_KEYS  # noqa: E402
from vantoro_test import Checks, free_port  # noqa: E402
from exporter_tool import (  # noqa: E402
    SENSORS,
    Client,
    ToolRun,
    problems_of_scrape,
    request,
    samples,
    sensor_values,
    start_exporter,
)

loader, exe, out_dir = sys.argv[1:4]
os.makedirs(out_dir, exist_ok=True)
check = Checks()


# ---------------------------------------------------------------- start-up errors
taken = socket.socket()
taken.bind(("127.0.0.1", 0))
taken.listen(1)
taken_port = taken.getsockname()[1]
port = free_port()
for name, args, code, words in [
    ("port_taken", ["--serve", "127.0.0.1:%d" % taken_port, "--simulated"], 69, "another program already listens"),
    ("address_not_local", ["--serve", "192.0.2.1:%d" % port, "--simulated"], 68, "not one of this machine's"),
    ("driver_refused", ["--serve", "127.0.0.1:%d" % port], 2, "port access refused"),
    ("bad_address", ["--serve", "localhost:%d" % port], 64, "--serve takes [ADDRESS:]PORT"),
    ("bad_allow", ["--serve", str(port), "--allow", "10.0.0.0/33"], 64, "--allow takes CIDR"),
    (
        "allow_host_bits",
        ["--serve", str(port), "--allow", "10.0.0.5/8"],
        64,
        "10.0.0.5/8 has host bits set: the network is 10.0.0.0/8",
    ),
    ("serve_with_count", ["--serve", str(port), "--count", "1"], 64, "--count goes with the readings"),
]:
    run = ToolRun(loader, exe, args, out_dir, name)
    rc = run.wait(180)
    out, err = run.output()
    check(name, rc == code, "exit code %d" % code, (rc, err))
    check(name, out == "", "nothing on standard output", out)
    first = err.split("\n")[0]
    check(name, words in first, "standard error's first line to say %r" % words, err)
    if code != 64:
        check(name, err.count("\n") == 1, "one line on standard error", err)
taken.close()

# ---------------------------------------------------------------- the pages
port = free_port()
tool = start_exporter(loader, exe, out_dir, "serving", ["--serve", "127.0.0.1:%d" % port, "--simulated"], port)
try:
    out, _ = tool.output()
    check("start", "http://127.0.0.1:%d/metrics" % port in out, "the address said on standard output", out)

    metrics = request(port, "/metrics")
    check("metrics", not problems_of_scrape(metrics), "the simulated board's page", problems_of_scrape(metrics))
    page = metrics.body
    found = samples(page)
    for (family, sensor), label in SENSORS.items():
        key = ("node_hwmon_sensor_label", frozenset({("chip", "isa_0295"), ("sensor", sensor), ("label", label)}))
        check("metrics", found.get(key) == 1, "%s's label series %r" % (sensor, label), sorted(found)[:3])
        key = (family, frozenset({("chip", "isa_0295"), ("sensor", sensor)}))
        check("metrics", key in found, "%s{chip=isa_0295,sensor=%s}" % (family, sensor), None)
    for name in sorted({name for name, _ in found}):
        family = name
        check(
            "metrics", "# HELP %s " % family in page and "# TYPE %s " % family in page, "HELP and TYPE of " + name, page
        )
    check("metrics", found.get(("vantoro_simulated", frozenset())) == 1, "vantoro_simulated 1", page)
    # The rail's ATX band, and the settings in force at the simulated board's defaults.
    for name, sensor, value in [
        ("node_hwmon_in_min_volts", "in3", 11.4),
        ("node_hwmon_in_max_volts", "in3", 12.6),
        ("vantoro_voltage_setting_raise_volts", "in1", 0),
        ("vantoro_voltage_setting_raise_volts", "in2", 0),
    ]:
        key = (name, frozenset({("chip", "isa_0295"), ("sensor", sensor)}))
        check("metrics", found.get(key) == value, '%s{sensor="%s"} %s' % (name, sensor, value), found.get(key))
    check(
        "metrics",
        "," not in "".join(line.rsplit(" ", 1)[-1] for line in page.split("\n") if line and line[0] != "#"),
        "no comma in any value",
        page,
    )
    with open(os.path.join(out_dir, "metrics.txt"), "w") as f:
        f.write(page)
    promtool = subprocess.run(["promtool", "check", "metrics"], input=page.encode(), capture_output=True)
    check(
        "promtool",
        promtool.returncode == 0 and not (promtool.stdout + promtool.stderr).strip(),
        "promtool check metrics to find nothing to say",
        (promtool.returncode, promtool.stdout, promtool.stderr),
    )

    # Both pages of one pipelined pair come from one reading and agree exactly. The pair
    # comes 600 ms after the last request, so that its first page begins a reading and the
    # second is asked within the same 500 ms; on a machine stalled past that, once more.
    pairs = [
        ("cpu_temp_c", "temp1", 0),
        ("system_temp_c", "temp2", 0),
        ("cpu_volts", "in0", 2),
        ("memory_volts", "in1", 2),
        ("chipset_volts", "in2", 2),
        ("rail_12v_volts", "in3", 2),
        ("cpu_fan_rpm", "fan1", 0),
        ("system_fan_rpm", "fan2", 0),
    ]
    for attempt in range(3):
        time.sleep(0.6)
        c = Client(port)
        c.send("GET /metrics HTTP/1.1\r\nHost: a\r\n\r\nGET /readings.json HTTP/1.1\r\nHost: a\r\n\r\n")
        pair_metrics, pair_json = c.receive(), c.receive()
        c.close()
        reading = json.loads(pair_json.body)
        by_sensor = sensor_values(pair_metrics.body)
        differing = [
            (key, reading[key], by_sensor.get(sensor))
            for key, sensor, digits in pairs
            if round(by_sensor.get(sensor, -1), digits) != reading[key]
        ]
        age = samples(pair_metrics.body).get(("vantoro_reading_age_seconds", frozenset()))
        print("pair %d: reading age %s s at /metrics; values that differ: %s" % (attempt + 1, age, differing))
        if not differing:
            break
    check("json", pair_json.field("Content-Type") == "application/json", "application/json", pair_json.head)
    check("json", list(reading) == READING_KEYS, "the tool's JSON keys", list(reading))
    check("same reading", not differing, "/metrics and /readings.json of one pair to agree exactly", differing)

    landing = request(port, "/")
    check(
        "landing",
        landing.status == 200 and 'href="/metrics"' in landing.body and 'href="/readings.json"' in landing.body,
        "a page linking both",
        landing,
    )
    head = request(port, "/metrics", "HEAD")
    check(
        "head",
        head.status == 200 and head.body == "" and int(head.field("Content-Length")) > 1000,
        "the fields and a length, no body",
        head,
    )

    idle = Client(port, timeout=60)
    check("stop", tool.stop() == 0, "Ctrl+C to end the run with exit code 0", tool.output())
    check("stop", idle.closed_by_server(), "an open connection closed at the stop", idle.buffer)
finally:
    tool.stop()

# ---------------------------------------------------------------- allowed networks
port = free_port()
tool = start_exporter(
    loader, exe, out_dir, "allow", ["--serve", str(port), "--allow", "10.0.0.0/8", "--simulated"], port
)
try:
    c = Client(port, timeout=20)
    try:
        c.send("GET /metrics HTTP/1.1\r\nHost: a\r\n\r\n")
    except OSError:
        pass
    check("allow", c.closed_by_server() and c.buffer == b"", "a client outside 10.0.0.0/8 closed, unanswered", c.buffer)
finally:
    tool.stop()

# ---------------------------------------------------------------- every interface, every client
# One warning line at the start; asked over loopback only, and stopped at once.
port = free_port()
tool = start_exporter(loader, exe, out_dir, "every_interface", ["--serve", "0.0.0.0:%d" % port, "--simulated"], port)
try:
    absolute = request(port, "http://127.0.0.1:%d/metrics" % port)
    check("absolute target", not problems_of_scrape(absolute), "the page of the target's path", absolute)
    c = Client(port)
    c.send("GET /metrics HTTP/1.1\r\nHost: a/b\r\n\r\n")
    check("bad Host", c.receive().status == 400, "a Host that is no host: 400", c.buffer)
    c.close()
finally:
    code = tool.stop()
_, err = tool.output()
warning = (
    "VantoroSensors: warning: --serve 0.0.0.0:%d listens on every interface and serves any client that reaches it; "
    "limit it with --allow CIDR[,CIDR...], e.g. --allow 192.168.1.0/24\n" % port
)
check("every interface", err == warning, "one warning line on standard error", err)
check("every interface", code == 0, "Ctrl+C to end the run with exit code 0", code)

sys.exit(check.finish("the exporter runs as expected"))
