"""End-to-end scenario of the About box, from the system menu's entry and from Help; and
the system menu's About entry itself, which the driver-failure scenario checks too."""
import vantoro_test as c
import screen
import user_input as hand
from desktop_names import DIALOG_CLASS
from product import ABOUT_CAPTION, ABOUT_ENTRY, HELP_MENU, POPUPS, SS_ICON, SS_TYPEMASK
from user import step


def observe_about(program):
    """The About box and the main window behind it, as seen now."""
    seen = program.observe()
    box = seen["snap"].one(cls=DIALOG_CLASS, text=ABOUT_CAPTION, visible=True)
    seen["about"] = box
    if box is None:
        return seen
    icons = [w for w in box.children if w.cls == "Static" and w.style & SS_TYPEMASK == SS_ICON]
    seen["about icons"] = len(icons)
    seen["about texts"] = [w.text for w in box.children if w.cls == "Static" and w not in icons]
    seen["about buttons"] = [w.text for w in box.children if w.cls == "Button"]
    main = seen["main"]
    seen["about centred"] = main is not None and all(abs(a - b) <= 1 for a, b in zip(main.centre(), box.centre()))
    return seen


ABOUT_TEXTS = c.Satisfying(
    "['Fenwyle 1.00 版', the rights notice, 'Quorvane']",
    lambda t: t is not None and len(t) == 3 and t[0] == "Fenwyle 1.00 版" and bool(t[1]) and t[2] == "Quorvane",
)


def scenario_about(user):
    """The About box from the system menu's entry and from Help, closed with Esc."""
    program = user.start_sim()
    snap, main = program.wait_main()
    program.wait_refreshed()

    def open_from_system_menu():
        menu, rows = open_system_menu(user, program)
        hand.click(menu.rect[0] + menu.width // 2, rows[-1][1])

    def open_from_help():
        popup = user.open_bar_menu(program, HELP_MENU)
        user.choose(popup, POPUPS[HELP_MENU], "关于")

    for how, opener in (("the system menu's last entry", open_from_system_menu), ("Help > 关于", open_from_help)):
        step("About box from %s: icon, texts, no button, centred over the disabled main window" % how)
        opener()
        seen = c.wait_until(
            "the About box",
            lambda: observe_about(program),
            {
                "about": c.Satisfying("the box shown", lambda box: box is not None),
                "about icons": 1,
                "about texts": ABOUT_TEXTS,
                "about buttons": [],
                "about centred": True,
                "enabled": False,
                "alive": True,
            },
        )

        step("the readings go on changing behind it")
        before = seen["readings"]
        c.wait_until(
            "readings changing behind the About box",
            lambda: observe_about(program),
            {
                "about": c.Satisfying("the box shown", lambda box: box is not None),
                "readings": c.Satisfying(
                    "readings other than %s" % before, lambda now: now is not None and now != before
                ),
            },
        )

        step("Esc closes it")
        hand.key("Escape")
        c.wait_until(
            "the About box closed",
            lambda: observe_about(program),
            {"about": None, "enabled": True, "shown": True, "alive": True},
        )


def open_system_menu(user, program):
    """Opens the system menu with a click on the caption's icon and checks that it ends
    with a separator and the About entry; returns the menu and its rows."""
    snap, main = program.wait_main()
    icon = user.caption_point(main, snap.metrics, "icon")
    hand.click(*icon)
    menu = user.wait_menus(1, "the system menu")[0]

    def down_to_our_entry(image):
        # A menu is drawn row by row from the top: once its last row, our entry after a
        # separator, is there within a row's height of the menu's bottom edge, the whole
        # menu is.
        rows = screen.menu_rows(image, menu)
        ends = [kind for kind, _ in rows[-2:]] == ["separator", "item"]
        row_height = rows[1][1] - rows[0][1] if len(rows) >= 2 else 0
        at_bottom = ends and row_height > 0 and rows[-1][1] + row_height >= menu.rect[3] - 3
        return at_bottom or c.Failure(
            "the system menu does not end with a separator and an item at its bottom "
            "edge %d: %s" % (menu.rect[3], rows)
        )

    seen = user.stable_image("the system menu", menu.rect, down_to_our_entry)
    rows = screen.menu_rows(seen, menu)
    # Its last item reads like a menu of ours holding only that text: the item's height
    # and the width of that menu, at the same place from the menus' corners.
    user.close_menus()
    ref = user.show_reference_menu([ABOUT_ENTRY])
    r = ref["rect"]
    width, height = r[2] - r[0] - 6, r[3] - r[1] - 6
    last = seen.crop((3, menu.height - 3 - height, 3 + width, menu.height - 3))
    user.wait_same(
        "the system menu's last item",
        last,
        "an item %r" % ABOUT_ENTRY,
        (r[0] + 3, r[1] + 3, r[0] + 3 + width, r[1] + 3 + height),
    )
    user.end_reference(ref)
    hand.click(*icon)
    return user.wait_menus(1, "the system menu")[0], rows


SCENARIOS = {"about": scenario_about}
