"""End-to-end scenario of the voltage commands: a step chosen in the 调压 menu shows in its
reading at the next refresh."""
import re

import vantoro_test as c
from product import CHIPSET, CPU, FORMATS, MEMORY, POPUPS, VOLTAGE_MENU
from user import step


# Voltage choices and what the reading shows afterwards: submenu, item, control, and the
# text expected, or "+V" for a rise of about V volts over the text shown before.
VOLTAGE_CASES = [
    (CPU, "1.440伏", 1002, "1.44"),
    (CPU, "1.540伏", 1002, "1.54"),
    (CPU, "默认", 1002, "1.30"),
    (CHIPSET, "+ 0.06伏", 1011, "1.30"),
    (CHIPSET, "+ 0.09伏", 1011, "1.33"),
    (CHIPSET, "默认电压", 1011, "1.24"),
    (MEMORY, "+ 0.06伏", 1009, "+0.06"),
    (MEMORY, "默认电压", 1009, "2.60"),
]
SENSOR_STEP_VOLTS = 0.016  # one count of the sensor chip's voltage inputs


def voltage_shown(control, expected, before):
    if expected.startswith("+"):
        rise = float(expected)

        def risen(values):
            text = values[control] if values else ""
            return (
                re.fullmatch(FORMATS[control], text) is not None
                and abs(float(text) - float(before) - rise) <= SENSOR_STEP_VOLTS + 0.001
            )

        return c.Satisfying("control %d about %.2f V above %s" % (control, rise, before), risen)
    return c.Satisfying(
        "control %d showing %s" % (control, expected), lambda values: values is not None and values[control] == expected
    )


def scenario_voltage(user):
    """A voltage step chosen in the menu shows in its reading at the next refresh."""
    program = user.start_sim()
    program.wait_refreshed()
    for submenu, item, control, expected in VOLTAGE_CASES:
        before = program.readings()[control]
        step(
            "%s > %s: control %d shows %s (was %s)"
            % (POPUPS[VOLTAGE_MENU][submenu].lstrip(">"), item, control, expected, before)
        )
        user.choose_voltage(program, submenu, item)
        program.wait("the new voltage shown", readings=voltage_shown(control, expected, before))
    c.require(program.alive(), "the program ended")


SCENARIOS = {"voltage": scenario_voltage}
