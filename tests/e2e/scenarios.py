#!/usr/bin/env python3
"""End-to-end scenarios: the built programs as a user meets them.

    scenarios.py --programs DIR --inspector EXE --reference-menu EXE --out OUT_DIR SCENARIO...

Each scenario starts a program of DIR in a virtual desktop with a taskbar, acts only
through the mouse and the keyboard, and checks the live windows (through our inspector,
the first EXE) and the screen. Every wait is for the whole state a step checks. It ends the
processes it started; when a check fails it leaves a screenshot in OUT_DIR/failures/.

The scenarios live by area in the modules scenarios_*.py beside this runner; each module
gives its own in a table SCENARIOS (name -> function), and this runner gathers every
module's table. Standard library only.
"""
import argparse
import glob
import importlib
import os
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(SOURCE_ROOT, "tools"))
sys.path.insert(0, os.path.join(SOURCE_ROOT, "tests", "support", "python"))
import vantoro_test as c  # noqa: E402
from desktop_shell import enable_shell  # noqa: E402
from processes import Processes, end  # noqa: E402
from user import User  # noqa: E402


def gather_scenarios():
    """Every scenario of the modules scenarios_*.py, by name; a name given twice is refused."""
    scenarios = {}
    for path in sorted(glob.glob(os.path.join(HERE, "scenarios_*.py"))):
        module = importlib.import_module(os.path.splitext(os.path.basename(path))[0])
        for name, function in module.SCENARIOS.items():
            if name in scenarios:
                sys.exit("scenario %s is given by %s and by %s" % (name, scenarios[name].__module__, module.__name__))
            scenarios[name] = function
    return scenarios


SCENARIOS = gather_scenarios()


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--programs", required=True, help="the folder of the programs under test")
    parser.add_argument("--inspector", required=True, help="e2e_inspect.exe")
    parser.add_argument("--reference-menu", required=True, help="e2e_reference_menu.exe")
    parser.add_argument("--out", required=True)
    parser.add_argument("scenarios", nargs="+", choices=sorted(SCENARIOS))
    args = parser.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    left = Processes.leftovers()
    if left:
        print("ending processes an earlier run left behind: %s" % left, flush=True)
        end(Processes.leftovers)
    enable_shell(os.environ.get("E2E_LOADER", "wine"), os.path.join(args.out, "reg.log"))
    failed = []
    for name in args.scenarios:
        print("scenario %s: %s" % (name, SCENARIOS[name].__doc__.split("\n")[0]), flush=True)
        user = User(args, name)
        started = time.monotonic()
        try:
            SCENARIOS[name](user)
            print("scenario %s: passed (%.0f s)" % (name, time.monotonic() - started), flush=True)
        except Exception as error:  # noqa: BLE001 - every failure is reported the same way
            os.makedirs(user.failures_dir, exist_ok=True)
            shot = os.path.join(user.failures_dir, name + ".png")
            user.screen.save_png(shot)
            if not isinstance(error, c.Failure):
                traceback.print_exc()
            print("scenario %s: FAILED: %s\n  screenshot: %s" % (name, error, shot), flush=True)
            failed.append(name)
        finally:
            try:
                user.processes.end_all()
            except c.Failure as error:
                print("scenario %s: cleanup: %s" % (name, error), flush=True)
                failed.append(name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
