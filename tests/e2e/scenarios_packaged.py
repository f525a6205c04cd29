"""End-to-end scenario of the packaged 32-bit programs, unpacked from the zip users get: a
short run of each, emulated where the kernel runs no 32-bit code."""
import vantoro_test as c
import user_input as hand
from desktop_names import MAIN_CAPTION
from processes import emulated, pe_machine
from product import CLIENT_SIZE, INITIAL
from scenarios_driver_failure import wait_driver_message
from user import ALL_READINGS_FILLED, step


def scenario_packaged(user):
    """The packaged programs, briefly (under emulation each start takes a minute or more):
    the simulated-board program shows its window and readings and ends with Esc; the
    shipped program, without its driver library, shows its message, then its window with
    the values after construction, and ends with Esc."""
    slow = 600  # seconds: an emulated program's start
    user.inspector.timeout = 60

    # The test architecture was chosen by asking the kernel (tools/kernel_runs_32bit.py):
    # the 64-bit one exactly where the kernel runs no 32-bit code, and there the packaged
    # 32-bit programs go through the emulator. Our inspector is of that architecture.
    tests_64bit = pe_machine(user.inspector.exe) == 0x8664
    step("VantoroSim.exe: the window as on Windows, readings filled in and changing, Esc")
    program = user.start("VantoroSim.exe")
    step(
        "VantoroSim.exe %s the emulator, as the %d-bit test architecture says"
        % ("under" if tests_64bit else "without", 64 if tests_64bit else 32)
    )
    c.require(
        emulated(program.pid) == tests_64bit,
        "VantoroSim.exe %s under the emulator, but the tests are %s-bit"
        % ("runs" if emulated(program.pid) else "does not run", 64 if tests_64bit else 32),
    )
    seen = program.wait("the main window", timeout=slow, shown=True, **{"client size": CLIENT_SIZE})
    c.require(seen["main"].text == MAIN_CAPTION, "caption %r" % seen["main"].text)
    program.wait("the readings filled in", timeout=120, shown=True, readings=ALL_READINGS_FILLED)
    program.wait_readings_change("the refresh timer", timeout=120)
    user.activate(program, timeout=120)
    hand.key("Escape")
    program.wait("VantoroSim.exe to end", timeout=120, alive=False, main=None)
    user.processes.end_all()

    step("Vantoro.exe without its driver library: the message, OK, the window as constructed, Esc")
    program = user.start("Vantoro.exe")
    c.require(
        emulated(program.pid) == tests_64bit,
        "Vantoro.exe %s under the emulator, but the tests are %s-bit"
        % ("runs" if emulated(program.pid) else "does not run", 64 if tests_64bit else 32),
    )
    seen = wait_driver_message(program, timeout=slow)
    ok = [w for w in seen["box"].children if w.cls == "Button" and w.visible][0]
    hand.click(*ok.centre())
    program.wait("the main window with the values after construction", timeout=120, shown=True, readings=INITIAL)
    user.activate(program, timeout=120)
    hand.key("Escape")
    program.wait("Vantoro.exe to end", timeout=120, alive=False, main=None)


SCENARIOS = {"packaged": scenario_packaged}
