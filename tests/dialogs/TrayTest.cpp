// The notification-area icon and the window's visibility: the icon's record, its removal
// with the window, minimising into hiding, and what each tray callback does.
#include <cstddef>
#include <cstring>

#include "tests/dialogs/WindowFixture.h"
#include "tests/support/ScreenGeometry.h"
#include "tests/support/Sequence.h"

namespace {

using TrayTest = WindowTest;

// The classic ANSI record up to the 64-byte tip: 88 bytes in the 32-bit program.
constexpr DWORD kRecordSize = sizeof(void*) == 4 ? 88 : NOTIFYICONDATAA_V1_SIZE;

// Compares all four edges, so a change of size counts as well as a move.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST_F(TrayTest, IconRecordIsAddedAtStartAndRemovedWithTheWindow)
{
    script.Then([&] {
        ASSERT_EQ(std::vector<DWORD> {NIM_ADD}, shell.messages) << "nothing removed while the dialog runs";
        dlg.EndDialog(IDCANCEL);
    });
    Run();

    // An ASSERT, since the lines below index the first and second recorded call.
    ASSERT_EQ((std::vector<DWORD> {NIM_ADD, NIM_DELETE}), shell.messages);
    const NOTIFYICONDATAA& added = shell.contents[0];
    EXPECT_EQ(kRecordSize, added.cbSize);
    EXPECT_EQ(hwnd, added.hWnd);
    EXPECT_EQ(128u, added.uID);
    EXPECT_EQ(7u, added.uFlags) << "NIF_MESSAGE | NIF_ICON | NIF_TIP";
    EXPECT_EQ(0x401u, added.uCallbackMessage);
    EXPECT_EQ(dlg.m_hIcon, added.hIcon);
    EXPECT_NE(nullptr, added.hIcon);
    EXPECT_STREQ("QuorvaneFenwyle", added.szTip);
    // Comparing addresses shows that both calls were given the dialog's own m_nid, not a temporary
    // filled with equal values.
    EXPECT_EQ(&dlg.m_nid, shell.records[0]);
    EXPECT_EQ(&dlg.m_nid, shell.records[1]);
    // Compares raw bytes up to kRecordSize, so the tip's bytes after its terminator must match
    // too, while anything beyond that size is ignored.
    EXPECT_EQ(0, std::memcmp(&added, &shell.contents[1], kRecordSize)) << "removal passes the same record";
}

TEST_F(TrayTest, MinimisingHidesAndADoubleClickShowsAtTheFormerPlace)
{
    // Declared outside the steps because the first one fills it and the later ones, run in order,
    // compare against it.
    RECT before {};
    script.Then([&] {
        before = Rect(hwnd);
        ::SendMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        EXPECT_FALSE(::IsWindowVisible(hwnd)) << "hidden";
        // Tells hiding from real minimising: an iconic window would also report another rectangle,
        // which the next check would catch.
        EXPECT_FALSE(::IsIconic(hwnd)) << "not minimised";
        EXPECT_TRUE(SameRect(before, Rect(hwnd)));
    });
    script.Then([&] {
        ::SendMessageA(hwnd, WM_TRAY_NOTIFY, IDR_MAINFRAME, WM_LBUTTONDBLCLK);
        EXPECT_TRUE(::IsWindowVisible(hwnd)) << "shown again";
        EXPECT_FALSE(::IsIconic(hwnd));
        EXPECT_TRUE(SameRect(before, Rect(hwnd))) << "at its former place and size";
    });
    // The menu bar's Hide and the tray menu's Show act the same way.
    script.Then([&] {
        ::SendMessageA(hwnd, WM_COMMAND, ID_FILE_HIDE, 0);
        EXPECT_FALSE(::IsWindowVisible(hwnd));
        ::SendMessageA(hwnd, WM_COMMAND, ID_TRAY_SHOW, 0);
        EXPECT_TRUE(::IsWindowVisible(hwnd));
        EXPECT_TRUE(SameRect(before, Rect(hwnd)));
    });
    script.Then([&] { dlg.EndDialog(IDCANCEL); });
    Run();
}

namespace {

// One tray event and its two possible effects, which are independent: the menu may open without
// the window showing, and the reverse.
struct CallbackCase {
    const char* what;
    LPARAM event;
    bool opensMenu;
    bool shows;  // from hidden
};

const CallbackCase kCallbacks[] = {
    {"left button press", WM_LBUTTONDOWN, false, false},
    {"left button release", WM_LBUTTONUP, false, false},
    {"right button release", WM_RBUTTONUP, false, false},
    {"mouse move", WM_MOUSEMOVE, false, false},
    {"right button press", WM_RBUTTONDOWN, true, false},
    {"double click", WM_LBUTTONDBLCLK, false, true},
};

}  // namespace

TEST_F(TrayTest, OnlyTheRightPressOpensTheMenuAndOnlyTheDoubleClickShows)
{
    for (const CallbackCase& c : kCallbacks) {
        // Capturing c by reference is sound although the step runs after the loop, because it
        // refers to an element of the static table, not to a loop copy.
        script.Then([&] {
            SCOPED_TRACE(c.what);
            ::ShowWindow(hwnd, SW_HIDE);
            std::vector<std::string> menu;
            // The lines are read while the menu is up, since its handle is obtained from the
            // popup's own window, and that window exists only until the menu closes.
            NestedWindowProbe probe(FindMenuWindow, [&](HWND window) {
                menu = MenuLines(reinterpret_cast<HMENU>(::SendMessageA(window, MN_GETHMENU, 0, 0)));
            });
            // The menu's modal loop holds SendMessage until it is dismissed, so the probe must
            // work during the call. A null result means that no menu window appeared.
            const bool opened
                = probe.Around([&] { ::SendMessageA(hwnd, WM_TRAY_NOTIFY, IDR_MAINFRAME, c.event); }) != nullptr;
            EXPECT_EQ(c.opensMenu, opened) << "tray menu";
            if (opened) {
                // Guards menu[0] below; on failure it leaves this step's lambda only, not the
                // test.
                ASSERT_EQ(5u, menu.size());
                EXPECT_EQ("0: 32798 \"QuorvaneFenwyle\"", menu[0]);
            }
            // The step hid the window first, so being visible now can only come from this event,
            // whatever the case before it did.
            EXPECT_EQ(c.shows, ::IsWindowVisible(hwnd) != FALSE) << "window shown";
        });
    }
    script.Then([&] {
        ::ShowWindow(hwnd, SW_SHOW);
        dlg.EndDialog(IDCANCEL);
    });
    // IDCANCEL is what the last step passes to EndDialog, so none of the tray events ended the
    // dialog with another result.
    EXPECT_EQ(IDCANCEL, Run());
}

TEST_F(TrayTest, ExitOnTheTrayMenuEndsThroughOk)
{
    script.Then([&] {
        // Told to leave the menu open, so that the two posted keys decide how it ends: with
        // nothing selected, Up goes to the last item, and Return chooses it.
        NestedWindowProbe probe(
            FindMenuWindow,
            [](HWND window) {
                // The last item, "退出", chosen with the keyboard.
                ::PostMessageA(window, WM_KEYDOWN, VK_UP, 0);
                ::PostMessageA(window, WM_KEYDOWN, VK_RETURN, 0);
            },
            NestedWindowProbe::kLeaveOpen);
        probe.Around([&] { ::SendMessageA(hwnd, WM_TRAY_NOTIFY, IDR_MAINFRAME, WM_RBUTTONDOWN); });
    });
    // No step calls EndDialog here, so the result must come from the menu command; IDOK also sets
    // it apart from the IDCANCEL the other tests end with.
    EXPECT_EQ(IDOK, Run());
}
