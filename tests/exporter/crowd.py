#!/usr/bin/env python3
"""No client can starve a scraper, under Wine on loopback:
    crowd.py LOADER EXE OUT_DIR

While two crowds press on the exporter, a scraper from 127.0.0.1 with one kept-alive
connection (as Prometheus keeps one, made again when the server closed it) scrapes every
1.5 s for 36 s:
- 32 slow readers from 127.0.0.2, each with a small receive buffer, pipelining 20,000
  scrapes as fast as the server takes them and reading 4 KiB every 10 s, so that the
  responses fill every buffer between them and the server; made again whenever the
  server closes one;
- a connect flood from 127.0.0.3: connections that send a byte or nothing, up to 200 open
  at once, the oldest closed to open the next.
Each scrape's time is printed, and the longest; the check fails only when a scrape is not
answered within 15 s. Every loop is bounded in time and count and ends by itself; every
socket is closed and the exporter stopped at the end."""
import os
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "python"))
from vantoro_test import Checks, free_port  # noqa: E402
from exporter_tool import Client, problems_of_scrape, start_exporter  # noqa: E402

loader, exe, out_dir = sys.argv[1:4]
check = Checks()

SCRAPER = "127.0.0.1"
SLOW_READERS = "127.0.0.2"
FLOOD = "127.0.0.3"
SLOW_READER_COUNT = 32
PIPELINED = 20000  # scrapes each slow reader asks for (their answers fill any buffer)
READ_BYTES = 4096  # what a slow reader reads at a time
READ_EVERY_S = 10  # and how often
SMALL_BUFFER = 4096  # a slow reader's receive buffer, bytes (the kernel may double it)
FLOOD_OPEN = 200  # connections the flood keeps open
FLOOD_PER_SECOND = 100  # connects the flood makes per second at most
FLOOD_AFTER_S = 3  # the flood begins this long after the slow readers are in
SCRAPE_EVERY_S = 1.5
SCRAPING_S = 36
ANSWER_BOUND_S = 15  # a scrape not answered within this fails the check
CROWD_START_S = 5  # the crowds press this long before the first scrape (the flood after the readers)
SCRAPE = b"GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"

stop = threading.Event()
readers_in = threading.Event()  # the slow readers' first round of connects is made
seen = {"slow connects": 0, "slow closed by server": 0, "slow bytes read": 0, "flood connects": 0, "flood refused": 0}
seen_lock = threading.Lock()


def count(key, n=1):
    with seen_lock:
        seen[key] += n


class SlowReader:
    """One connection that asks for PIPELINED scrapes, sending them as fast as the server
    takes them (it reads one request at a time), and reads slowly."""

    def __init__(self, port):
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, SMALL_BUFFER)
        self.sock.bind((SLOW_READERS, 0))
        self.sock.settimeout(5)
        self.sock.connect(("127.0.0.1", port))
        self.sock.setblocking(False)
        self.pending = SCRAPE * PIPELINED
        count("slow connects")

    def push(self):
        """Sends what the buffers take of the scrapes not sent yet; False when closed."""
        try:
            while self.pending:
                self.pending = self.pending[self.sock.send(self.pending) :]
        except BlockingIOError:
            pass
        except OSError:
            return False
        return True

    def read(self):
        """Reads READ_BYTES at most; False when the server closed the connection."""
        try:
            got = self.sock.recv(READ_BYTES)
        except BlockingIOError:
            return True
        except OSError:
            return False
        count("slow bytes read", len(got))
        return bool(got)


def slow_readers(port):
    readers = []
    next_read = time.monotonic() + READ_EVERY_S
    while not stop.is_set():
        while len(readers) < SLOW_READER_COUNT and not stop.is_set():
            try:
                readers.append(SlowReader(port))
            except OSError:
                break  # closed at accept or refused: try again on the next round
        readers_in.set()
        reading = time.monotonic() >= next_read
        if reading:
            next_read = time.monotonic() + READ_EVERY_S
        for r in list(readers):
            if not r.push() or (reading and not r.read()):
                count("slow closed by server")
                readers.remove(r)
                r.sock.close()
        stop.wait(0.5)
    for r in readers:
        r.sock.close()


