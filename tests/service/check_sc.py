#!/usr/bin/env python3
"""The exporter's service under Wine's service control manager (run by run.sh sc):

    check_sc.py --loader WINE --out DIR --services-log FILE TOOL BOARD LIBRARY

TOOL (VantoroSensors.exe) is installed as the service from a folder beside the shared
stand-in driver library LIBRARY, whose board BOARD (service_board.exe) keeps: install,
`sc query` shows it running, its registration and event source, a scrape; `sc stop` with
scrapes under way and an idle connection open (stopped, its process gone, the connection
closed); `sc start` and the first answered scrape; starts that fail (the port taken, the
driver refused) end stopped with the documented code and one event-log line; the removal
of a running service leaves no service, no source and no process; every process that read
the board wrote its bank select back and let the library go. Prints the time from `sc start`
to the first answered scrape and from `sc stop` to the process's end."""
import argparse
import os
import socket
import sys
import threading
import time

from wine_services import (
    SERVICE,
    SharedBoard,
    answered_page,
    check,
    check_readings_left_bank_restored,
    copy_into,
    reg_query,
    sc_query,
    scrape,
    service_processes,
    wait_for_state,
)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "python"))
from vantoro_test import Wine, alive, free_port, poll  # noqa: E402

SERVICE_KEY = r"HKLM\SYSTEM\CurrentControlSet\Services\VantoroSensors"
SOURCE_KEY = r"HKLM\SYSTEM\CurrentControlSet\Services\EventLog\Application\VantoroSensors"
DISPLAY_NAME = "Vantoro 主板读数导出服务"
ERROR_SERVICE_SPECIFIC_ERROR = 1066


class Scraper(threading.Thread):
    """Scrapes the page again and again, so that readings are under way when the stop comes."""

    def __init__(self, port):
        super().__init__(daemon=True)
        self.port, self.answered, self.running = port, 0, True

    def run(self):
        while self.running:
            status, _ = scrape(self.port, timeout=2)
            self.answered += status == 200
            if status != 200:
                time.sleep(0.05)


def check_running_page(port, what):
    status, body = answered_page(port, 30)
    check(f"{what}: /metrics answers 200", status == 200, seen=(status, body[:200]))
    check(f"{what}: the page says real readings (not simulated)", "\nvantoro_simulated 0\n" in body, seen=body[-400:])
    check(f"{what}: a reading was taken", "\nvantoro_reading_ok 1\n" in body, seen=body[-600:])


def the_process(program):
    """The one running process of the service, or None."""
    pids = poll(lambda: service_processes(program), 10)
    check("one process runs the service", len(pids) == 1, seen=pids)
    return pids[0] if pids else None


def stop_and_time(wine, program, port):
    """`sc stop` while scrapes go on and an idle connection is open: the milliseconds from
    the command's start to the process's end."""
    pid = the_process(program)
    idle = socket.create_connection(("127.0.0.1", port), timeout=10)
    scraper = Scraper(port)
    scraper.start()
    poll(lambda: scraper.answered >= 3, 30)
    check("scrapes answered before the stop", scraper.answered >= 3, seen=scraper.answered)
    began = time.monotonic()
    stop = wine.run("sc", "stop", SERVICE)
    check("sc stop goes through", stop.rc == 0, seen=stop)
    ended = poll(lambda: pid is None or not alive(pid), 30, step=0.005)
    stopped_ms = (time.monotonic() - began) * 1000
    scraper.running = False
    check(f"the service's process {pid} has ended after sc stop", ended, seen=pid)
    state = wait_for_state(wine, "STOPPED", 10, WIN32_EXIT_CODE=0, SERVICE_EXIT_CODE=0)
    check("sc query shows it stopped with no error", state.get("STATE") == "STOPPED", seen=state.get("text"))
    idle.settimeout(5)
    try:
        closed = idle.recv(1) == b""
    except ConnectionResetError:
        closed = True
    except OSError as e:
        closed = str(e)
    check("the idle connection was closed", closed is True, seen=closed)
    idle.close()
    scraper.join(5)
    return stopped_ms


