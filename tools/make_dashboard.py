#!/usr/bin/env python3
"""Writes the Grafana dashboard for a room of boards, package/vantoro-dashboard.json, with
its colours taken from the alert rules beside it, package/vantoro-alerts.yml: the rules are
the one place a threshold is written, and this script turns each rule that compares a
sensor with a number into the colour steps of the cells and plots that show that sensor.

    make_dashboard.py [--check]     (--check: exit 1 when the file differs from what it would write)

Run it again after changing a rule. tests/dashboard/check_dashboard.py checks the result
against the rules by its own reading of them. Needs python3-yaml.
"""
import json
import os
import re
import sys

import yaml

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RULES = os.path.join(ROOT, "package", "vantoro-alerts.yml")
DASHBOARD = os.path.join(ROOT, "package", "vantoro-dashboard.json")

# A value just above a bound: the rules keep a bound itself inside its band, and Grafana
# colours a value from the step whose value it reaches.
ABOVE = 1e-6
OK, BAD = "green", "red"
GRID_WIDTH = 24  # Grafana's grid: 24 columns
SELECT = 'job=~"$job",instance=~"$instance"'
UNAME = f"node_uname_info{{{SELECT}}}"

# One comparison of a sensor series with a number in a rule: node_hwmon_in_volts{...,sensor="in3"} < 11.40
COMPARISON = re.compile(r"(node_hwmon_\w+|vantoro_\w+|up)\{([^}]*)\}\s*(<|>|==)\s*([0-9.]+)")


def sensor_of(selector):
    found = re.search(r'sensor="(\w+)"', selector)
    return found.group(1) if found else None


def thresholds_from_rules(path=RULES):
    """{(metric, sensor or None): colour steps} of every rule comparing a series with a number."""
    with open(path, encoding="utf-8") as f:
        rules = [r for group in yaml.safe_load(f)["groups"] for r in group["rules"] if "alert" in r]
    bounds = {}
    for rule in rules:
        for metric, selector, op, number in COMPARISON.findall(rule["expr"]):
            bounds.setdefault((metric, sensor_of(selector)), []).append((op, float(number)))
    steps = {}
    for key, found in bounds.items():
        low = [n for op, n in found if op == "<"]
        high = [n for op, n in found if op == ">"]
        zero = [n for op, n in found if op == "=="]
        if zero:  # the value at this number is the fault (a fan at rest, a reading failed)
            steps[key] = [{"color": BAD, "value": None}, {"color": OK, "value": zero[0] + ABOVE}]
            continue
        s = [{"color": BAD if low else OK, "value": None}]
        if low:
            s.append({"color": OK, "value": max(low)})
        if high:
            s.append({"color": BAD, "value": round(min(high) + ABOVE, 9)})
        steps[key] = s
    return steps


def by_machine(expr):
    """A sensor's value per machine, with the machine's name beside its address."""
    return f"max by (instance, nodename) ({expr} * on(instance, job) group_left(nodename) {UNAME})"


# The room overview's columns: title, query, the rule's series it is coloured by, decimals.
COLUMNS = [
    ("CPU温度(摄氏度)", f'node_hwmon_temp_celsius{{{SELECT},sensor="temp1"}}', ("node_hwmon_temp_celsius", "temp1"), 0),
    ("系统温度(摄氏度)", f'node_hwmon_temp_celsius{{{SELECT},sensor="temp2"}}', ("node_hwmon_temp_celsius", "temp2"), 0),
    ("CPU风扇(转/分钟)", f'node_hwmon_fan_rpm{{{SELECT},sensor="fan1"}}', ("node_hwmon_fan_rpm", None), 0),
    ("系统风扇(转/分钟)", f'node_hwmon_fan_rpm{{{SELECT},sensor="fan2"}}', ("node_hwmon_fan_rpm", None), 0),
    ("CPU电压(伏)", f'node_hwmon_in_volts{{{SELECT},sensor="in0"}}', ("node_hwmon_in_volts", "in0"), 3),
    ("内存电压(伏)", f'node_hwmon_in_volts{{{SELECT},sensor="in1"}}', ("node_hwmon_in_volts", "in1"), 3),
    ("芯片组电压(伏)", f'node_hwmon_in_volts{{{SELECT},sensor="in2"}}', ("node_hwmon_in_volts", "in2"), 3),
    ("+12伏电压(伏)", f'node_hwmon_in_volts{{{SELECT},sensor="in3"}}', ("node_hwmon_in_volts", "in3"), 2),
    ("读数正常(1=是)", f"vantoro_reading_ok{{{SELECT}}}", ("vantoro_reading_ok", None), 0),
]
FIRING = f'sum by (instance) (ALERTS{{{SELECT},alertstate="firing"}}) or sum by (instance) (0 * up{{{SELECT}}})'