def flood(port):
    # The slow readers first: they take every place they can and fill their buffers.
    readers_in.wait(CROWD_START_S)
    stop.wait(FLOOD_AFTER_S)
    crowd = []
    while not stop.is_set():
        began = time.monotonic()
        for _ in range(FLOOD_PER_SECOND // 10):
            if len(crowd) >= FLOOD_OPEN:
                crowd.pop(0).close()
            s = socket.socket()
            try:
                s.bind((FLOOD, 0))
                s.settimeout(2)
                s.connect(("127.0.0.1", port))
                if len(crowd) % 2:
                    s.send(b"G")
                crowd.append(s)
                count("flood connects")
            except OSError:
                s.close()
                count("flood refused")
        stop.wait(max(0.0, 0.1 - (time.monotonic() - began)))
    for s in crowd:
        s.close()


class Scraper:
    """One kept-alive connection from 127.0.0.1, made again when the server closed it."""

    def __init__(self, port):
        self.port = port
        self.client = None
        self.reconnects = 0

    def scrape(self, deadline):
        """The response, or the reason there was none before the deadline."""
        last = "no attempt"
        while time.monotonic() < deadline:
            try:
                if self.client is None:
                    self.client = Client(self.port, timeout=max(0.1, deadline - time.monotonic()), source=SCRAPER)
                    self.reconnects += 1
                self.client.sock.settimeout(max(0.1, deadline - time.monotonic()))
                self.client.send(SCRAPE)
                return self.client.receive(), None
            except (OSError, EOFError) as e:
                last = "%s: %s" % (type(e).__name__, e)
                if self.client is not None:
                    self.client.close()
                self.client = None
                time.sleep(0.05)
        return None, last

    def close(self):
        if self.client is not None:
            self.client.close()


port = free_port()
tool = start_exporter(loader, exe, out_dir, "crowded", ["--serve", "127.0.0.1:%d" % port, "--simulated"], port)
threads = [threading.Thread(target=slow_readers, args=(port,)), threading.Thread(target=flood, args=(port,))]
scraper = Scraper(port)
times = []
try:
    for t in threads:
        t.start()
    stop.wait(CROWD_START_S)
    scraping_ends = time.monotonic() + SCRAPING_S
    while time.monotonic() < scraping_ends:
        began = time.monotonic()
        response, why = scraper.scrape(began + ANSWER_BOUND_S)
        took = time.monotonic() - began
        if response is None:
            check("scrape %d" % (len(times) + 1), False, "answered within %d s" % ANSWER_BOUND_S, why)
            break
        times.append(took)
        print("scrape %2d answered in %.3f s" % (len(times), took))
        problems = problems_of_scrape(response)
        check("scrape %d" % len(times), not problems, "a whole page", problems)
        stop.wait(max(0.0, SCRAPE_EVERY_S - took))
finally:
    stop.set()
    for t in threads:
        t.join()
    scraper.close()
    with seen_lock:
        print("crowds: %s" % ", ".join("%s %d" % item for item in seen.items()))
    if times:
        print(
            "%d scrapes among the crowds: longest %.3f s, mean %.3f s; the scraper connected %d times"
            % (len(times), max(times), sum(times) / len(times), scraper.reconnects)
        )
    running = tool.running()
    code = tool.stop()
check("crowds", seen["slow closed by server"] > 0, "slow readers closed by the server, their buffers full", seen)
check("still running", running, "the exporter running through it all", tool.output())
check("stop", code == 0, "Ctrl+C to end the run with exit code 0", (code, tool.output()))
sys.exit(check.finish("every scrape answered among the crowds"))
