// Menu updates before a popup opens: which items the dialog offers to its tables, under
// which command, with which parent menu, and that nothing in either menu ever changes.
#include <cstdio>
#include <map>

#include "tests/dialogs/WindowFixture.h"
#include "tests/support/Sequence.h"

namespace {

using MenuUpdateTest = WindowTest;

// Names for the menus that appear in update records.
using MenuNames = std::map<HMENU, std::string>;

// A null handle reads as "none" and a handle missing from the map as "unknown", so a record naming
// an unexpected menu shows up as a text mismatch instead of being dropped.
std::string Name(const MenuNames& names, HMENU menu)
{
    if (!menu)
        return "none";
    auto it = names.find(menu);
    return it == names.end() ? "unknown" : it->second;
}

// Turns each record into one line of text that the tables below spell out literally, so any change
// to this format must be made in those strings too. The ", other window" and ", handled" endings
// appear only when their flags are set.
std::vector<std::string> Describe(const std::vector<UpdateRecord>& records, const MenuNames& names)
{
    std::vector<std::string> lines;
    for (const UpdateRecord& r : records) {
        char line[160];
        // The strings returned by Name are temporaries that live until the end of this full
        // expression, so their c_str() pointers stay valid for the whole call. Output longer than
        // the buffer would be cut, not overrun.
        std::snprintf(line, sizeof line, "%u at %u of %u in %s, submenu %s, parent %s%s%s", r.id, r.index, r.indexMax,
            Name(names, r.menu).c_str(), Name(names, r.subMenu).c_str(), Name(names, r.parent).c_str(),
            r.other ? ", other window" : "", r.taken ? ", handled" : "");
        lines.push_back(line);
    }
    return lines;
}

// The menu bar's popups by name.
MenuNames BarNames(HWND dialog)
{
    HMENU bar = ::GetMenu(dialog);
    // GetSubMenu counts positions from zero, so this is the bar's second entry; its own first
    // three entries are the second-level popups named below.
    HMENU voltage = ::GetSubMenu(bar, 1);
    return {{bar, "bar"}, {::GetSubMenu(bar, 0), "file"}, {voltage, "voltage"}, {::GetSubMenu(bar, 2), "help"},
        {::GetSubMenu(voltage, 0), "cpu"}, {::GetSubMenu(voltage, 1), "memory"}, {::GetSubMenu(voltage, 2), "chipset"}};
}

// The reverse of Name: a linear search, since the map is keyed by handle. A name that is not
// listed gives nullptr, which OpenPopup would then send as the popup.
HMENU ByName(const MenuNames& names, const std::string& name)
{
    for (const auto& [menu, n] : names) {
        if (n == name)
            return menu;
    }
    return nullptr;
}

struct PopupCase {
    const char* popup;
    std::vector<std::string> updates;  // as Describe writes them
};

// The index counts all entries of the popup, offered or not, so skipped ones leave gaps: "file"
// has 3 entries but records only positions 0 and 2. An entry that opens a popup has no command of
// its own, hence 32790 both for the "memory" entry in "voltage" and for the first item inside
// "memory".
const PopupCase kMenuBarPopups[] = {
    {"file",
        {"32799 at 0 of 3 in file, submenu none, parent bar", "32771 at 2 of 3 in file, submenu none, parent bar"}},
    // Each popup entry under its first item's command; only 32790 has an update handler.
    {"voltage",
        {"32780 at 0 of 3 in voltage, submenu cpu, parent bar",
            "32790 at 1 of 3 in voltage, submenu memory, parent bar, handled",
            "32775 at 2 of 3 in voltage, submenu chipset, parent bar"}},
    {"help", {"32779 at 0 of 1 in help, submenu none, parent bar"}},
    // Second-level popups have no parent.
    {"cpu",
        {"32780 at 0 of 11 in cpu, submenu none, parent none", "32781 at 2 of 11 in cpu, submenu none, parent none",
            "32782 at 3 of 11 in cpu, submenu none, parent none", "32783 at 4 of 11 in cpu, submenu none, parent none",
            "32784 at 5 of 11 in cpu, submenu none, parent none", "32785 at 6 of 11 in cpu, submenu none, parent none",
            "32786 at 7 of 11 in cpu, submenu none, parent none", "32787 at 8 of 11 in cpu, submenu none, parent none",
            "32788 at 9 of 11 in cpu, submenu none, parent none",
            "32789 at 10 of 11 in cpu, submenu none, parent none"}},
    // The four update handlers of the memory commands.
    {"memory",
        {"32790 at 0 of 5 in memory, submenu none, parent none, handled",
            "32791 at 2 of 5 in memory, submenu none, parent none, handled",
            "32792 at 3 of 5 in memory, submenu none, parent none, handled",
            "32793 at 4 of 5 in memory, submenu none, parent none, handled"}},
    {"chipset",
        {"32775 at 0 of 5 in chipset, submenu none, parent none",
            "32776 at 2 of 5 in chipset, submenu none, parent none",
            "32777 at 3 of 5 in chipset, submenu none, parent none",
            "32778 at 4 of 5 in chipset, submenu none, parent none"}},
};

// Sends the message that the system sends before it shows a popup, without showing one.
// SendMessage returns only after the dialog has handled it, so the update records are complete on
// return. FALSE in the high word says that this is not the window menu.
void OpenPopup(HWND dialog, HMENU popup, UINT index)
{
    ::SendMessageA(dialog, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(index, FALSE));
}

}  // namespace

