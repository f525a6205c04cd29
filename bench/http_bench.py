#!/usr/bin/env python3
"""The exporter's figures beside its floor's, under Wine on loopback (tools/bench.sh):
    http_bench.py LOADER EXPORTER_EXE FLOOR_EXE BOARD_COUNTER_EXE WINIO_DLL WINESERVER_PID OUT_DIR

Prints one Markdown table, | figure | exporter | floor |, for GET /metrics: with wrk
(one keep-alive connection, in three runs of each server in turn, then 32) the requests
per second, the latency's p50 and p99, and the CPU time per 1,000 requests (the
process's user and system time from /proc, and with the prefix's wineserver's); the
memory (VmRSS) after 1,000 requests and after 100,000; and, on the sharing tests'
counting board, the port accesses per second of the shipped tool (not simulated) at a
steady 100 requests per second, with the readings per second they make. On one
connection, the requests that waited for a fresh reading are a figure of their own, and
the cached ones are set against the floor's: the rate and the median as ratios taken in
this run. The exporter serves the simulated board; the floor (bench/FloorHttp.cpp)
answers each request head with a fixed response as long as the exporter's. Every process
is started here and stopped here, by its id; nothing is asserted.
    BENCH_HTTP_SECONDS   each wrk run (default 10); the paced run counts for twice as long
    BENCH_HTTP_REQUESTS  requests before the second memory figure (default 100000)"""
import math
import os
import shutil
import statistics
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
ROUNDS = 3  # runs on one connection, the exporter's and the floor's in turn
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
    # The requests served from the reading already taken, in their own time (on one
    # connection; bench/wrk_summary.lua tells them from those that waited for a reading).
    figures["cached_rate"] = figures["cached"] / max(figures["cached_us"] / 1e6, 1e-6)
    thousands = max(figures["requests"], 1) / 1000.0
    figures["cpu_own"] = (after[0] - before[0]) / thousands
    figures["cpu_with_server"] = (after[1] - before[1]) / thousands
    return figures


def start(name, exe, args):
    """Starts a server on a free port: its run and its port."""
    port = free_port()
    return start_exporter(loader, exe, out_dir, name, [a.replace("PORT", str(port)) for a in args], port), port


def together(runs):
    """The one-connection runs of a server as one: counts and times summed, medians the
    median of the runs'."""
    total = {k: sum(r[k] for r in runs) for k in ("requests", "duration_us", "fresh", "cached", "cached_us") + ERRORS}
    for k in ("p50_us", "p99_us", "cached_p50_us"):
        total[k] = statistics.median(r[k] for r in runs)
    waited = [r["fresh_p50_us"] for r in runs if r["fresh"] > 0]  # of the runs that had any
    total["fresh_p50_us"] = statistics.median(waited) if waited else 0
    total["fresh_limit_us"] = runs[0]["fresh_limit_us"]
    total["rate"] = total["requests"] / (total["duration_us"] / 1e6)
    total["cached_rate"] = total["cached"] / max(total["cached_us"] / 1e6, 1e-6)
    for k in ("cpu_own", "cpu_with_server"):
        total[k] = sum(r[k] * r["requests"] for r in runs) / max(total["requests"], 1)
    total["rounds"] = runs
    return total


def one_connection(servers):
    """ROUNDS runs of wrk on one connection, the servers in turn, so that what else the
    machine does falls on both alike."""
    runs = [[] for _ in servers]
    for _ in range(ROUNDS):
        for i, (run, port) in enumerate(servers):
            runs[i].append(wrk(run, port, 1, SECONDS))
    return [together(r) for r in runs]


