"""End-to-end scenario of the notification area: minimising to it and back, the tray menu,
and ending the program from it."""
import vantoro_test as c
import user_input as hand
from product import FILE_MENU, POPUPS, TRAY_MENU
from user import BARE_DESKTOP, step


# The taskbar of the scenarios' desktop while the program's window shows: the start
# button and the program's button.
TASKBAR_BUTTONS_WITH_PROGRAM = 2


def scenario_tray(user):
    """Minimise to the notification area and back, the tray menu, Exit from it."""
    program = user.start_sim()
    snap, main = program.wait_main()
    # The taskbar adds the program's button and the notification area its icon a moment
    # after the window shows: both there, and two looks in a row the same.
    tray = c.wait_settled(
        "the start button and the program's button on the taskbar, and the icon",
        user.observe_tray,
        lambda earlier, later: (earlier["icon"], earlier["button rects"]) == (later["icon"], later["button rects"]),
        lambda seen: (seen["has icon"] and seen["taskbar buttons"] == TASKBAR_BUTTONS_WITH_PROGRAM)
        or c.Failure("icon %s, taskbar buttons %s" % (seen["icon"], seen["button rects"])),
    )
    icon = tray["icon"]
    icon_centre = ((icon[0] + icon[2]) // 2, (icon[1] + icon[3]) // 2)
    step("tray icon at %s; taskbar buttons %s" % (icon, tray["button rects"]))

    def program_and_tray():
        return dict(program.observe(), **user.observe_tray())

    step("the caption's minimise button hides the window; nothing minimised remains")
    hand.click(*user.caption_point(main, snap.metrics, "minimise"))
    seen = c.wait_until(
        "the window hidden to the notification area",
        program_and_tray,
        {"shown": False, "iconic": False, "taskbar buttons": TASKBAR_BUTTONS_WITH_PROGRAM - 1, "has icon": True},
    )
    c.require(
        not [w for w in seen["snap"].windows if w.iconic],
        "minimised windows: %s" % [w for w in seen["snap"].windows if w.iconic],
    )

    step("a double click on the icon brings it back where it was")
    hand.double_click(*icon_centre)
    program.wait("the window back where it was", shown=True, iconic=False, rect=main.rect)

    step("File > 隐藏主界面 hides it, the tray menu's 显示主界面 shows it")
    popup = user.open_bar_menu(program, FILE_MENU)
    user.choose(popup, POPUPS[FILE_MENU], "隐藏主界面")
    program.wait("the window hidden", shown=False, iconic=False)
    tray_menu = open_tray_menu(user, icon_centre)
    user.choose(tray_menu, TRAY_MENU, "显示主界面")
    program.wait("the window back where it was", shown=True, iconic=False, rect=main.rect)

    step("a right button press opens the tray menu with %s; its title item does nothing" % TRAY_MENU)
    before = user.inspector.dump().visible_windows()
    tray_menu = open_tray_menu(user, icon_centre)
    # A click beside the menu would not close it: the program is not the foreground
    # application while its tray menu is open, so the click goes to the desktop.
    user.check_like_reference(
        "the tray menu", tray_menu, TRAY_MENU, close=lambda: user.choose(tray_menu, TRAY_MENU, "QuorvaneFenwyle")
    )
    c.holds_for(
        "the program unchanged",
        lambda: (
            lambda s: s["alive"]
            and s["shown"]
            and s["rect"] == main.rect
            and len(s["snap"].visible_windows()) == len(before)
        )(program.observe()),
        1.0,
    )

    step("退出 in the tray menu ends the program and the icon goes")
    tray_menu = open_tray_menu(user, icon_centre)
    user.choose(tray_menu, TRAY_MENU, "退出")
    program.wait_ended()
    user.tray_icon(present=False)


def open_tray_menu(user, icon_centre):
    """A right button press on the icon: the menu is open before the button is released,
    and the release changes nothing."""
    hand.press(icon_centre[0], icon_centre[1], 3)
    try:
        menu = user.wait_menus(1, "the tray menu, with the button still down")[0]
    finally:
        hand.release(3)
    # Away from the icon, whose tip would otherwise come up over the menu.
    hand.move(*BARE_DESKTOP)
    c.holds_for("the tray menu open after the release", lambda: user.observe_menus()["count"] == 1, 0.5)
    c.wait_for("no tip over the menu", lambda: not user.inspector.dump().find(cls="tooltips_class32", visible=True))
    return menu


SCENARIOS = {"tray": scenario_tray}
