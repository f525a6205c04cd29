"""A real Alertmanager for tests: Debian's prometheus-alertmanager on a free loopback port,
with a configuration it is given, its own data folder (a temporary folder that goes when
it stops) and no cluster (--cluster.listen-address= empty). Stopped by its process id on
leaving the block, also on failure, when the tail of its output is printed first.

    with AlertmanagerServer(config_text) as alertmanager:
        prometheus = PrometheusServer(targets, rule_files=[...], alertmanager=alertmanager.address)
"""

import os

from server_process import ServerProcess  # tests/exporter, on the path of the chain's scripts
from vantoro_test import free_port  # tests/support/python, likewise

BINARY = "prometheus-alertmanager"


class AlertmanagerError(RuntimeError):
    """The server did not start or did not become ready."""


class AlertmanagerServer(ServerProcess):
    def __init__(self, config_text):
        super().__init__(BINARY, "alertmanager", AlertmanagerError)  # its folder: alertmanager.yml, the log, data/
        self.config_text = config_text

    def arguments(self):
        config = os.path.join(self.folder, "alertmanager.yml")
        with open(config, "w", encoding="utf-8") as f:
            f.write(self.config_text)
        self.address = "127.0.0.1:%d" % free_port()
        return [
            f"--config.file={config}",
            f"--storage.path={os.path.join(self.folder, 'data')}",
            f"--web.listen-address={self.address}",
            "--cluster.listen-address=",
        ]
