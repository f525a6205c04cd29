#!/usr/bin/env python3
"""What a network can send the exporter, under Wine on loopback:
    abuse.py LOADER EXE OUT_DIR

A head over the limit, a slow client and 200 of them, pipelined requests, an unknown
method, paths with '..' and percent-escapes, a request line of binary bytes, HTTP/1.0
without Host, a client that goes away half-way through a response, and 10,000 requests in
a row. After each, the next scrape must be answered correctly; after the 10,000 the
process's memory must be within 10 % of its memory after the first 1,000. Times are
printed, never asserted: a scrape among 200 slow clients fails only if it never comes."""
import os
import socket
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "python"))
from vantoro_test import Checks, free_port  # noqa: E402
from exporter_tool import Client, problems_of_scrape, request, start_exporter  # noqa: E402

loader, exe, out_dir = sys.argv[1:4]
check = Checks()


def next_scrape_answered(after):
    try:
        problems = problems_of_scrape(request(port, "/metrics"))
    except OSError as e:
        problems = ["no answer: %s" % e]
    check(after, not problems, "the next scrape answered correctly", problems)


def exchange(data, head_request=False):
    """Sends bytes on a new connection; the response, and whether the server then closed."""
    c = Client(port, timeout=30)
    try:
        c.send(data)
        response = c.receive(head_request)
        return response, c.closed_by_server() if "close" in (response.field("Connection") or "") else False
    finally:
        c.close()