def failed_starts(wine, with_driver, no_driver, services_log):
    """Starts that fail end stopped with the tool's code as the service's own, and write
    one line to the event log from the installed source (Wine shows the event log's errors
    on its eventlog channel, in services.exe's standard error)."""
    taken_port = free_port()
    holder = socket.socket()
    holder.bind(("127.0.0.1", taken_port))
    holder.listen()
    cases = [
        (with_driver, taken_port, 69, "another program already listens on that port"),
        (no_driver, free_port(), 2, "port access refused"),
    ]
    for program, port, code, line in cases:
        listen = f"127.0.0.1:{port}"
        before = open(services_log, "rb").read().decode("utf-8", "replace")
        r = wine.run(program, "--install-service", "--serve", listen)
        what = f"a start with {line!r}"
        check(f"{what}: the installation's exit code is the service's, {code}", r.rc == code, seen=r)
        check(
            f"{what}: it says the service stopped at its start", "stopped at its start with exit code" in r.err, seen=r
        )
        state = wait_for_state(
            wine, "STOPPED", 10, WIN32_EXIT_CODE=ERROR_SERVICE_SPECIFIC_ERROR, SERVICE_EXIT_CODE=code
        )
        check(
            f"{what}: sc query shows STOPPED, 1066 and {code}",
            state.get("STATE") == "STOPPED"
            and state.get("WIN32_EXIT_CODE") == str(ERROR_SERVICE_SPECIFIC_ERROR)
            and state.get("SERVICE_EXIT_CODE") == str(code),
            seen=state.get("text"),
        )
        image = reg_query(wine, SERVICE_KEY).get("ImagePath", "")
        check(
            f"{what}: the installation over the service before updated its command line", program in image, seen=image
        )
        events = poll(
            lambda: [
                e
                for e in open(services_log, "rb").read().decode("utf-8", "replace")[len(before) :].split("\n")
                if "eventlog" in e
            ],
            10,
        )
        check(f"{what}: one event-log line, naming why", len(events) == 1 and line in events[0], seen=events)
        check(f"{what}: no process of the service is left", poll(lambda: not service_processes(program), 10))
    holder.close()


def c_drive(*parts):
    """A folder on the prefix's drive C:, as the host and as Windows name it."""
    return os.path.join(os.environ["WINEPREFIX"], "drive_c", *parts), "C:\\" + "\\".join(parts)


def refused_from_a_shared_folder(wine, tool, library, listen):
    """The service runs as the system: it is not installed from a folder others can change.
    Wine shows a folder that every Unix user may write as one that Everyone may change."""
    shared_dir, shared = c_drive("Shared tools")
    copy_into(shared_dir, tool, library)
    os.chmod(shared_dir, 0o777)
    r = wine.run(shared + "\\" + os.path.basename(tool), "--install-service", "--serve", listen)
    what = "installing from a folder everyone can change"
    check(f"{what}: exit code 78", r.rc == 78, seen=r)
    check(f"{what}: it names the folder and who can change it", f"{shared} can be changed by Everyone" in r.err, seen=r)
    check(f"{what}: it says where to install from", "Program Files" in r.err, seen=r)
    check(f"{what}: no service was registered", reg_query(wine, SERVICE_KEY)["exit"] == 1)
    check(f"{what}: no event source was registered", reg_query(wine, SOURCE_KEY)["exit"] == 1)


