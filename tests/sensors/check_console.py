#!/usr/bin/env python3
"""Checks the runs of tests/sensors/run_console.sh: check_console.py OUT_DIR.

Every failed check says what it expected and what the run gave."""
import json
import os
import re
import sys
from pathlib import Path

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "python"))
from vantoro_test import Checks  # noqa: E402
from reading_keys import READING_KEYS as KEYS  # noqa: E402

out = Path(sys.argv[1])
check = Checks()

TIME = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$")
# What the simulated board gives at its defaults (see sim/): ranges for what drifts.
PLAUSIBLE = {
    "cpu_temp_c": (35, 60),
    "system_temp_c": (25, 45),
    "cpu_volts": (1.30, 1.30),
    "memory_volts": (2.60, 2.60),
    "chipset_volts": (1.24, 1.24),
    "rail_12v_volts": (11.7, 12.3),
    "cpu_fan_rpm": (3050, 3350),
    "system_fan_rpm": (1950, 2250),
}


def run(name):
    rc = int((out / f"{name}.rc").read_text().strip())
    stdout = (out / f"{name}.out").read_bytes().decode("gbk").replace("\r\n", "\n")
    stderr = (out / f"{name}.err").read_bytes().decode("gbk", "replace").replace("\r\n", "\n")
    return rc, stdout, stderr


def plausible(name, values):
    for key, (low, high) in PLAUSIBLE.items():
        v = values.get(key)
        check(name, isinstance(v, (int, float)) and low <= v <= high, f"{key} within {low}..{high}", v)


# JSON: three objects, one per line, every key in order, on the simulated board.
rc, stdout, stderr = run("json")
check("json", rc == 0, "exit code 0", (rc, stderr))
lines = stdout.splitlines()
if check("json", len(lines) == 3, "3 lines", stdout):
    for i, line in enumerate(lines):
        try:
            obj = json.loads(line)
        except ValueError as e:
            check("json", False, f"line {i} to be JSON ({e})", line)
            continue
        check("json", list(obj) == KEYS, f"line {i} keys {KEYS}", list(obj))
        check("json", TIME.match(str(obj.get("time"))), f"line {i} time in ISO 8601 UTC", obj.get("time"))
        check("json", obj.get("simulated") is True, f'line {i} "simulated": true', obj.get("simulated"))
        for key in ("cpu_temp_c", "system_temp_c", "cpu_fan_rpm", "system_fan_rpm"):
            check("json", type(obj.get(key)) is int, f"line {i} {key} an integer", obj.get(key))
        plausible(f"json line {i}", obj)
    times = [json.loads(line)["time"] for line in lines if line.startswith("{")]
    check("json", times == sorted(times), "times in order", times)
check("json", stderr == "", "nothing on standard error", stderr)

# CSV: the header line, then two rows of the same names.
rc, stdout, stderr = run("csv")
check("csv", rc == 0, "exit code 0", (rc, stderr))
rows = stdout.splitlines()
if check("csv", len(rows) == 3, "header and 2 rows", stdout):
    check("csv", rows[0] == ",".join(KEYS), "the header " + ",".join(KEYS), rows[0])
    for row in rows[1:]:
        fields = row.split(",")
        if check("csv", len(fields) == len(KEYS), f"{len(KEYS)} fields", row):
            check("csv", TIME.match(fields[0]) and fields[1] == "true", "time, then simulated true", row)
            plausible("csv row", {k: float(v) for k, v in zip(KEYS[2:], fields[2:])})

# Text: the dialog's labels with units, marked as the simulated board.
rc, stdout, stderr = run("text")
check("text", rc == 0, "exit code 0", (rc, stderr))
first = stdout.splitlines()[0] if stdout else ""
check("text", TIME.match(first.split("  ")[0]) and "模拟主板" in first, "time and the simulated mark first", first)
for label, unit in [
    ("CPU温度(摄氏度)", "°C"),
    ("系统温度(摄氏度)", "°C"),
    ("CPU电压(伏)", "V"),
    ("内存电压(伏)", "V"),
    ("芯片组电压(伏)", "V"),
    ("+12伏电压(伏)", "V"),
    ("CPU风扇转速(转/分钟)", "rpm"),
    ("系统风扇转速(转/分钟)", "rpm"),
]:
    check(
        "text",
        re.search(re.escape(label) + r" +[\d.]+ " + re.escape(unit) + "\n", stdout),
        f"a line '{label} <number> {unit}'",
        stdout,
    )

# --help: the usage on standard output.
rc, stdout, stderr = run("help")
check("help", rc == 0 and stdout.startswith("Usage: VantoroSensors"), "exit code 0 and the usage", (rc, stdout))

# A bad argument: the problem and the usage on standard error, exit code 64.
rc, stdout, stderr = run("bad_arguments")
check("bad_arguments", rc == 64, "exit code 64", rc)
check("bad_arguments", stdout == "", "nothing on standard output", stdout)
check("bad_arguments", "--count" in stderr and "Usage: VantoroSensors" in stderr, "the problem and the usage", stderr)

# No port-driver library beside the program: one line saying why and where, exit code 2.
rc, stdout, stderr = run("no_driver")
check("no_driver", rc == 2, "exit code 2", rc)
check("no_driver", stdout == "", "nothing on standard output", stdout)
err_lines = stderr.splitlines()
check("no_driver", len(err_lines) == 1 and "port access refused" in stderr, "one line: port access refused", stderr)
check("no_driver", '"Run as administrator"' in stderr, "the hint to run it from an elevated prompt", stderr)
check("no_driver", re.search(r"only in [A-Z]:\\.*sensors$", stderr.strip()), "the program's folder named", stderr)

# The reader closed the pipe after two lines: the run stopped at once, exit code 74.
rc, stdout, stderr = run("closed_pipe")
check("closed_pipe", rc == 74, "exit code 74 (124 is the timeout's)", (rc, stderr))
check("closed_pipe", len(stdout.splitlines()) == 2, "the header and one row", stdout)
check("closed_pipe", "could not be written" in stderr, "the stop said on standard error", stderr)

# Ctrl+C during an endless run: the tool was running when the signal came and ended
# because of it; the reading under way is finished, exit code 0.
rc, stdout, stderr = run("ctrl_c")
signal_report = (out / "ctrl_c.signal").read_text()
check("ctrl_c", "running when signalled: 1" in signal_report, "the tool running when Ctrl+C came", signal_report)
check("ctrl_c", "ended after the signal: 1" in signal_report, "the tool ending after Ctrl+C", signal_report)
check("ctrl_c", rc == 0, "exit code 0", (rc, stderr))
readings = stdout.splitlines()
check("ctrl_c", len(readings) >= 2 and stdout.endswith("\n"), "at least 2 readings, the last one whole", stdout)
for line in readings:
    try:
        check("ctrl_c", json.loads(line).get("simulated") is True, "simulated readings", line)
    except ValueError:
        check("ctrl_c", False, "whole JSON lines", line)

sys.exit(check.finish("console runs as expected"))
