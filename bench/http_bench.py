#!/usr/bin/env python3
"""The exporter's figures beside its floor's, under Wine on loopback (tools/bench.sh):
    http_bench.py LOADER EXPORTER_EXE FLOOR_EXE BOARD_COUNTER_EXE WINIO_DLL WINESERVER_PID OUT_DIR

Prints one Markdown table, | figure | exporter | floor |, for GET /metrics: with wrk
(one keep-alive connection, then 32) the requests per second, the latency's p50 and p99,
and the CPU time per 1,000 requests (the process's user and system time from /proc, and
with the prefix's wineserver's); the memory (VmRSS) after 1,000 requests and after
100,000; and, on the sharing tests' counting board, the port accesses per second of the
shipped tool (not simulated) at a steady 100 requests per second, with the readings per
second they make. The exporter serves the simulated board; the floor (bench/FloorHttp.cpp)
answers each request head with a fixed response as long as the exporter's. Every process
is started here and stopped here, by its id; nothing is asserted.
    BENCH_HTTP_SECONDS   each wrk run (default 10); the paced run counts for twice as long
    BENCH_HTTP_REQUESTS  requests before the second memory figure (default 100000)"""
import math
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "exporter"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support", "python"))
from exporter_tool import Client, ToolRun, start_exporter  # noqa: E402
from vantoro_test import cpu_seconds, free_port  # noqa: E402

loader, exporter_exe, floor_exe, counter_exe, winio_dll, wineserver, out_dir = sys.argv[1:8]
wineserver = int(wineserver or 0)
shutil.rmtree(out_dir, ignore_errors=True)  # this run's files only
os.makedirs(out_dir)
SECONDS = max(1, int(os.environ.get("BENCH_HTTP_SECONDS", "10")))
REQUESTS = int(os.environ.get("BENCH_HTTP_REQUESTS", "100000"))
WARM_REQUESTS = 1000  # before the first memory figure
TOP_UP_SECONDS = 30  # at most, each run of wrk that brings the requests up to REQUESTS
CONNECTIONS = (1, 32)  # one scraper, and as many as the exporter serves at once
PACED_RATE = 100  # requests per second in the port-access run
PACED_SECONDS = 2 * SECONDS  # of its counts: about 40 readings by default
SETTLE_SECONDS = 2  # of the paced run, before its counts begin
REQUEST = "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
WRK_SUMMARY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wrk_summary.lua")
ERRORS = ("connect", "read", "write", "status", "timeout")


def requests_in_a_row(port, count):
    """count requests on one keep-alive connection; the size in bytes of the last response."""
    c = Client(port)
    try:
        for done in range(count):
            c.send(REQUEST)
            response = c.receive()
            if response.status != 200:
                raise AssertionError("request %d: %r" % (done, response))
    finally:
        c.close()
    return len(response.head.encode("latin-1")) + 4 + len(response.body.encode("utf-8"))


def cpu_now(run):
    """CPU seconds so far: the process alone, and with the prefix's wineserver."""
    own = run.cpu_seconds()
    return own, own + (cpu_seconds(wineserver) if wineserver else 0)


def wrk(run, port, connections, seconds):
    """One wrk run: its summary's numbers, the requests per second and the CPU time. Its
    whole output is kept beside the server's (NAME-wrk-N.txt)."""
    before = cpu_now(run)
    command = ["wrk", "-t%d" % min(2, connections), "-c%d" % connections, "-d%ds" % seconds, "--latency"]
    command += ["-s", WRK_SUMMARY, "http://127.0.0.1:%d/metrics" % port]
    done = subprocess.run(command, capture_output=True, text=True, timeout=seconds + 120)
    after = cpu_now(run)
    run.wrk_runs = getattr(run, "wrk_runs", 0) + 1
    with open(os.path.join(out_dir, "%s-wrk-%d.txt" % (run.name, run.wrk_runs)), "w") as f:
        f.write(" ".join(command) + "\n" + done.stdout + done.stderr)
    line = [x for x in done.stdout.splitlines() if x.startswith("wrk-summary ")]
    if not line:
        raise AssertionError("wrk gave no summary: %s %s" % (done.stdout, done.stderr))
    figures = {k: int(v) for k, v in (field.split("=") for field in line[0].split()[1:])}
    figures["rate"] = figures["requests"] / (figures["duration_us"] / 1e6)
    thousands = max(figures["requests"], 1) / 1000.0
    figures["cpu_own"] = (after[0] - before[0]) / thousands
    figures["cpu_with_server"] = (after[1] - before[1]) / thousands
    return figures


def measure(name, exe, args):
    """Starts a server, takes its wrk and memory figures, stops it."""
    port = free_port()
    run = start_exporter(loader, exe, out_dir, name, [a.replace("PORT", str(port)) for a in args], port)
    try:
        figures = {"bytes": requests_in_a_row(port, WARM_REQUESTS)}
        figures["rss_warm"] = run.memory_kib()
        made = WARM_REQUESTS
        errors = dict.fromkeys(ERRORS, 0)
        for connections in CONNECTIONS:
            figures[connections] = wrk(run, port, connections, SECONDS)
            made += figures[connections]["requests"]
            for e in ERRORS:
                errors[e] += figures[connections][e]
        rate = figures[CONNECTIONS[-1]]["rate"]
        while made < REQUESTS:  # more of the 32 connections, as long as the last rate says
            seconds = min(TOP_UP_SECONDS, max(1, math.ceil((REQUESTS - made) / max(rate, 1.0))))
            more = wrk(run, port, CONNECTIONS[-1], seconds)
            if more["requests"] == 0:
                break
            made += more["requests"]
            rate = more["rate"]
            for e in ERRORS:
                errors[e] += more[e]
        figures["rss_end"] = run.memory_kib()
        figures["made"] = made
        figures["errors"] = errors
        figures["running"] = run.running()
        return figures
    finally:
        run.stop(20)


