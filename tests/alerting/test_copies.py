"""The test's own copies of the shipped alert rules and Alertmanager configuration, made
from the shipped files (never written by hand a second time): every time shortened by one
factor, so a chain that takes minutes in a room takes seconds here, and the receivers
pointed at the test's own (receivers.py). JSON is YAML, so the copies are written as JSON."""

import json
import re

import yaml

UNITS_MS = {"ms": 1, "s": 1000, "m": 60000, "h": 3600000, "d": 86400000}
DURATION = re.compile(r"(\d+)(ms|s|m|h|d)")


def duration_ms(text):
    """A Prometheus duration ("1m", "1h30m", "500ms") in milliseconds."""
    parts = DURATION.findall(text)
    if "".join(n + u for n, u in parts) != text:
        raise ValueError(f"not a duration: {text!r}")
    return sum(int(n) * UNITS_MS[u] for n, u in parts)


def shortened(text, factor):
    """The duration divided by factor, in whole milliseconds (at least 1)."""
    return "%dms" % max(1, duration_ms(text) // factor)


def rules_copy(shipped_path, alerts, factor):
    """The rule file with the `for` and `keep_firing_for` of the named alerts shortened.
    The other rules keep their shipped times."""
    with open(shipped_path, encoding="utf-8") as f:
        rules = yaml.safe_load(f)
    found = set()
    for group in rules["groups"]:
        for rule in group["rules"]:
            if rule.get("alert") in alerts:
                found.add(rule["alert"])
                for key in ("for", "keep_firing_for"):
                    if key in rule:
                        rule[key] = shortened(rule[key], factor)
    missing = set(alerts) - found
    if missing:
        raise ValueError(f"{shipped_path} has no alert {', '.join(sorted(missing))}")
    return json.dumps(rules, ensure_ascii=False, indent=1)


def _shorten_route(route, factor):
    for key in ("group_wait", "group_interval", "repeat_interval"):
        if key in route:
            route[key] = shortened(route[key], factor)
    for child in route.get("routes", []):
        _shorten_route(child, factor)


def alertmanager_copy(shipped_path, factor, webhook_url, wechat_api_url):
    """The shipped configuration with its route's times shortened, and every receiver
    telling the test's webhook sink and its stand-in of WeChat Work's API (the e-mail
    configurations left out: there is no mail server on loopback)."""
    with open(shipped_path, encoding="utf-8") as f:
        config = yaml.safe_load(f)
    _shorten_route(config["route"], factor)
    config["global"]["wechat_api_url"] = wechat_api_url
    config["global"]["wechat_api_corp_id"] = "vantoro-test-corp"
    config["global"]["wechat_api_secret"] = "vantoro-test-secret"
    for receiver in config["receivers"]:
        receiver.pop("email_configs", None)
        receiver["webhook_configs"] = [dict(c, url=webhook_url) for c in receiver["webhook_configs"]]
        receiver["wechat_configs"] = [dict(c, agent_id="1000002") for c in receiver["wechat_configs"]]
    return json.dumps(config, ensure_ascii=False, indent=1)
