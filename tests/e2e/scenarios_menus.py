"""End-to-end scenario of the menus: the menu bar, each popup and each voltage submenu,
opened with the mouse and compared with reference menus drawn with the expected texts."""
import vantoro_test as c
import screen
from product import MENU_BAR, POPUPS, SUBMENUS, VOLTAGE_MENU
from user import step


def scenario_menus(user):
    """The menu bar and each of its popups, opened with the mouse, drawn with the texts
    of the resources."""
    program = user.start_sim()
    snap, main = program.wait_main()
    program.wait_refreshed()

    step("the menu bar reads %s" % MENU_BAR)
    metrics = snap.metrics
    band = (
        metrics["cydlgframe"] + metrics["cycaption"],
        metrics["cydlgframe"] + metrics["cycaption"] + metrics["cymenu"],
    )
    inner = (main.client[0] - main.rect[0], 0, main.client[2] - main.rect[0], band[1] - band[0])

    def every_title(image):
        found = screen.title_columns(image.crop(inner))
        return len(found) == len(MENU_BAR) or c.Failure("titles at columns %s, %d expected" % (found, len(MENU_BAR)))

    seen = user.stable_image(
        "the menu bar", (main.rect[0], main.rect[1] + band[0], main.rect[2], main.rect[1] + band[1]), every_title
    )
    ref = user.inspector.show_reference("bar", 20, 20, 15000, [str(main.width)] + MENU_BAR)
    r = ref["rect"]
    user.wait_same("the menu bar", seen, "a bar of %s" % MENU_BAR, (r[0], r[1] + band[0], r[2], r[1] + band[1]))
    user.inspector.end_reference(ref)
    c.wait_for("the reference window gone", lambda: not user.inspector.dump().find(text="e2e reference", visible=True))

    for index, texts in enumerate(POPUPS):
        step("%s opens with %s" % (MENU_BAR[index], texts))
        popup = user.open_bar_menu(program, index)
        c.require(
            popup.rect[1] >= main.rect[1] + band[1] - 2 and popup.rect[0] >= main.rect[0],
            "popup %s not under the menu bar of %s" % (popup.rect, main.rect),
        )
        user.check_like_reference(MENU_BAR[index], popup, texts)

    for index, texts in enumerate(SUBMENUS):
        name = POPUPS[VOLTAGE_MENU][index].lstrip(">")
        step("%s opens with %s" % (name, texts))
        popup = user.open_bar_menu(program, VOLTAGE_MENU)
        sub = user.open_submenu(popup, index, "the submenu %s" % name)
        c.require(
            sub.rect[0] >= popup.rect[2] - 4 or sub.rect[2] <= popup.rect[0] + 4,
            "submenu %s not beside its menu %s" % (sub.rect, popup.rect),
        )
        user.check_like_reference(name, sub, texts)
    c.require(program.alive(), "the program ended")


SCENARIOS = {"menus": scenario_menus}