def board_counts(counter):
    """The counting board's last whole line: (ms, accesses, cycles, full)."""
    with open(counter.out_path, "rb") as f:
        lines = f.read().decode("ascii", "replace").split("\n")[:-1]
    if not lines:
        return None
    ms, accesses, cycles, full = (int(x) for x in lines[-1].split())
    return ms, accesses, cycles, full


def paced_port_accesses():
    """The shipped tool on the counting board at a steady PACED_RATE: port accesses and
    refresh cycles per second over PACED_SECONDS, the rate achieved and the failed requests."""
    folder = os.path.join(out_dir, "counting")
    os.makedirs(folder, exist_ok=True)
    exe = os.path.join(folder, os.path.basename(exporter_exe))
    shutil.copy(exporter_exe, exe)
    shutil.copy(winio_dll, os.path.join(folder, "WinIo32.dll"))
    name = "Local\\VantoroBenchBoard-%d" % os.getpid()
    counter = ToolRun(loader, counter_exe, [name], out_dir, "board-counter")
    run = None
    try:
        deadline = time.monotonic() + 120
        while board_counts(counter) is None:
            if not counter.running() or time.monotonic() > deadline:
                raise AssertionError("the counting board did not start: %r" % (counter.output(),))
            time.sleep(0.1)
        os.environ["VANTORO_SHARED_BOARD"] = name
        port = free_port()
        run = start_exporter(loader, exe, out_dir, "exporter-counted", ["--serve", "127.0.0.1:%d" % port], port)
        c = Client(port)
        begin = time.monotonic()
        first = last = None
        sent = in_window = failed = 0
        while last is None:
            due = begin + sent / PACED_RATE
            time.sleep(max(0.0, due - time.monotonic()))
            now = time.monotonic()
            if first is None and now >= begin + SETTLE_SECONDS:
                first, first_at = board_counts(counter), now
            elif first is not None and now >= first_at + PACED_SECONDS:
                last, last_at = board_counts(counter), now
                break
            c.send(REQUEST)
            failed += c.receive().status != 200
            sent += 1
            in_window += first is not None
        c.close()
        seconds = (last[0] - first[0]) / 1000.0
        return {
            "accesses": (last[1] - first[1]) / seconds,
            "readings": (last[2] - first[2]) / seconds,
            "per_reading": (last[1] - first[1]) / max(last[2] - first[2], 1),
            "rate": in_window / (last_at - first_at),
            "failed": failed,
            "full": last[3],
        }
    finally:
        if run is not None:
            run.stop(20)
        counter.stop(20)


def row(figure, exporter, floor):
    print("| %s | %s | %s |" % (figure, exporter, floor))


exporter = measure("exporter", exporter_exe, ["--serve", "127.0.0.1:PORT", "--simulated"])
floor = measure("floor", floor_exe, ["PORT", str(exporter["bytes"])])
paced = paced_port_accesses()

print("| figure | exporter | floor |")
print("|---|---|---|")
row("GET /metrics response, head and page", "%d bytes" % exporter["bytes"], "%d bytes" % floor["bytes"])
for n in CONNECTIONS:
    scrapers = "1 keep-alive connection" if n == 1 else "%d keep-alive connections" % n
    e, f = exporter[n], floor[n]
    row("%s (wrk, %d s): requests per second" % (scrapers, SECONDS), "%.0f" % e["rate"], "%.0f" % f["rate"])
    for p in ("p50", "p99"):
        row("%s: latency %s" % (scrapers, p), "%.2f ms" % (e[p + "_us"] / 1000), "%.2f ms" % (f[p + "_us"] / 1000))
    row(
        "%s: CPU time per 1,000 requests, the process (user+system)" % scrapers,
        "%.0f ms" % (e["cpu_own"] * 1000),
        "%.0f ms" % (f["cpu_own"] * 1000),
    )
    row(
        "%s: CPU time per 1,000 requests, the process and the prefix's wineserver" % scrapers,
        "%.0f ms" % (e["cpu_with_server"] * 1000) if wineserver else "n/a",
        "%.0f ms" % (f["cpu_with_server"] * 1000) if wineserver else "n/a",
    )
row(
    "wrk's errors over all its runs (connect/read/write/non-2xx/timeout)",
    "/".join(str(exporter["errors"][k]) for k in ERRORS),
    "/".join(str(floor["errors"][k]) for k in ERRORS),
)
row(
    "memory (VmRSS) after %s requests" % format(WARM_REQUESTS, ","),
    "%s KiB" % format(exporter["rss_warm"], ","),
    "%s KiB" % format(floor["rss_warm"], ","),
)
row(
    "memory (VmRSS) after %s requests (in the cell: how many were made)" % format(REQUESTS, ","),
    "%s KiB (%s)" % (format(exporter["rss_end"], ","), format(exporter["made"], ",")),
    "%s KiB (%s)" % (format(floor["rss_end"], ","), format(floor["made"], ",")),
)
made = "%.1f requests per second made, %d failed" % (paced["rate"], paced["failed"])
if paced["full"]:
    made += "; the board's log filled up"
row(
    "port accesses per second at %d requests per second (shipped tool, counting board, %d s; %s)"
    % (PACED_RATE, PACED_SECONDS, made),
    "%.1f" % paced["accesses"],
    "—",
)
row("readings per second they make (%.0f port accesses each)" % paced["per_reading"], "%.2f" % paced["readings"], "—")
if not (exporter["running"] and floor["running"]):
    row("ended during the run", "yes" if not exporter["running"] else "no", "yes" if not floor["running"] else "no")
