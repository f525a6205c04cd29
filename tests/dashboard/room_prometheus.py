"""The test Prometheus server (tests/exporter/prometheus_server.py) scraping a room of
boards: several targets under the one job "vantoro", and the two API calls a Grafana
dashboard makes besides instant queries: a variable's label values and a range query."""
import time

from prometheus_server import PrometheusServer

RANGE_STEP_S = 5  # a range query's step, in seconds


class RoomPrometheus(PrometheusServer):
    """PrometheusServer scraping every address of `targets` (host:port) as job "vantoro"."""

    def __init__(self, targets, **kwargs):
        super().__init__(targets[0], **kwargs)
        self.room = list(targets)

    def _config(self):
        config = super()._config()
        config["scrape_configs"][0]["static_configs"] = [{"targets": self.room}]
        return config

    def label_values(self, selector, label):
        """Grafana's label_values(selector, label): the values the label takes on the series."""
        return sorted(self._api(f"label/{label}/values", {"match[]": selector}))

    def query_range(self, expr, seconds):
        """The series a range query over the last `seconds` gives: [(labels, [values])]."""
        end = time.time()
        data = self._api("query_range", {"query": expr, "start": end - seconds, "end": end, "step": RANGE_STEP_S})
        return [(item["metric"], [float(v) for _, v in item["values"]]) for item in data["result"]]
