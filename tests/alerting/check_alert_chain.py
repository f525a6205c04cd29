#!/usr/bin/env python3
"""The alarm's whole way, on loopback: a room of 10 exporters (the release tool under Wine
on the simulated board), Prometheus with a copy of the shipped rules whose fan times are
shortened twentyfold, Alertmanager with a copy of the shipped configuration (the same
factor), a webhook sink and a stand-in of WeChat Work's API:
    check_alert_chain.py LOADER EXE OUT_DIR

The room's last exporter starts with "--drill fan-stop:20". Its stopped fan reaches the
sink once, as VantoroFanStopped for that machine with its Chinese summary; when the fan
turns again one resolved message follows; the nine healthy machines send nothing over
the same time. WeChat Work's stand-in sees the token request with the corporation's id and
secret, then the Chinese message. Prints the time from the fan's stop to the sink's
message, and from its turning again to the resolved message."""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "python"))
from vantoro_test import Checks  # noqa: E402
from alarm_chain import ALARM, AlarmChain, notifications  # noqa: E402

ROOM = 10
FAN_STOP_S = 20  # how long the drilled fan stands still
FACTOR = 20  # the shipped times over the test's: 1 m "for" is 3 s, 2 m "keep_firing_for" 6 s
MESSAGE_TIMEOUT_S = 120  # "never came": far beyond the shortened times
QUIET_S = 10  # after the resolved message: more than three of the critical route's group intervals

loader, exe, out_dir = sys.argv[1:4]
check = Checks()


def is_firing(n):
    return n.body["status"] == "firing"


def is_resolved(n):
    return n.body["status"] == "resolved"


with AlarmChain(loader, exe, out_dir, ROOM, FAN_STOP_S, FACTOR) as chain:
    machine = chain.drilled_instance
    began = time.monotonic()
    stopped_at = chain.start_drilled()
    seen = chain.receivers.wait_for(
        "a firing notification for %s" % machine,
        lambda requests: any(is_firing(n) for n in notifications(requests, machine)),
        MESSAGE_TIMEOUT_S,
    )
    firing = [n for n in notifications(seen, machine) if is_firing(n)][0]
    print("fan stopped -> the sink's message: %.1f s" % (firing.at - stopped_at))
    turned_at = stopped_at + FAN_STOP_S
    seen = chain.receivers.wait_for(
        "a resolved notification for %s" % machine,
        lambda requests: any(is_resolved(n) for n in notifications(requests, machine)),
        FAN_STOP_S + MESSAGE_TIMEOUT_S,
    )
    resolved = [n for n in notifications(seen, machine) if is_resolved(n)][0]
    print("fan turning again -> the resolved message: %.1f s" % (resolved.at - turned_at))
    time.sleep(QUIET_S)
    everything = chain.receivers.seen()
    print("the room was watched for %.0f s" % (time.monotonic() - began))

mine = notifications(everything, machine)
check(
    "once",
    [n.body["status"] for n in mine] == ["firing", "resolved"],
    "one firing, then one resolved notification for %s" % machine,
    [n.body for n in mine],
)
alert = firing.body["alerts"][0] if firing.body["alerts"] else {}
check(
    "the alarm",
    len(firing.body["alerts"]) == 1
    and alert["labels"].get("alertname") == ALARM
    and alert["labels"].get("instance") == machine
    and alert["labels"].get("sensor") == "fan1",
    "%s for %s, sensor fan1" % (ALARM, machine),
    firing.body["alerts"],
)
summary = alert.get("annotations", {}).get("summary", "")
check("Chinese summary", summary == "%s：CPU风扇停转（0 转/分钟）" % machine, "the Chinese summary", summary)
others = [n.body for n in notifications(everything) if n.body.get("groupLabels", {}).get("instance") != machine]
check("healthy room", others == [], "nothing from the %d healthy machines" % (ROOM - 1), others)

tokens = [r for r in everything if r.path.endswith("/cgi-bin/gettoken")]
check(
    "WeChat token",
    len(tokens) >= 1
    and tokens[0].query.get("corpid") == "vantoro-test-corp"
    and tokens[0].query.get("corpsecret") == "vantoro-test-secret",
    "the token request with the corporation's id and secret",
    [r.query for r in tokens],
)
sent = [r for r in everything if r.path.endswith("/cgi-bin/message/send")]
contents = [r.body.get("text", {}).get("content", "") for r in sent]
check(
    "WeChat message",
    len(sent) == 2
    and all(r.query.get("access_token") == "vantoro-test-token" for r in sent)
    and contents[0].startswith("【Vantoro 告警】%s" % machine)
    and summary in contents[0]
    and contents[1].startswith("【Vantoro 已恢复】%s" % machine),
    "the alarm, then the all-clear, in Chinese, with the token",
    [(r.query, r.body) for r in sent],
)
if contents:
    print("WeChat message as sent:\n" + contents[0])
for name, code in chain.exit_codes:
    check("stop", code == 0, "%s ended with exit code 0 on Ctrl+C" % name, code)

sys.exit(check.finish("the alarm went its whole way"))
