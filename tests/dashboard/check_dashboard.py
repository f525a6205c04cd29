#!/usr/bin/env python3
"""The room's Grafana dashboard as shipped (package/vantoro-dashboard.json), without Grafana:
    check_dashboard.py

- it is valid JSON that imports cleanly: an input for the Prometheus data source and a
  data source variable; the job and machine variables offer several values, all by default;
- every panel has a place on the grid (inside its 24 columns, overlapping none), and every
  panel but the one marked as a place kept for later has a data source and a query;
- each coloured cell and plot has the thresholds of the alert rule on its series, read here
  from package/vantoro-alerts.yml on their own (a band's bounds, a limit, a value that is
  the fault), so a rule changed without the dashboard made again fails here;
- the file is what tools/make_dashboard.py makes from the rules as they are.
Standard library and python3-yaml."""
import json
import os
import re
import subprocess
import sys

import yaml

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "support", "python"))
from vantoro_test import Checks  # noqa: E402

RULES = os.path.join(ROOT, "package", "vantoro-alerts.yml")
DASHBOARD = os.path.join(ROOT, "package", "vantoro-dashboard.json")
GRID_COLUMNS = 24
NEAR = 1e-4  # how close a colour step lies to a bound: just above it, for a bound kept inside
KEPT_FOR_LATER = "待补"  # the title of the one panel that is a place kept for series to come

check = Checks()


def rule_limits():
    """{(series, sensor or None): {"low": x, "high": y, "fault": z}} from the rules' comparisons."""
    with open(RULES, encoding="utf-8") as f:
        groups = yaml.safe_load(f)["groups"]
    limits = {}
    for rule in (r for g in groups for r in g["rules"] if "alert" in r):
        for name, labels, op, number in re.findall(r"([a-z_]+)\{([^}]*)\}\s*(<|>|==)\s*([\d.]+)", rule["expr"]):
            sensor = re.search(r'sensor="([^"]+)"', labels)
            kind = {"<": "low", ">": "high", "==": "fault"}[op]
            limits.setdefault((name, sensor.group(1) if sensor else None), {})[kind] = float(number)
    return limits


def limits_of_steps(steps):
    """What a panel's colour steps say: where green begins and where red begins again."""
    colours = [s["color"] for s in steps]
    values = [s["value"] for s in steps]
    if colours == ["green"]:
        return {}
    if colours == ["red", "green"]:
        return {"green from": values[1]}
    if colours == ["green", "red"]:
        return {"red from": values[1]}
    if colours == ["red", "green", "red"]:
        return {"green from": values[1], "red from": values[2]}
    return {"steps not understood": steps}


def agrees(said, rule):
    """A low bound is where green begins; a high bound and a value that is the fault lie
    just below where the colour changes (the bound itself is inside)."""
    wanted = {}
    if "low" in rule:
        wanted["green from"] = (rule["low"], rule["low"])
    if "fault" in rule:
        wanted["green from"] = (rule["fault"], rule["fault"] + NEAR)
    if "high" in rule:
        wanted["red from"] = (rule["high"], rule["high"] + NEAR)
    if set(said) != set(wanted):
        return False
    return all(low <= said[k] <= high and (low == high or said[k] > low) for k, (low, high) in wanted.items())


def series_of(expr):
    """The sensor series a query shows (the first node_hwmon_ or vantoro_ selector in it)."""
    found = re.search(r"(node_hwmon_[a-z_]+|vantoro_[a-z_]+)\{([^}]*)\}", expr)
    if not found:
        return None
    sensor = re.search(r'sensor="([^"]+)"', found.group(2))
    return found.group(1), sensor.group(1) if sensor else None


def rule_for(series, limits):
    """The rule's limits for a series: the sensor's own, else the series' rule for every sensor."""
    if series is None:
        return None
    return limits.get(series) or limits.get((series[0], None))


with open(DASHBOARD, encoding="utf-8") as f:
    dashboard = json.load(f)
check(
    "import", any(i.get("pluginId") == "prometheus" for i in dashboard.get("__inputs", [])), "a Prometheus input", None
)
variables = {v["name"]: v for v in dashboard["templating"]["list"]}
check("variables", variables.get("datasource", {}).get("type") == "datasource", "a data source variable", variables)
for name in ("job", "instance"):
    v = variables.get(name, {})
    check(
        "variables",
        v.get("multi") and v.get("includeAll") and v.get("current", {}).get("value") == ["$__all"],
        f"${name}: several values, all by default",
        v,
    )

cells = set()
for panel in dashboard["panels"]:
    title, grid = panel.get("title"), panel.get("gridPos", {})
    placed = all(isinstance(grid.get(k), int) for k in "xywh") and grid["x"] + grid["w"] <= GRID_COLUMNS
    check("grid", placed and grid["w"] > 0 and grid["h"] > 0, f"{title}: a place on the grid", grid)
    taken = {
        (grid.get("x", 0) + dx, grid.get("y", 0) + dy)
        for dx in range(grid.get("w", 0))
        for dy in range(grid.get("h", 0))
    }
    check("grid", not (taken & cells), f"{title}: overlaps no other panel", grid)
    cells |= taken
    if panel["type"] == "text":
        check("queries", KEPT_FOR_LATER in title, f"{title}: the only kind without a query is the place kept", title)
        continue
    check("queries", panel.get("datasource", {}).get("uid") == "${datasource}", f"{title}: the data source", panel)
    exprs = [t.get("expr", "") for t in panel.get("targets", [])]
    check("queries", exprs and all(exprs), f"{title}: a query in every target", exprs)

limits = rule_limits()
coloured = 0
for panel in dashboard["panels"]:
    targets = {t["refId"]: t["expr"] for t in panel.get("targets", [])}
    shown = []  # (what, series, steps)
    if panel["type"] == "table":
        for o in panel["fieldConfig"]["overrides"]:
            props = {p["id"]: p["value"] for p in o["properties"]}
            ref = o["matcher"]["options"].replace("Value #", "")
            if "thresholds" in props and ref in targets:
                shown.append((props["displayName"], series_of(targets[ref]), props["thresholds"]["steps"]))
    elif panel["type"] == "timeseries":
        shown.append((panel["title"], series_of(targets["A"]), panel["fieldConfig"]["defaults"]["thresholds"]["steps"]))
    for what, series, steps in shown:
        if series is None:
            continue  # not a sensor's value: the count of alarms firing
        rule = rule_for(series, limits)
        said = limits_of_steps(steps)
        if rule is None:
            check("thresholds", not said, f"{what}: no rule on {series}, no colour", steps)
            continue
        coloured += 1
        check("thresholds", agrees(said, rule), f"{what}: the rule's {rule} on {series}", said)
print(f"{coloured} cells and plots coloured by a rule, {len(limits)} rules with a threshold")
check("thresholds", coloured > 0, "the rules colour the dashboard", coloured)

made = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "make_dashboard.py"), "--check"], text=True)
check("generated", made.returncode == 0, "the dashboard is what tools/make_dashboard.py makes from the rules", None)

sys.exit(check.finish("the dashboard imports, places and queries every panel, and agrees with the rules"))
