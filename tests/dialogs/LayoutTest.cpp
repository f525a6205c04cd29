// The main dialog and the About box as the live windows show them: captions, styles,
// every control with its number, class, text and style in stacking order, the tab order,
// read-only values, the menu bar, and where each window opens.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "tests/dialogs/WindowFixture.h"
#include "tests/support/DialogTables.h"
#include "tests/support/ScreenGeometry.h"
#include "tests/support/Sequence.h"

namespace {

using LayoutTest = WindowTest;

std::string Describe(int id, const std::string& className, const std::string& text, DWORD style, DWORD exStyle)
{
    char line[200];
    std::snprintf(line, sizeof line, "%d %s \"%s\" style %08lX ex %08lX", id, className.c_str(), text.c_str(),
        static_cast<unsigned long>(style), static_cast<unsigned long>(exStyle));
    return line;
}

// What the live controls carry: the template's controls with the changes the system makes
// as it creates them. The dialog manager marks every control WS_EX_NOPARENTNOTIFY; a
// sunken static gets WS_EX_STATICEDGE; a bordered edit trades WS_BORDER for
// WS_EX_CLIENTEDGE (read-only, centring and the rest stay). A classic template keeps
// control numbers in 16 bits, so "no number" (-1) reads back as 0xFFFF. An icon control
// shows its icon, and the value controls show the values after construction.
std::vector<std::string> Expected(const std::vector<TemplateControl>& controls, bool classic)
{
    std::vector<std::string> lines;
    for (const TemplateControl& c : controls) {
        const int id = classic ? c.id & 0xFFFF : c.id;
        DWORD style = c.style;
        DWORD exStyle = c.exStyle | WS_EX_NOPARENTNOTIFY;
        std::string text = c.text;
        if (c.cls == "Static") {
            if (style & SS_SUNKEN)
                exStyle |= WS_EX_STATICEDGE;
            if ((style & SS_TYPEMASK) == SS_ICON)
                text = "(icon)";
        }
        if (c.cls == "Edit") {
            if (style & WS_BORDER) {
                style &= ~WS_BORDER;
                exStyle |= WS_EX_CLIENTEDGE;
            }
            const int* value = std::find(std::begin(kValueIds), std::end(kValueIds), id);
            text = value == std::end(kValueIds) ? "(not a value control)"
                                                : kConstructionTexts[value - std::begin(kValueIds)];
        }
        lines.push_back(Describe(id, c.cls, text, style, exStyle));
    }
    return lines;
}

// The children of a window in stacking order (which is also template order).
std::vector<std::string> LiveControls(HWND parent)
{
    std::vector<std::string> lines;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const DWORD style = static_cast<DWORD>(::GetWindowLongA(child, GWL_STYLE));
        const bool icon = ClassOf(child) == "Static" && (style & SS_TYPEMASK) == SS_ICON;
        if (icon) {
            EXPECT_NE(0, ::SendMessageA(child, STM_GETICON, 0, 0)) << "the icon control shows an icon";
        }
        lines.push_back(Describe(::GetDlgCtrlID(child), ClassOf(child), icon ? "(icon)" : WindowText(child), style,
            static_cast<DWORD>(::GetWindowLongA(child, GWL_EXSTYLE))));
    }
    return lines;
}

// Every top-level window gets WS_CLIPSIBLINGS, and the dialog manager gives every dialog
// the three-dimensional look (DS_3DLOOK); a dialog is also a control parent, and a
// modal frame brings WS_EX_DLGMODALFRAME and WS_EX_WINDOWEDGE.
constexpr DWORD kDialogStyleAdded = WS_CLIPSIBLINGS | DS_3DLOOK;
constexpr DWORD kDialogExAdded = WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;

// Centres compared doubled, so that a difference of one pixel from rounding is allowed.
void ExpectCentredOver(const RECT& around, const RECT& rect, const char* what)
{
    EXPECT_NEAR(around.left + around.right, rect.left + rect.right, 2) << what << ": horizontally";
    EXPECT_NEAR(around.top + around.bottom, rect.top + rect.bottom, 2) << what << ": vertically";
}

}  // namespace

TEST_F(LayoutTest, MainDialogShowsTemplate102)
{
    // The readings stay at their values after construction while the layout is read.
    dlg.afterInit = [](ObservedVantoroDlg& d) { d.KillTimer(1); };
    script.Then([&] {
        EXPECT_EQ(kMainDialogHeader.caption, WindowText(hwnd));
        EXPECT_EQ(kMainDialogHeader.style | kDialogStyleAdded, static_cast<DWORD>(::GetWindowLongA(hwnd, GWL_STYLE)));
        EXPECT_EQ(kMainDialogHeader.exStyle | kDialogExAdded, static_cast<DWORD>(::GetWindowLongA(hwnd, GWL_EXSTYLE)));
        EXPECT_EQ("#32770", ClassOf(hwnd));
        ExpectSequence("controls of dialog 102", Expected(kMainDialogControls, false), LiveControls(hwnd));
    });
    script.Then([&] { dlg.EndDialog(IDCANCEL); });
    Run();
}

