#!/usr/bin/env python3
"""The Alertmanager configuration users get, checked with Alertmanager's own tool, amtool
(Debian's prometheus-alertmanager, 0.25):
    check_alertmanager.py ALERTMANAGER_YML

- it loads (amtool check-config), and so does it with the opening hours switched on as
  its comments say (the commented lines without their "#");
- a stopped fan (critical) goes to the receiver that tells the operator at once, a
  sagging rail (warning) to the one that waits for the next group (amtool config routes
  test);
- the WeChat Work message renders in Chinese (amtool template render) for a machine with
  a stopped fan and a rail that is back in its band.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

import yaml

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "python"))
from vantoro_test import Checks  # noqa: E402

config_path = sys.argv[1]
check = Checks()


def amtool(*args):
    """Exit status and standard output; standard error is printed (amtool warns there)."""
    run = subprocess.run(["amtool", *args], capture_output=True, text=True, encoding="utf-8")
    sys.stderr.write(run.stderr)
    return run.returncode, run.stdout


def with_opening_hours(text):
    """The configuration with its commented opening hours switched on."""
    text = text.replace("# active_time_intervals:", "active_time_intervals:")
    return re.sub(
        r"^# (time_intervals:\r?\n(?:#   .*\r?\n)+)",
        lambda m: re.sub(r"^# ?", "", "# " + m.group(1), flags=re.M),
        text,
        flags=re.M,
    )


with open(config_path, encoding="utf-8", newline="") as f:
    text = f.read()

code, out = amtool("check-config", config_path)
check("loads", code == 0, "amtool check-config succeeds", out)

with tempfile.TemporaryDirectory() as folder:
    nights = os.path.join(folder, "alertmanager.yml")
    switched = with_opening_hours(text)
    with open(nights, "w", encoding="utf-8", newline="") as f:
        f.write(switched)
    code, out = amtool("check-config", nights)
    check(
        "opening hours",
        code == 0 and "time_intervals:" in switched and "\nactive_time_intervals" not in text,
        "loads with the opening hours switched on",
        out,
    )
    config = yaml.safe_load(switched)
    hours = config["time_intervals"][0]["time_intervals"][0]
    check("opening hours", hours["location"] == "Asia/Shanghai", "in China's time", hours)

    routes = [
        ("critical", ["alertname=VantoroFanStopped", "severity=critical"], "operators-critical"),
        ("warning", ["alertname=Vantoro12VRailOutOfBand", "severity=warning"], "operators-warning"),
    ]
    for name, labels, receiver in routes:
        code, out = amtool(
            "config", "routes", "test", "--config.file=" + config_path, "instance=pc-07:10410", "job=vantoro", *labels
        )
        check("route " + name, code == 0 and out.strip() == receiver, "to %s" % receiver, out)

    message = config["receivers"][0]["wechat_configs"][0]["message"]
    data = {
        "receiver": "operators-critical",
        "status": "firing",
        "alerts": [
            {
                "status": "firing",
                "labels": {"alertname": "VantoroFanStopped", "instance": "pc-07:10410", "sensor": "fan1"},
                "annotations": {
                    "summary": "pc-07:10410：CPU风扇停转（0 转/分钟）",
                    "description": "pc-07:10410 的CPU风扇转速为 0 转/分钟，已停转超过 1 分钟。",
                },
                "startsAt": "2026-12-18T02:00:00Z",
                "endsAt": "0001-01-01T00:00:00Z",
            },
            {
                "status": "resolved",
                "labels": {"alertname": "Vantoro12VRailOutOfBand", "instance": "pc-07:10410", "sensor": "in3"},
                "annotations": {"summary": "pc-07:10410：+12伏电压 10.98 V，超出 ATX 允许范围", "description": "…"},
                "startsAt": "2026-12-18T01:00:00Z",
                "endsAt": "2026-12-18T01:30:00Z",
            },
        ],
        "groupLabels": {"instance": "pc-07:10410"},
        "commonLabels": {"instance": "pc-07:10410"},
        "commonAnnotations": {},
        "externalURL": "http://127.0.0.1:9093",
    }
    data_path = os.path.join(folder, "data.json")
    with open(data_path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False)
    none_path = os.path.join(folder, "none.tmpl")  # amtool wants a template file; the message is inline
    open(none_path, "w").close()
    code, out = amtool(
        "template",
        "render",
        "--template.glob=" + none_path,
        "--template.text=" + message,
        "--template.data=" + data_path,
    )
    print(out)
    expected = [
        "【Vantoro 告警】pc-07:10410",
        "● pc-07:10410：CPU风扇停转（0 转/分钟）",
        "pc-07:10410 的CPU风扇转速为 0 转/分钟，已停转超过 1 分钟。",
        "开始时间：",
        "【Vantoro 已恢复】pc-07:10410",
        "○ pc-07:10410：+12伏电压 10.98 V，超出 ATX 允许范围",
        "恢复时间：",
    ]
    lines = [line for line in out.splitlines() if line.strip()]
    found = [any(line.startswith(e) for line in lines) for e in expected]
    check("WeChat message", code == 0 and all(found), "renders in Chinese: %s" % " / ".join(expected), out)

sys.exit(check.finish("the Alertmanager configuration checks out"))