TEST_F(MenuUpdateTest, EachPopupOfTheMenuBarOffersItsItemsAndChangesNothing)
{
    // The baseline comes from a separate copy of the menu resource, reduced to text before that
    // copy is destroyed, so nothing done to the dialog's own menu can alter it.
    const std::vector<std::string> asLoaded = [] {
        HMENU loaded = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAIN_MENU));
        std::vector<std::string> lines = MenuLines(loaded);
        ::DestroyMenu(loaded);
        return lines;
    }();
    // The steps are only queued here and run later, inside Run. Capturing c by reference works
    // because it refers to an element of a namespace-scope array; a per-iteration copy would be
    // gone by then.
    for (const PopupCase& c : kMenuBarPopups) {
        script.Then([&] {
            const MenuNames names = BarNames(hwnd);
            // Records accumulate across openings, so those of earlier popups must go before this
            // one is opened.
            dlg.updates.clear();
            OpenPopup(hwnd, ByName(names, c.popup), 0);
            ExpectSequence(std::string("updates opening ") + c.popup, c.updates, Describe(dlg.updates, names));
            ExpectSequence("menu 129 after the updates", asLoaded, MenuLines(::GetMenu(hwnd)));
        });
    }
    // Also after voltages were chosen: no item shows the choice.
    script.Then([&] {
        for (UINT id : {ID_MEM_PLUS_006, ID_CHIPSET_PLUS_009, ID_CPU_1490}) {
            ::SendMessageA(hwnd, WM_COMMAND, id, 0);
        }
        const MenuNames names = BarNames(hwnd);
        // The popups are opened after the commands because an update handler gets its chance to
        // mark an item only at that moment. Here just the menu's text is compared, not the
        // records.
        for (const char* popup : {"voltage", "cpu", "memory", "chipset"}) {
            OpenPopup(hwnd, ByName(names, popup), 0);
        }
        ExpectSequence("menu 129 after choices and updates", asLoaded, MenuLines(::GetMenu(hwnd)));
    });
    script.Then([&] { dlg.EndDialog(IDCANCEL); });
    Run();
}

namespace {

// A popup of the test's own: plain items, separators, and popup entries whose first item
// is an item, a separator, another popup, or nothing.
struct OwnMenu {
    // The member initialisers create all five popups before the constructor body runs, so the body
    // can fill and attach them in any order.
    HMENU menu = ::CreatePopupMenu();
    HMENU startsWithItem = ::CreatePopupMenu();
    HMENU startsWithSeparator = ::CreatePopupMenu();
    HMENU startsWithPopup = ::CreatePopupMenu();
    HMENU empty = ::CreatePopupMenu();

    OwnMenu()
    {
        ::AppendMenuA(startsWithItem, MF_STRING, kOwnItemFirst + 4, "first");
        ::AppendMenuA(startsWithSeparator, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuA(startsWithSeparator, MF_STRING, kOwnItemFirst + 5, "after the separator");
        ::AppendMenuA(startsWithPopup, MF_POPUP, reinterpret_cast<UINT_PTR>(::CreatePopupMenu()), "inner");

        ::AppendMenuA(menu, MF_STRING, kOwnItemFirst, "a");
        ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(startsWithSeparator), "sep first");
        ::AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(startsWithPopup), "popup first");
        ::AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(empty), "empty");
        ::AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(startsWithItem), "item first");
        ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuA(menu, MF_STRING, kOwnItemFirst + 1, "b");
    }
    // One call is enough because the constructor attached the other popups to this one, directly
    // or through startsWithPopup.
    ~OwnMenu() { ::DestroyMenu(menu); }  // with its submenus
    // Lists just the two menus that the expected records mention; a record with one of the other
    // popups would read "unknown" and fail the comparison.
    MenuNames Names() const { return {{menu, "own"}, {startsWithItem, "item first"}}; }
};

}  // namespace

TEST_F(MenuUpdateTest, SeparatorsAndPopupsNotStartingWithAnItemAreNeverOffered)
{
    script.Then([&] {
        OwnMenu own;
        dlg.updates.clear();
        OpenPopup(hwnd, own.menu, 0);
        // The popup's positions are: 0 "a", 1 separator, 2 to 4 the popups starting with a
        // separator, a popup or nothing, 5 "item first", 6 separator, 7 "b". Only 0, 5 and 7 are
        // offered, and position 5 goes under 40005, the first command inside its submenu.
        ExpectSequence("updates",
            {"40001 at 0 of 8 in own, submenu none, parent none, handled",
                "40005 at 5 of 8 in own, submenu item first, parent none, handled",
                "40002 at 7 of 8 in own, submenu none, parent none, handled"},
            Describe(dlg.updates, own.Names()));
    });
    script.Then([&] { dlg.EndDialog(IDCANCEL); });
    Run();
}