def datasource():
    return {"type": "prometheus", "uid": "${datasource}"}


def target(ref, expr, legend="", instant=False):
    t = {"datasource": datasource(), "refId": ref, "expr": expr, "legendFormat": legend, "range": not instant}
    if instant:
        t.update({"instant": True, "format": "table"})
    return t


def thresholds(steps):
    return {"mode": "absolute", "steps": steps or [{"color": OK, "value": None}]}


def room_table(steps, y):
    refs = [chr(ord("A") + i) for i in range(len(COLUMNS) + 1)]
    targets = [target(ref, by_machine(q), instant=True) for ref, (_, q, _, _) in zip(refs, COLUMNS)]
    targets.append(
        target(
            refs[-1],
            f"max by (instance, nodename) (({FIRING}) * on(instance) group_left(nodename) {UNAME})",
            instant=True,
        )
    )
    overrides = []
    for ref, (title, _, rule, decimals) in zip(refs, COLUMNS):
        overrides.append(column(f"Value #{ref}", title, steps.get(rule), decimals))
    overrides.append(
        column(f"Value #{refs[-1]}", "正在报警", [{"color": OK, "value": None}, {"color": BAD, "value": 1}], 0)
    )
    overrides.append(
        {"matcher": {"id": "byName", "options": "nodename"}, "properties": [{"id": "displayName", "value": "机器"}]}
    )
    overrides.append(
        {"matcher": {"id": "byName", "options": "instance"}, "properties": [{"id": "displayName", "value": "地址"}]}
    )
    return {
        "type": "table",
        "title": "机房总览：每台机器一行",
        "description": "每格按报警规则(vantoro-alerts.yml)的阈值着色：绿色正常，红色越限。读数正常为 0 表示另一个程序占用了总线；正在报警是此刻触发的报警数。",
        "datasource": datasource(),
        "gridPos": {"x": 0, "y": y, "w": GRID_WIDTH, "h": 9},
        "targets": targets,
        "transformations": [
            {"id": "merge", "options": {}},
            {"id": "organize", "options": {"excludeByName": {"Time": True}}},
        ],
        "fieldConfig": {"defaults": {"custom": {"align": "center"}}, "overrides": overrides},
        "options": {"showHeader": True},
    }


def column(name, title, steps, decimals):
    return {
        "matcher": {"id": "byName", "options": name},
        "properties": [
            {"id": "displayName", "value": title},
            {"id": "decimals", "value": decimals},
            {"id": "thresholds", "value": thresholds(steps)},
            {"id": "custom.cellOptions", "value": {"type": "color-background"}},
        ],
    }


def timeseries(title, description, exprs, unit, steps, grid, band=False):
    return {
        "type": "timeseries",
        "title": title,
        "description": description,
        "datasource": datasource(),
        "gridPos": grid,
        "targets": [target(chr(ord("A") + i), e, legend) for i, (e, legend) in enumerate(exprs)],
        "fieldConfig": {
            "defaults": {
                "unit": unit,
                "thresholds": thresholds(steps),
                "custom": {"thresholdsStyle": {"mode": "line+area" if band else "line"} if steps else {"mode": "off"}},
            },
            "overrides": [],
        },
        "options": {"legend": {"displayMode": "table", "placement": "bottom", "calcs": ["lastNotNull", "min", "max"]}},
    }