port = free_port()
tool = start_exporter(loader, exe, out_dir, "abused", ["--serve", "127.0.0.1:%d" % port, "--simulated"], port)
try:
    # A head over the 8 KiB limit: 431, then the connection ends.
    big = "GET /metrics HTTP/1.1\r\nHost: a\r\nX-Filler: %s\r\n\r\n" % ("x" * 9000)
    response, closed = exchange(big)
    check("long head", response.status == 431 and closed, "431, then closed", response)
    next_scrape_answered("long head")

    # Odd requests, each on a connection of its own.
    for name, data, status, close in [
        ("unknown method", "BREW /metrics HTTP/1.1\r\nHost: a\r\n\r\n", 405, False),
        ("dot-dot path", "GET /../metrics HTTP/1.1\r\nHost: a\r\n\r\n", 404, False),
        ("percent-escapes", "GET /%6d%65trics HTTP/1.1\r\nHost: a\r\n\r\n", 404, False),
        ("binary request line", "\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03\r\n\r\n", 400, True),
        ("HTTP/1.1 without Host", "GET /metrics HTTP/1.1\r\n\r\n", 400, True),
        ("HTTP/1.0 without Host", "GET /metrics HTTP/1.0\r\n\r\n", 200, True),
        ("a body", "POST /metrics HTTP/1.1\r\nHost: a\r\nContent-Length: 4\r\n\r\nabcd", 405, True),
    ]:
        response, closed = exchange(data)
        check(name, response.status == status, "status %d" % status, response)
        if close:
            check(name, closed, "the connection closed after it", response.head)
        if status == 405:
            check(name, response.field("Allow") == "GET, HEAD", "Allow: GET, HEAD", response.head)
        next_scrape_answered(name)

    # Pipelined requests: three in one packet, answered in order on the one connection.
    c = Client(port)
    c.send(
        "GET /metrics HTTP/1.1\r\nHost: a\r\n\r\nHEAD / HTTP/1.1\r\nHost: a\r\n\r\nGET /x HTTP/1.1\r\nHost: a\r\n\r\n"
    )
    answers = [c.receive(), c.receive(head_request=True), c.receive()]
    c.close()
    check("pipelined", [a.status for a in answers] == [200, 200, 404], "200, 200, 404 in order", answers)
    check("pipelined", not problems_of_scrape(answers[0]), "the first a whole page", answers[0])
    next_scrape_answered("pipelined")

    # A client that goes away half-way through a response, with a reset.
    for _ in range(20):
        s = socket.create_connection(("127.0.0.1", port), timeout=10)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 256)
        s.sendall(b"GET /metrics HTTP/1.1\r\nHost: a\r\n\r\n" * 5)
        s.recv(100)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        s.close()
    next_scrape_answered("closed half-way")

    # A slow client: a byte a second. Its head must come whole within 5 s, so it is closed;
    # a scrape meanwhile is answered.
    slow = Client(port, timeout=30)
    began = time.monotonic()
    closed_after = None
    for byte in "GET /metrics HTTP/1.1\r\nHost: a\r\n\r\n":
        try:
            slow.send(byte)
        except OSError:
            closed_after = time.monotonic() - began
            break
        if time.monotonic() - began > 2 and time.monotonic() - began < 3:
            next_scrape_answered("slow client, meanwhile")
        time.sleep(1)
    if closed_after is None and slow.closed_by_server():
        closed_after = time.monotonic() - began
    check("slow client", closed_after is not None, "closed before its head came whole", closed_after)
    print("slow client closed after %.1f s" % (closed_after or -1))
    slow.close()
    next_scrape_answered("slow client")

    # 200 slow clients, each sending a byte a second (and coming back when closed); a
    # scrape among them is answered.
    stop = threading.Event()
    opened = [0]

    def slow_crowd():
        crowd = []
        while not stop.is_set():
            while len(crowd) < 200 and not stop.is_set():
                try:
                    s = socket.socket()
                    s.settimeout(5)
                    s.connect(("127.0.0.1", port))
                    s.setblocking(False)
                    crowd.append(s)
                    opened[0] += 1
                except OSError:
                    s.close()
                    break
            for s in list(crowd):
                try:
                    s.send(b"G")
                except OSError:
                    crowd.remove(s)
                    s.close()
            stop.wait(1)
        for s in crowd:
            s.close()

    crowd = threading.Thread(target=slow_crowd)
    crowd.start()
    try:
        time.sleep(3)
        began = time.monotonic()
        response = None
        while response is None and time.monotonic() - began < 120:
            try:
                response = request(port, "/metrics")
            except OSError:
                time.sleep(0.2)  # closed to make room for the crowd: ask again
        took = time.monotonic() - began
        print("a scrape among 200 slow clients (%d connections opened so far) took %.3f s" % (opened[0], took))
        check(
            "200 slow clients",
            response is not None and not problems_of_scrape(response),
            "a scrape answered among them",
            response,
        )
    finally:
        stop.set()
        crowd.join()
    next_scrape_answered("200 slow clients")

    # 10,000 requests in a row, a new connection every 100; memory after 1,000 and 10,000.
    def requests(count):
        done = 0
        while done < count:
            c = Client(port)
            for _ in range(100):
                c.send("GET /metrics HTTP/1.1\r\nHost: a\r\n\r\n")
                response = c.receive()
                if response.status != 200:
                    raise AssertionError("request %d: %r" % (done, response))
                done += 1
            c.close()

    began = time.monotonic()
    requests(1000)
    after_1000 = tool.memory_kib()
    requests(9000)
    after_10000 = tool.memory_kib()
    took = time.monotonic() - began
    print(
        "10,000 requests in %.1f s; memory %d KiB after 1,000, %d KiB after 10,000 (%+.1f %%)"
        % (took, after_1000, after_10000, 100.0 * (after_10000 - after_1000) / after_1000)
    )
    check(
        "10,000 requests",
        after_10000 <= after_1000 * 1.10,
        "memory within 10 % of that after 1,000",
        (after_1000, after_10000),
    )
    next_scrape_answered("10,000 requests")
    check("still running", tool.running(), "the exporter still running", tool.output())
finally:
    code = tool.stop()
    check("stop", code == 0, "Ctrl+C to end the run with exit code 0", (code, tool.output()))

sys.exit(check.finish("the exporter stood up to all of it"))
