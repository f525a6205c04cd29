"""The board's own page in a real browser: Debian's Chromium, headless, on loopback, with a
new empty profile folder; started and ended by its process id (its helper processes are of
its own process group). The DOM as the browser built it, and a screenshot."""
import os
import shutil
import signal
import subprocess
import tempfile
from html.parser import HTMLParser

BROWSER_TIMEOUT_S = 120  # one page load, dump or screenshot, from start to exit
WINDOW = "1000,1500"  # the screenshot's size in pixels: the whole page at 100 %
FLAGS = [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
]


def chromium(url, *args):
    """Runs Chromium on the url with args; its standard output. Raises with its output
    when it fails or does not finish in time."""
    profile = tempfile.mkdtemp(prefix="vantoro-chromium-")
    process = subprocess.Popen(
        ["chromium", *FLAGS, f"--user-data-dir={profile}", *args, url],
        stdout=subprocess.PIPE,
        stderr=subprocess.PIPE,
        start_new_session=True,  # its own group: its helpers end with it
    )
    try:
        out, err = process.communicate(timeout=BROWSER_TIMEOUT_S)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        out, err = process.communicate()
        raise AssertionError(f"chromium did not finish within {BROWSER_TIMEOUT_S} s: {err[-2000:]!r}")
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    if process.returncode != 0:
        raise AssertionError(f"chromium ended with {process.returncode}: {err[-2000:]!r}")
    return out.decode("utf-8", "replace")


def dump_dom(url):
    return chromium(url, "--dump-dom")


def screenshot(url, path):
    chromium(url, f"--screenshot={path}", f"--window-size={WINDOW}", "--hide-scrollbars")
    return os.path.exists(path)


class Page(HTMLParser):
    """What the checks look at in a DOM dump: the readings table's rows (id -> cells), each
    plot's polylines (plot id -> [point count]), the refresh, the links."""

    def __init__(self, html):
        super().__init__()
        self.rows, self.plots, self.links, self.refresh = {}, {}, [], None
        self.labels = []  # each row's heading: the sensor's label as the browser decoded it
        self._row, self._plot, self._cell = None, None, None
        self.feed(html)

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "tr" and a.get("id"):
            self._row = a["id"]
            self.rows[self._row] = []
        elif tag in ("td", "th") and self._row:
            self._cell = ""
        elif tag == "svg" and (a.get("id") or "").startswith("plot-"):
            self._plot = a["id"]
            self.plots[self._plot] = []
        elif tag == "polyline" and self._plot:
            self.plots[self._plot].append(len(a.get("points", "").split()))
        elif tag == "a":
            self.links.append(a.get("href"))
        elif tag == "meta" and (a.get("http-equiv") or "").lower() == "refresh":
            self.refresh = a.get("content")

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self._cell is not None:
            if tag == "th":
                self.labels.append(self._cell.strip())
            else:
                self.rows[self._row].append(self._cell.strip())
            self._cell = None
        elif tag == "tr":
            self._row = None
        elif tag == "svg":
            self._plot = None

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data
