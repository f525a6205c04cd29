"""End-to-end scenario of the ways to end the program: each ends the process and takes the
tray icon away."""
import user_input as hand
from product import FILE_MENU, POPUPS
from user import step


def end_with_menu(user, program):
    popup = user.open_bar_menu(program, FILE_MENU)
    user.choose(popup, POPUPS[FILE_MENU], "退出")


ENDINGS = [
    ("Enter", lambda user, program: hand.key("Return")),
    ("Esc", lambda user, program: hand.key("Escape")),
    ("Alt+F4", lambda user, program: hand.key("alt+F4")),
    ("File > 退出", end_with_menu),
]


def scenario_endings(user):
    """Each way of ending the program ends the process and takes the icon away."""
    for name, act in ENDINGS:
        step(name)
        program = user.start_sim()
        program.wait_refreshed()
        user.tray_icon()
        user.activate(program)
        act(user, program)
        program.wait_ended()
        user.tray_icon(present=False)
        user.processes.end_all()


SCENARIOS = {"endings": scenario_endings}
