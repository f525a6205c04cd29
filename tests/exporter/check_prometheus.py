#!/usr/bin/env python3
"""The real client: Debian's Prometheus server scrapes the built exporter under Wine on
loopback every second, and its HTTP API must show the board:
    check_prometheus.py LOADER EXE OUT_DIR

`up` is 1; every sensor is there with its chip, sensor and label; the values are those of
the simulated board; the exporter's own series say a reading was taken on the simulated
board of this version."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "python"))
from vantoro_test import Checks, free_port  # noqa: E402
from exporter_tool import SENSORS, SIMULATED, start_exporter  # noqa: E402
from prometheus_server import PrometheusServer, count_is, value_is  # noqa: E402

loader, exe, out_dir = sys.argv[1:4]
check = Checks()


port = free_port()
tool = start_exporter(loader, exe, out_dir, "scraped", ["--serve", "127.0.0.1:%d" % port, "--simulated"], port)
try:
    with PrometheusServer("127.0.0.1:%d" % port) as prometheus:
        sensors = '{__name__=~"node_hwmon_(temp_celsius|in_volts|fan_rpm)",job="vantoro"}'
        prometheus.wait_for(
            value_is('up{job="vantoro"}', 1),
            count_is(sensors, len(SENSORS)),
            count_is('node_hwmon_sensor_label{job="vantoro"}', len(SENSORS)),
            value_is('vantoro_reading_ok{job="vantoro"}', 1),
            value_is('vantoro_simulated{job="vantoro"}', 1),
            timeout=120,
        )
        check("up", True, 'up{job="vantoro"} is 1', None)
        for sample in prometheus.query(sensors):
            name, sensor = sample.labels["__name__"], sample.labels.get("sensor")
            check("series", (name, sensor) in SENSORS, "a sensor of the board: %s %s" % (name, sensor), sample.labels)
            check("series", sample.labels.get("chip") == "isa_0295", '%s{chip="isa_0295"}' % sensor, sample.labels)
            low, high = SIMULATED.get(sensor, (None, None))
            check(
                "values",
                low is not None and low <= sample.value <= high,
                "%s within %s..%s" % (sensor, low, high),
                sample.value,
            )
        labels = {
            (s.labels.get("sensor"), s.labels.get("label"))
            for s in prometheus.query('node_hwmon_sensor_label{job="vantoro"}')
        }
        expected = {(sensor, label) for (_, sensor), label in SENSORS.items()}
        check("labels", labels == expected, "each sensor's label", sorted(labels))
        info = prometheus.query('vantoro_build_info{job="vantoro"}')
        check("build info", len(info) == 1 and info[0].labels.get("version"), "one version", info)
finally:
    code = tool.stop()
    check("stop", code == 0, "Ctrl+C to end the run with exit code 0", (code, tool.output()))

sys.exit(check.finish("Prometheus scrapes the exporter as expected"))