def many_connections(run, port, figures):
    """The run on CONNECTIONS[-1] connections, then more until REQUESTS are made; the
    memory then, and the errors of every run."""
    connections = CONNECTIONS[-1]
    figures[connections] = wrk(run, port, connections, SECONDS)
    made = WARM_REQUESTS + figures[1]["requests"] + figures[connections]["requests"]
    errors = {e: figures[1][e] + figures[connections][e] for e in ERRORS}
    rate = figures[connections]["rate"]
    while made < REQUESTS:  # more of the 32 connections, as long as the last rate says
        seconds = min(TOP_UP_SECONDS, max(1, math.ceil((REQUESTS - made) / max(rate, 1.0))))
        more = wrk(run, port, connections, seconds)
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


def measure():
    """Both servers: started, warmed, their wrk and memory figures, stopped."""
    exporter_run, exporter_port = start("exporter", exporter_exe, ["--serve", "127.0.0.1:PORT", "--simulated"])
    floor_run = None
    try:
        exporter = {"bytes": requests_in_a_row(exporter_port, WARM_REQUESTS), "rss_warm": exporter_run.memory_kib()}
        floor_run, floor_port = start("floor", floor_exe, ["PORT", str(exporter["bytes"])])
        floor = {"bytes": requests_in_a_row(floor_port, WARM_REQUESTS), "rss_warm": floor_run.memory_kib()}
        exporter[1], floor[1] = one_connection([(exporter_run, exporter_port), (floor_run, floor_port)])
        many_connections(exporter_run, exporter_port, exporter)
        many_connections(floor_run, floor_port, floor)
        return exporter, floor
    finally:
        exporter_run.stop(20)
        if floor_run is not None:
            floor_run.stop(20)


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


def cached_rows(scrapers, e, f):
    """The requests that waited for a fresh reading, then the cached ones against the floor."""
    limit = "over %.0f ms" % (e["fresh_limit_us"] / 1000)
    row(
        "%s: requests that waited for a fresh reading (%s): how many, their median" % (scrapers, limit),
        "%d, %.1f ms" % (e["fresh"], e["fresh_p50_us"] / 1000),
        "%d, %.1f ms" % (f["fresh"], f["fresh_p50_us"] / 1000),
    )
    row(
        "%s, cached requests: requests per second (in their own time)" % scrapers,
        "%.0f" % e["cached_rate"],
        "%.0f" % f["cached_rate"],
    )
    row(
        "%s, cached requests: latency p50" % scrapers,
        "%.3f ms" % (e["cached_p50_us"] / 1000),
        "%.3f ms" % (f["cached_p50_us"] / 1000),
    )
    rounds = ", ".join(ratios(a, b) for a, b in zip(e["rounds"], f["rounds"]))
    row(
        "%s, cached requests against the floor: rate ratio, median ratio (each run's in brackets)" % scrapers,
        "%s (%s)" % (ratios(e, f), rounds),
        "1, 1",
    )


def ratios(e, f):
    """The exporter's cached requests against the floor's: rate ratio, median ratio."""
    rate = e["cached_rate"] / max(f["cached_rate"], 1e-9)
    return "%.2f x, %.2f x" % (rate, e["cached_p50_us"] / max(f["cached_p50_us"], 1))


exporter, floor = measure()
paced = paced_port_accesses()

print("| figure | exporter | floor |")
print("|---|---|---|")
row("GET /metrics response, head and page", "%d bytes" % exporter["bytes"], "%d bytes" % floor["bytes"])
for n in CONNECTIONS:
    scrapers = "1 keep-alive connection" if n == 1 else "%d keep-alive connections" % n
    e, f = exporter[n], floor[n]
    runs = "%d runs of %d s each, in turn" % (ROUNDS, SECONDS) if n == 1 else "%d s" % SECONDS
    row("%s (wrk, %s): requests per second" % (scrapers, runs), "%.0f" % e["rate"], "%.0f" % f["rate"])
    for p in ("p50", "p99"):
        row("%s: latency %s" % (scrapers, p), "%.2f ms" % (e[p + "_us"] / 1000), "%.2f ms" % (f[p + "_us"] / 1000))
    if n == 1:
        cached_rows(scrapers, e, f)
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