def start_refused_once_shared(wine, folder, program, services_log):
    """A folder given to others after the installation: the service's start refuses to run
    from it, with one event-log line, and the port-driver library is never loaded."""
    before = open(services_log, "rb").read().decode("utf-8", "replace")
    os.chmod(folder, 0o777)
    try:
        wine.run("sc", "start", SERVICE)
        state = wait_for_state(wine, "STOPPED", 30, WIN32_EXIT_CODE=ERROR_SERVICE_SPECIFIC_ERROR, SERVICE_EXIT_CODE=78)
        what = "a start from a folder everyone can change"
        check(f"{what}: stopped with exit code 78", state.get("SERVICE_EXIT_CODE") == "78", seen=state.get("text"))
        events = poll(
            lambda: [
                e
                for e in open(services_log, "rb").read().decode("utf-8", "replace")[len(before) :].split("\n")
                if "eventlog" in e
            ],
            10,
        )
        check(
            f"{what}: one event-log line naming the folder, and the library not loaded",
            len(events) == 1 and "can be changed by Everyone" in events[0] and "was not loaded" in events[0],
            seen=events,
        )
        check(f"{what}: no process of the service is left", poll(lambda: not service_processes(program), 10))
    finally:
        os.chmod(folder, 0o755)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--loader", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--services-log", required=True)
    parser.add_argument("tool")
    parser.add_argument("board")
    parser.add_argument("library")
    args = parser.parse_args()
    wine = Wine(args.loader, args.out)

    # Two folders under Program Files on the prefix's drive C:, where an administrator puts
    # programs (the folders above the build folder may be anyone's): the tool beside the
    # stand-in driver library, and the tool alone.
    tool_name = os.path.basename(args.tool)
    with_driver_dir, with_driver = c_drive("Program Files", "Vantoro")
    no_driver_dir, no_driver = c_drive("Program Files", "Vantoro without driver")
    copy_into(with_driver_dir, args.tool, args.library)
    copy_into(no_driver_dir, args.tool)
    with_driver += "\\" + tool_name
    no_driver += "\\" + tool_name
    board = SharedBoard(wine, args.board, with_driver_dir, args.out)
    if not board.ready:
        return check.finish("the service under Wine: every check passed")

    port = free_port()
    listen = f"127.0.0.1:{port}"
    refused_from_a_shared_folder(wine, args.tool, args.library, listen)
    r = wine.run(with_driver, "--install-service", "--serve", listen)
    check("the installation ends 0 once the service runs", r.rc == 0, seen=r)
    check("it says where the service serves", f"serves http://{listen}/metrics" in r.out, seen=r)
    state = sc_query(wine)
    check("sc query shows it RUNNING", state.get("STATE") == "RUNNING", seen=state.get("text"))
    registered = reg_query(wine, SERVICE_KEY)
    check(
        "its command line: the program, --service and the serving options",
        registered.get("ImagePath") == f'"{with_driver}" --service --serve {listen}',
        seen=registered.get("ImagePath"),
    )
    check("it starts automatically", registered.get("Start") == "0x2", seen=registered.get("Start"))
    check("as LocalSystem", registered.get("ObjectName") == "LocalSystem", seen=registered.get("ObjectName"))
    check(
        "its display name in Chinese", registered.get("DisplayName") == DISPLAY_NAME, seen=registered.get("DisplayName")
    )
    check("its description", "Prometheus" in registered.get("Description", ""), seen=registered.get("Description"))
    source = reg_query(wine, SOURCE_KEY)
    check("the event source's messages are in the program", source.get("EventMessageFile") == with_driver, seen=source)
    check("the event source's types", source.get("TypesSupported") == "0x7", seen=source)
    check_running_page(port, "installed")

    stop_ms = stop_and_time(wine, with_driver, port)

    began = time.monotonic()
    r = wine.run("sc", "start", SERVICE)
    status, body = answered_page(port, 60)
    start_ms = (time.monotonic() - began) * 1000
    check("sc start goes through", r.rc == 0, seen=r)
    check("after sc start, /metrics answers", status == 200, seen=(status, body[:200]))
    state = wait_for_state(wine, "RUNNING", 10)
    check("sc query shows it RUNNING again", state.get("STATE") == "RUNNING", seen=state.get("text"))
    second_stop_ms = stop_and_time(wine, with_driver, port)

    failed_starts(wine, with_driver, no_driver, args.services_log)
    start_refused_once_shared(wine, no_driver_dir, no_driver, args.services_log)  # the one installed last

    # A running service removed: stopped, its process ended before the removal returns.
    r = wine.run(with_driver, "--install-service", "--serve", listen)
    check("installed again over the stopped one, it runs", r.rc == 0, seen=r)
    pid = the_process(with_driver)
    r = wine.run(with_driver, "--uninstall-service")
    check("the removal ends 0", r.rc == 0, seen=r)
    check("it says so", "stopped and removed" in r.out, seen=r)
    check("the service's process ended before the removal returned", pid is not None and not alive(pid), seen=pid)
    state = sc_query(wine)
    check("sc query: no service (exit 1, nothing printed)", state["exit"] == 1 and state["text"] == "", seen=state)
    check("no service key is left", reg_query(wine, SERVICE_KEY)["exit"] == 1)
    check("no event source is left", reg_query(wine, SOURCE_KEY)["exit"] == 1)
    r = wine.run(with_driver, "--uninstall-service")
    check("removing it again: no fault, a note", r.rc == 0 and "not installed" in r.out, seen=r)

    r = wine.run(with_driver, "--service", "--serve", listen)
    check("--service by hand: exit 64", r.rc == 64, seen=r)
    check("--service by hand says it is the manager's", "is for the service control manager" in r.err, seen=r)

    readers = check_readings_left_bank_restored(board.stop())
    check("the two scraped runs of the service read the board", readers >= 2, seen=readers)

    print(f"sc start to the first answered scrape: {start_ms:.0f} ms")
    print(f"sc stop to the service process's end: {stop_ms:.0f} ms, then {second_stop_ms:.0f} ms")
    return check.finish("the service under Wine: every check passed")


if __name__ == "__main__":
    sys.exit(main())