TEST_F(LayoutTest, TabGoesThroughTheValueControlsInTemplateOrder)
{
    script.Then([&] {
        std::vector<std::string> walk;
        HWND first = ::GetDlgItem(hwnd, IDC_CPU_TEMP);
        EXPECT_EQ(first, ::GetFocus()) << "the first value control has the focus";
        HWND at = first;
        for (int i = 0; i < 9; ++i) {
            at = ::GetNextDlgTabItem(hwnd, at, FALSE);
            walk.push_back(std::to_string(::GetDlgCtrlID(at)));
        }
        ExpectSequence(
            "tab order from 1000", {"1001", "1002", "1003", "1007", "1008", "1009", "1011", "1000", "1001"}, walk);
    });
    script.Then([&] { dlg.EndDialog(IDCANCEL); });
    Run();
}

TEST_F(LayoutTest, ValueControlsAreReadOnly)
{
    dlg.afterInit = [](ObservedVantoroDlg& d) { d.KillTimer(1); };
    script.Then([&] {
        for (int id : kValueIds) {
            SCOPED_TRACE(id);
            HWND edit = ::GetDlgItem(hwnd, id);
            EXPECT_TRUE(::GetWindowLongA(edit, GWL_STYLE) & ES_READONLY);
            const std::string before = WindowText(edit);
            ::SendMessageA(edit, EM_SETSEL, 0, -1);
            ::SendMessageA(edit, WM_CHAR, '7', 1);
            ::SendMessageA(edit, WM_CHAR, VK_BACK, 1);
            ::SendMessageA(edit, WM_CLEAR, 0, 0);
            EXPECT_EQ(before, WindowText(edit)) << "typing or deleting changed the text";
        }
    });
    script.Then([&] { dlg.EndDialog(IDCANCEL); });
    Run();
}

TEST_F(LayoutTest, MenuBarIsMenu129)
{
    script.Then([&] {
        HMENU bar = ::GetMenu(hwnd);
        ASSERT_NE(nullptr, bar);
        HMENU loaded = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAIN_MENU));
        ExpectSequence("menu bar", MenuLines(loaded), MenuLines(bar));
        ::DestroyMenu(loaded);
        EXPECT_EQ(3, ::GetMenuItemCount(bar));
    });
    script.Then([&] { dlg.EndDialog(IDCANCEL); });
    Run();
}

TEST_F(LayoutTest, MainDialogOpensCentredInTheWorkArea)
{
    script.Then([&] {
        EXPECT_TRUE(::IsWindowVisible(hwnd));
        ExpectCentredOver(WorkArea(), Rect(hwnd), "main dialog in the work area");
    });
    script.Then([&] { dlg.EndDialog(IDCANCEL); });
    Run();
}

TEST_F(LayoutTest, AboutBoxShowsTemplate100CentredOverTheDisabledMainDialog)
{
    script.Then([&] {
        NestedWindowProbe probe([&] { return FindDialogOwnedBy(hwnd); },
            [&](HWND about) {
                EXPECT_EQ(kAboutBoxHeader.caption, WindowText(about));
                // The template's style, shown by the modal run.
                EXPECT_EQ(kAboutBoxHeader.style | WS_VISIBLE | kDialogStyleAdded,
                    static_cast<DWORD>(::GetWindowLongA(about, GWL_STYLE)));
                EXPECT_EQ(
                    kAboutBoxHeader.exStyle | kDialogExAdded, static_cast<DWORD>(::GetWindowLongA(about, GWL_EXSTYLE)));
                ExpectSequence("controls of dialog 100", Expected(kAboutBoxControls, true), LiveControls(about));
                ExpectCentredOver(Rect(hwnd), Rect(about), "About box over the dialog");
                EXPECT_FALSE(::IsWindowEnabled(hwnd)) << "main dialog while the box is open";
            });
        EXPECT_NE(nullptr, probe.Around([&] { ::SendMessageA(hwnd, WM_COMMAND, ID_HELP_ABOUT, 0); }));
        EXPECT_TRUE(::IsWindowEnabled(hwnd)) << "main dialog after the box closed";
    });
    script.Then([&] { dlg.EndDialog(IDCANCEL); });
    Run();
}
