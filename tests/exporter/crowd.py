#!/usr/bin/env python3
"""No client can starve a scraper, under Wine on loopback:
    crowd.py LOADER EXE OUT_DIR

While two crowds press on the exporter, a scraper from 127.0.0.1 with one kept-alive
connection (as Prometheus keeps one, made again when the server closed it) scrapes every
1.5 s for 36 s:
- 32 slow readers from 127.0.0.2, each with a small receive buffer, pipelining 1,000
  scrapes and then reading 4 KiB every 10 s, so that the responses fill every buffer
  between them and the server; made again whenever the server closes one;
- a connect flood from 127.0.0.3: connections that send a byte or nothing, up to 200 open
  at once, the oldest closed to open the next.
Each scrape's time is printed, and the longest; the check fails only when a scrape is not
answered within 15 s. Every loop is bounded in time and count and ends by itself; every
socket is closed and the exporter stopped at the end."""
import socket
import sys
import threading
import time

from exporter_tool import Checks, Client, free_port, problems_of_scrape, start_exporter

loader, exe, out_dir = sys.argv[1:4]
check = Checks()

SCRAPER = "127.0.0.1"
SLOW_READERS = "127.0.0.2"
FLOOD = "127.0.0.3"
SLOW_READER_COUNT = 32
PIPELINED = 1000  # scrapes each slow reader sends before it reads
READ_BYTES = 4096  # what a slow reader reads at a time
READ_EVERY_S = 10  # and how often
SMALL_BUFFER = 4096  # a slow reader's receive buffer, bytes (the kernel may double it)
FLOOD_OPEN = 200  # connections the flood keeps open
FLOOD_PER_SECOND = 100  # connects the flood makes per second at most
SCRAPE_EVERY_S = 1.5
SCRAPING_S = 36
ANSWER_BOUND_S = 15  # a scrape not answered within this fails the check
CROWD_START_S = 5  # the crowds press this long before the first scrape
SCRAPE = b"GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"

stop = threading.Event()
seen = {"slow connects": 0, "slow closed by server": 0, "slow bytes read": 0, "flood connects": 0, "flood refused": 0}
seen_lock = threading.Lock()


def count(key, n=1):
    with seen_lock:
        seen[key] += n


def slow_reader_connection(port):
    """A new slow reader's socket with its scrapes sent (as many as the buffers take)."""
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, SMALL_BUFFER)
    s.bind((SLOW_READERS, 0))
    s.settimeout(5)
    s.connect(("127.0.0.1", port))
    s.setblocking(False)
    pending = SCRAPE * PIPELINED
    try:
        while pending:
            pending = pending[s.send(pending) :]
    except BlockingIOError:
        pass  # the rest stays unsent: the server reads one request at a time
    count("slow connects")
    return s


def slow_readers(port):
    readers = []
    next_read = time.monotonic() + READ_EVERY_S
    while not stop.is_set():
        while len(readers) < SLOW_READER_COUNT and not stop.is_set():
            try:
                readers.append(slow_reader_connection(port))
            except OSError:
                break  # closed at accept or refused: try again on the next round
        if time.monotonic() >= next_read:
            next_read = time.monotonic() + READ_EVERY_S
            for s in list(readers):
                try:
                    got = s.recv(READ_BYTES)
                    closed = not got
                    count("slow bytes read", len(got))
                except BlockingIOError:
                    closed = False
                except OSError:
                    closed = True
                if closed:
                    count("slow closed by server")
                    readers.remove(s)
                    s.close()
        stop.wait(0.5)
    for s in readers:
        s.close()


def flood(port):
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
