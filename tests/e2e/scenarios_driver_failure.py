"""End-to-end scenario of the shipped program without its port-driver library: the start-up
message, then a dialog whose values never change; and the wait for that message, which
the packaged programs' scenario shares."""
import vantoro_test as c
import user_input as hand
from desktop_names import DIALOG_CLASS
from product import CHIPSET, CPU, DRIVER_FAILURE, HELP_MENU, INITIAL
from scenarios_about import open_system_menu
from user import step


def observe_message_box(program):
    seen = program.observe()
    box = seen["snap"].one(cls=DIALOG_CLASS, text="Vantoro", visible=True)
    seen["box"] = box
    seen["box texts"] = [w.text for w in box.children if w.cls == "Static" and w.text] if box else None
    seen["box buttons"] = [w.id for w in box.children if w.cls == "Button" and w.visible] if box else None
    return seen


def wait_driver_message(program, timeout):
    """Waits for the start-up message box that says the driver is missing, with its one
    button, before the main window shows."""
    return c.wait_until(
        "the start-up message box",
        lambda: observe_message_box(program),
        {
            "box": c.Satisfying("a message box titled Vantoro", lambda box: box is not None),
            "box texts": [DRIVER_FAILURE],
            "box buttons": [1],
            "shown": False,
        },
        timeout=timeout,
    )


def scenario_no_driver(user):
    """The shipped program without its port-driver library: the message first, then a
    dialog whose values never change, whatever is chosen."""
    program = user.start("Vantoro.exe")
    step("the message box comes first, with its text and one OK button")
    seen = wait_driver_message(program, timeout=60)
    ok = [w for w in seen["box"].children if w.cls == "Button" and w.visible][0]

    step("after OK the dialog shows the values after construction, and keeps them")
    hand.click(*ok.centre())
    program.wait("the main window with the values after construction", shown=True, readings=INITIAL)
    c.holds_for("the values after construction", lambda: program.readings() == INITIAL, 2.0)
    user.tray_icon(present=False)

    step("a voltage choice changes nothing; the program stays healthy")
    user.choose_voltage(program, CPU, "1.440伏")
    user.choose_voltage(program, CHIPSET, "+ 0.06伏")
    c.holds_for("the values after construction", lambda: program.alive() and program.readings() == INITIAL, 2.0)
    user.open_bar_menu(program, HELP_MENU)
    user.close_menus()
    program.wait("the main window enabled", shown=True, enabled=True)

    step("the system menu has its About entry")
    open_system_menu(user, program)
    user.close_menus()

    step("Esc still ends it")
    user.activate(program)
    hand.key("Escape")
    program.wait_ended()


SCENARIOS = {"no_driver": scenario_no_driver}