def stat(title, description, expr, steps, grid):
    return {
        "type": "stat",
        "title": title,
        "description": description,
        "datasource": datasource(),
        "gridPos": grid,
        "targets": [target("A", expr, instant=True)],
        "fieldConfig": {"defaults": {"thresholds": thresholds(steps), "decimals": 0}, "overrides": []},
        "options": {"colorMode": "background", "reduceOptions": {"calcs": ["lastNotNull"]}},
    }


def labelled(expr):
    """A sensor's series with its label (CPU fan, +12V) and its machine's name."""
    return (
        f"{expr} * on(instance, job, chip, sensor) group_left(label) node_hwmon_sensor_label{{{SELECT}}}"
        f" * on(instance, job) group_left(nodename) {UNAME}"
    )


def dashboard(steps):
    half = GRID_WIDTH // 2
    none_is_good = [{"color": OK, "value": None}, {"color": BAD, "value": 1}]
    panels = [
        stat(
            "风扇停转的机器",
            "此刻至少有一个风扇读数为 0 转的机器数。",
            f"count(count by (instance) (node_hwmon_fan_rpm{{{SELECT}}} == 0)) or vector(0)",
            none_is_good,
            {"x": 0, "y": 0, "w": 6, "h": 4},
        ),
        stat(
            "没有应答的机器",
            "Prometheus 此刻抓取不到的机器数(up = 0)。",
            f"count(up{{{SELECT}}} == 0) or vector(0)",
            none_is_good,
            {"x": 6, "y": 0, "w": 6, "h": 4},
        ),
        stat(
            "读数失败的机器",
            "导出程序有应答、但这次没有取到读数的机器数。",
            f"count(vantoro_reading_ok{{{SELECT}}} == 0) or vector(0)",
            none_is_good,
            {"x": 12, "y": 0, "w": 6, "h": 4},
        ),
        stat(
            "正在报警",
            "此刻触发的报警数(需要 Prometheus 载入 vantoro-alerts.yml)。",
            f'count(ALERTS{{{SELECT},alertstate="firing"}}) or vector(0)',
            none_is_good,
            {"x": 18, "y": 0, "w": 6, "h": 4},
        ),
        room_table(steps, 4),
        timeseries(
            "CPU温度(摄氏度)",
            "每台机器的 CPU 温度；红线是报警阈值。",
            [
                (
                    f'node_hwmon_temp_celsius{{{SELECT},sensor="temp1"}}'
                    f" * on(instance, job) group_left(nodename) {UNAME}",
                    "{{nodename}} {{instance}}",
                )
            ],
            "celsius",
            steps.get(("node_hwmon_temp_celsius", "temp1")),
            {"x": 0, "y": 13, "w": half, "h": 8},
        ),
        timeseries(
            "风扇转速(转/分钟)",
            "每台机器的两个风扇；0 表示停转。",
            [(labelled(f"node_hwmon_fan_rpm{{{SELECT}}}"), "{{nodename}} {{label}}")],
            "rpm",
            steps.get(("node_hwmon_fan_rpm", None)),
            {"x": half, "y": 13, "w": half, "h": 8},
        ),
        timeseries(
            "+12伏电压(伏)",
            "+12 V 电源的读数，以及导出程序公布的允许范围(ATX ±5 %)：报警规则拿读数与这两条线比较。",
            [
                (labelled(f'node_hwmon_in_volts{{{SELECT},sensor="in3"}}'), "{{nodename}} {{label}}"),
                (f'max(node_hwmon_in_min_volts{{{SELECT},sensor="in3"}})', "下限"),
                (f'min(node_hwmon_in_max_volts{{{SELECT},sensor="in3"}})', "上限"),
            ],
            "volt",
            steps.get(("node_hwmon_in_volts", "in3")),
            {"x": 0, "y": 21, "w": half, "h": 8},
            band=True,
        ),
        timeseries(
            "CPU、内存、芯片组电压(伏)",
            "CPU 核心、内存和芯片组电压的读数(芯片组电压是生效的设定，不是测量值)。",
            [(labelled(f'node_hwmon_in_volts{{{SELECT},sensor=~"in0|in1|in2"}}'), "{{nodename}} {{label}}")],
            "volt",
            None,
            {"x": half, "y": 21, "w": half, "h": 8},
        ),
        timeseries(
            "内存与芯片组电压设定(比默认提高的伏数)",
            "寄存器 0x12 中生效的内存(in1)与芯片组(in2)电压设定：0 为默认，0.03、0.06、0.09 为提高的伏数。" "内存设定一变，内存电压的漂移报警就不会响。",
            [
                (
                    f"vantoro_voltage_setting_raise_volts{{{SELECT}}}"
                    f" * on(instance, job) group_left(nodename) {UNAME}",
                    "{{nodename}} {{sensor}}",
                )
            ],
            "volt",
            None,
            {"x": 0, "y": 29, "w": GRID_WIDTH, "h": 6},
        ),
    ]
    for i, panel in enumerate(panels, start=1):
        panel["id"] = i
    return {
        "__inputs": [
            {
                "name": "DS_PROMETHEUS",
                "label": "Prometheus",
                "description": "",
                "type": "datasource",
                "pluginId": "prometheus",
                "pluginName": "Prometheus",
            }
        ],
        "__requires": [
            {"type": "grafana", "id": "grafana", "name": "Grafana", "version": "9.0.0"},
            {"type": "datasource", "id": "prometheus", "name": "Prometheus", "version": "1.0.0"},
            {"type": "panel", "id": "table", "name": "Table", "version": ""},
            {"type": "panel", "id": "timeseries", "name": "Time series", "version": ""},
            {"type": "panel", "id": "stat", "name": "Stat", "version": ""},
            {"type": "panel", "id": "text", "name": "Text", "version": ""},
        ],
        "title": "Vantoro 机房传感器",
        "uid": "vantoro-room",
        "description": "ZR-410/ZR-420 主板的温度、风扇与电压(VantoroSensors --serve)",
        "tags": ["vantoro", "hardware"],
        "editable": True,
        "schemaVersion": 36,
        "version": 1,
        "refresh": "30s",
        "time": {"from": "now-6h", "to": "now"},
        "timezone": "browser",
        "annotations": {"list": []},
        "templating": {
            "list": [
                {
                    "name": "datasource",
                    "label": "数据源",
                    "type": "datasource",
                    "query": "prometheus",
                    "current": {"text": "${DS_PROMETHEUS}", "value": "${DS_PROMETHEUS}"},
                    "hide": 0,
                },
                variable("job", "任务(job)", "label_values(vantoro_build_info, job)"),
                variable("instance", "机器", 'label_values(vantoro_build_info{job=~"$job"}, instance)'),
            ]
        },
        "panels": panels,
    }


def variable(name, label, query):
    return {
        "name": name,
        "label": label,
        "type": "query",
        "datasource": datasource(),
        "query": {"query": query, "refId": f"{name}-variable"},
        "definition": query,
        "refresh": 2,
        "multi": True,
        "includeAll": True,
        "allValue": ".+",
        "current": {"selected": True, "text": ["All"], "value": ["$__all"]},
        "sort": 1,
        "hide": 0,
    }


def text():
    return json.dumps(dashboard(thresholds_from_rules()), ensure_ascii=False, indent=2) + "\n"


def main(argv):
    wanted = text()
    if "--check" in argv:
        with open(DASHBOARD, encoding="utf-8") as f:
            same = f.read() == wanted
        verdict = "matches the rules" if same else "differs from what the rules give: run tools/make_dashboard.py"
        print(f"{DASHBOARD}: {verdict}")
        return 0 if same else 1
    with open(DASHBOARD, "w", encoding="utf-8") as f:
        f.write(wanted)
    print(DASHBOARD)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