namespace {

struct RemovalCase {
    const char* what;
    std::vector<UINT> items;  // the popup: command numbers, 0 for a separator
    std::set<UINT> removed;   // items whose update handler deletes them
    std::vector<std::string> updates;
    // What Items must return afterwards, in menu order, again with 0 for a separator.
    std::vector<UINT> left;
};

// Each record holds the position and count from before its own item is deleted. In the second case
// 40001 is at 0 of 5 and goes, so 40002 is at 0 of 4 and stays; 40003 at 1 of 4 goes, the
// separator moves to 1, and 40004 is at 2 of 3. A scan that still advanced after a deletion would
// miss the item that moved up.
const RemovalCase kRemovals[] = {
    {"the first item removes itself", {40001, 40002, 40003}, {40001},
        {"40001 at 0 of 3 in own, submenu none, parent none, handled",
            "40002 at 0 of 2 in own, submenu none, parent none, handled",
            "40003 at 1 of 2 in own, submenu none, parent none, handled"},
        {40002, 40003}},
    {"the first and a middle item remove themselves", {40001, 40002, 40003, 0, 40004}, {40001, 40003},
        {"40001 at 0 of 5 in own, submenu none, parent none, handled",
            "40002 at 0 of 4 in own, submenu none, parent none, handled",
            "40003 at 1 of 4 in own, submenu none, parent none, handled",
            "40004 at 2 of 3 in own, submenu none, parent none, handled"},
        {40002, 0, 40004}},
    {"every item removes itself", {40001, 40002}, {40001, 40002},
        {"40001 at 0 of 2 in own, submenu none, parent none, handled",
            "40002 at 0 of 1 in own, submenu none, parent none, handled"},
        {}},
    {"the last item removes itself", {40001, 0, 40002}, {40002},
        {"40001 at 0 of 3 in own, submenu none, parent none, handled",
            "40002 at 2 of 3 in own, submenu none, parent none, handled"},
        {40001, 0}},
};

// A separator reads back as 0, the number it was appended with, which lets the result be compared
// directly with RemovalCase::left.
std::vector<UINT> Items(HMENU menu)
{
    std::vector<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
        ids.push_back(::GetMenuItemID(menu, i));
    return ids;
}

}  // namespace

TEST_F(MenuUpdateTest, AnItemThatRemovesItselfLetsTheScanGoOnWithTheNext)
{
    for (const RemovalCase& c : kRemovals) {
        script.Then([&] {
            SCOPED_TRACE(c.what);
            HMENU menu = ::CreatePopupMenu();
            for (UINT id : c.items) {
                ::AppendMenuA(menu, id ? MF_STRING : MF_SEPARATOR, id, id ? "item" : nullptr);
            }
            dlg.updates.clear();
            // The set applies to this one opening. It is cleared straight afterwards because the
            // cases reuse the same command numbers.
            dlg.removeWhenUpdated = c.removed;
            OpenPopup(hwnd, menu, 0);
            dlg.removeWhenUpdated.clear();
            ExpectSequence("updates", c.updates, Describe(dlg.updates, {{menu, "own"}}));
            EXPECT_EQ(c.left, Items(menu));
            ::DestroyMenu(menu);
        });
    }
    script.Then([&] { dlg.EndDialog(IDCANCEL); });
    Run();
}

TEST_F(MenuUpdateTest, TrackedTrayMenuIsItsOwnParentAndStaysAsLoaded)
{
    // Declared outside the steps because the probe fills it during Run and it is compared after
    // Run has returned. If no menu ever appeared it stays empty and that comparison fails.
    std::vector<std::string> shown;
    script.Then([&] {
        NestedWindowProbe menu(FindMenuWindow, [&](HWND window) {
            // The dialog creates the tray menu itself, so its handle is learned by asking the menu
            // window for it; the name map can be built only at this point.
            HMENU popup = reinterpret_cast<HMENU>(::SendMessageA(window, MN_GETHMENU, 0, 0));
            ExpectSequence("updates while tracked",
                {"32798 at 0 of 5 in tray, submenu none, parent tray",
                    "32796 at 2 of 5 in tray, submenu none, parent tray",
                    "32797 at 4 of 5 in tray, submenu none, parent tray"},
                Describe(dlg.updates, {{popup, "tray"}}));
            // Kept as text, so the later comparison does not depend on the menu still existing.
            shown = MenuLines(popup);
        });
        dlg.updates.clear();
        // The send blocks in the menu's own loop while the menu is tracked. The probe's timer
        // fires inside that loop, inspects the menu and ends it, which lets the send return; a
        // null result means no menu window was seen.
        EXPECT_NE(nullptr, menu.Around([&] { ::SendMessageA(hwnd, WM_TRAY_NOTIFY, IDR_MAINFRAME, WM_RBUTTONDOWN); }));
    });
    script.Then([&] { dlg.EndDialog(IDCANCEL); });
    Run();
    ExpectSequence("tray menu while tracked",
        {"0: 32798 \"QuorvaneFenwyle\"", "1: separator", "2: 32796 \"显示主界面\"", "3: separator",
            "4: 32797 \"退出\""},
        shown);
}
