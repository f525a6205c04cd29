// The main dialog and the About box as the live windows show them: captions, styles,
// every control with its number, class, text and style in stacking order, the tab order,
// read-only values, the menu bar, and where each window opens.
#include <cstdio>

#include "tests/support/Sequence.h"
#include "tests/window/WindowFixture.h"

namespace {

using LayoutTest = WindowTest;

struct ControlRow {
  int id;
  const char* className;
  const char* text;
  DWORD style;
  DWORD exStyle;
};

std::string Describe(int id, const std::string& className, const std::string& text, DWORD style,
                     DWORD exStyle) {
  char line[200];
  std::snprintf(line, sizeof line, "%d %s \"%s\" style %08lX ex %08lX", id, className.c_str(),
                text.c_str(), static_cast<unsigned long>(style), static_cast<unsigned long>(exStyle));
  return line;
}

std::vector<std::string> Expected(const std::vector<ControlRow>& rows) {
  std::vector<std::string> lines;
  for (const ControlRow& r : rows) lines.push_back(Describe(r.id, r.className, r.text, r.style, r.exStyle));
  return lines;
}

// The children of a window in stacking order (which is also template order).
std::vector<std::string> LiveControls(HWND parent) {
  std::vector<std::string> lines;
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const DWORD style = static_cast<DWORD>(::GetWindowLongA(child, GWL_STYLE));
    const bool icon = ClassOf(child) == "Static" && (style & SS_TYPEMASK) == SS_ICON;
    if (icon) {
      EXPECT_NE(0, ::SendMessageA(child, STM_GETICON, 0, 0)) << "the icon control shows an icon";
    }
    lines.push_back(Describe(::GetDlgCtrlID(child), ClassOf(child), icon ? "(icon)" : WindowText(child),
                             style, static_cast<DWORD>(::GetWindowLongA(child, GWL_EXSTYLE))));
  }
  return lines;
}

// Styles of template 102.
constexpr DWORD kLabel = 0x50021001;   // WS_CHILD|WS_VISIBLE|WS_GROUP|SS_SUNKEN|SS_CENTER
constexpr DWORD kValue = 0x50810881;   // WS_CHILD|WS_VISIBLE|WS_BORDER|WS_TABSTOP|ES_READONLY|
                                       // ES_AUTOHSCROLL|ES_CENTER
constexpr DWORD kNumber = 0x50812881;  // kValue|ES_NUMBER
constexpr DWORD kGroup = 0x50008007;   // WS_CHILD|WS_VISIBLE|BS_FLAT|BS_GROUPBOX

// What the live controls carry: the template's styles with the changes the system makes
// as it creates them. The dialog manager marks every control WS_EX_NOPARENTNOTIFY; a
// sunken static gets WS_EX_STATICEDGE; a bordered edit trades WS_BORDER for
// WS_EX_CLIENTEDGE (read-only, centring and the rest stay).
constexpr DWORD kControlEx = WS_EX_NOPARENTNOTIFY;
constexpr DWORD kLabelEx = kControlEx | WS_EX_STATICEDGE;
constexpr DWORD kLiveValue = kValue & ~WS_BORDER;
constexpr DWORD kLiveNumber = kNumber & ~WS_BORDER;
constexpr DWORD kValueEx = kControlEx | WS_EX_CLIENTEDGE;

// Template 102 in stacking order; the value controls show the values after construction.
const std::vector<ControlRow> kMainDialogControls = {
    {-1, "Static", "CPU温度(摄氏度)", kLabel, kLabelEx},
    {IDC_CPU_TEMP, "Edit", "0", kLiveValue, kValueEx},
    {-1, "Static", "系统温度(摄氏度)", kLabel, kLabelEx},
    {IDC_SYS_TEMP, "Edit", "0", kLiveNumber, kValueEx},
    {-1, "Static", "CPU电压(伏)", kLabel, kLabelEx},
    {IDC_CPU_VOLT, "Edit", "", kLiveValue, kValueEx},
    {-1, "Static", "CPU风扇转速(转/分钟)", kLabel, kLabelEx},
    {IDC_CPU_FAN, "Edit", "没有风扇", kLiveValue, kValueEx},
    {-1, "Button", "温度监控", kGroup, kControlEx | WS_EX_TRANSPARENT},
    {-1, "Button", "电压监控", kGroup, kControlEx},
    {-1, "Button", "风扇转速监控", kGroup, kControlEx},
    {-1, "Static", "系统风扇转速(转/分钟)", kLabel, kLabelEx},
    {IDC_SYS_FAN, "Edit", "没有风扇", kLiveValue, kValueEx},
    {-1, "Static", "+12伏电压(伏)", kLabel, kLabelEx},
    {IDC_12_VOLT, "Edit", "", kLiveValue, kValueEx},
    {-1, "Static", "内存电压(伏)", kLabel, kLabelEx},
    {IDC_MEM_VOLT, "Edit", "", kLiveValue, kValueEx},
    {-1, "Static", "芯片组电压(伏)", kLabel, kLabelEx},
    {IDC_CHIPSET_VOLT, "Edit", "", kLiveValue, kValueEx},
};

// Template 100: an icon and three texts, no button. A classic template keeps control
// numbers in 16 bits, so "no number" (-1) reads back as 0xFFFF.
constexpr int kNoNumber16 = 0xFFFF;
const std::vector<ControlRow> kAboutBoxControls = {
    {kNoNumber16, "Static", "(icon)", 0x50000003, kControlEx},
    {kNoNumber16, "Static", "Fenwyle 1.00 版", 0x50020080, kControlEx},
    {kNoNumber16, "Static", "版权所有 (C) 2026", 0x50020000, kControlEx},
    {kNoNumber16, "Static", "Quorvane", 0x50020000, kControlEx},
};

// Every top-level window gets WS_CLIPSIBLINGS, and the dialog manager gives every dialog
// the three-dimensional look (DS_3DLOOK); a dialog is also a control parent, and a
// modal frame brings WS_EX_DLGMODALFRAME and WS_EX_WINDOWEDGE.
constexpr DWORD kDialogStyleAdded = WS_CLIPSIBLINGS | DS_3DLOOK;
constexpr DWORD kDialogExAdded = WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;

RECT Rect(HWND hwnd) {
  RECT rect{};
  ::GetWindowRect(hwnd, &rect);
  return rect;
}

RECT WorkArea() {
  RECT work{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// Centres compared doubled, so that a difference of one pixel from rounding is allowed.
void ExpectCentredOver(const RECT& around, const RECT& rect, const char* what) {
  EXPECT_NEAR(around.left + around.right, rect.left + rect.right, 2) << what << ": horizontally";
  EXPECT_NEAR(around.top + around.bottom, rect.top + rect.bottom, 2) << what << ": vertically";
}

}  // namespace

TEST_F(LayoutTest, MainDialogShowsTemplate102) {
  // The readings stay at their values after construction while the layout is read.
  dlg.afterInit = [](ObservedVantoroDlg& d) { d.KillTimer(1); };
  script.Then([&] {
    EXPECT_EQ("Quorvane主板Fenwyle(ZR-410/ZR-420)", WindowText(hwnd));
    // WS_POPUP|WS_VISIBLE|WS_CAPTION|WS_SYSMENU|WS_MINIMIZEBOX|DS_MODALFRAME|DS_SETFONT.
    EXPECT_EQ(0x90CA00C0u | kDialogStyleAdded, static_cast<DWORD>(::GetWindowLongA(hwnd, GWL_STYLE)));
    // WS_EX_APPWINDOW|WS_EX_CLIENTEDGE.
    EXPECT_EQ(0x00040200u | kDialogExAdded, static_cast<DWORD>(::GetWindowLongA(hwnd, GWL_EXSTYLE)));
    EXPECT_EQ("#32770", ClassOf(hwnd));
    ExpectSequence("controls of dialog 102", Expected(kMainDialogControls), LiveControls(hwnd));
  });
  script.Then([&] { dlg.EndDialog(IDCANCEL); });
  Run();
}

TEST_F(LayoutTest, TabGoesThroughTheValueControlsInTemplateOrder) {
  script.Then([&] {
    std::vector<std::string> walk;
    HWND first = ::GetDlgItem(hwnd, IDC_CPU_TEMP);
    EXPECT_EQ(first, ::GetFocus()) << "the first value control has the focus";
    HWND at = first;
    for (int i = 0; i < 9; ++i) {
      at = ::GetNextDlgTabItem(hwnd, at, FALSE);
      walk.push_back(std::to_string(::GetDlgCtrlID(at)));
    }
    ExpectSequence("tab order from 1000",
                   {"1001", "1002", "1003", "1007", "1008", "1009", "1011", "1000", "1001"}, walk);
  });
  script.Then([&] { dlg.EndDialog(IDCANCEL); });
  Run();
}

TEST_F(LayoutTest, ValueControlsAreReadOnly) {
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

TEST_F(LayoutTest, MenuBarIsMenu129) {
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

TEST_F(LayoutTest, MainDialogOpensCentredInTheWorkArea) {
  script.Then([&] {
    EXPECT_TRUE(::IsWindowVisible(hwnd));
    ExpectCentredOver(WorkArea(), Rect(hwnd), "main dialog in the work area");
  });
  script.Then([&] { dlg.EndDialog(IDCANCEL); });
  Run();
}

TEST_F(LayoutTest, AboutBoxShowsTemplate100CentredOverTheDisabledMainDialog) {
  script.Then([&] {
    NestedWindowProbe probe([&] { return FindDialogOwnedBy(hwnd); },
                            [&](HWND about) {
                              EXPECT_EQ("关于 Fenwyle", WindowText(about));
                              // The template's style, shown by the modal run.
                              EXPECT_EQ(0x80C800C0u | WS_VISIBLE | kDialogStyleAdded,
                                        static_cast<DWORD>(::GetWindowLongA(about, GWL_STYLE)));
                              EXPECT_EQ(kDialogExAdded,
                                        static_cast<DWORD>(::GetWindowLongA(about, GWL_EXSTYLE)));
                              ExpectSequence("controls of dialog 100", Expected(kAboutBoxControls),
                                             LiveControls(about));
                              ExpectCentredOver(Rect(hwnd), Rect(about), "About box over the dialog");
                              EXPECT_FALSE(::IsWindowEnabled(hwnd)) << "main dialog while the box is open";
                            });
    EXPECT_NE(nullptr, probe.Around([&] { ::SendMessageA(hwnd, WM_COMMAND, ID_HELP_ABOUT, 0); }));
    EXPECT_TRUE(::IsWindowEnabled(hwnd)) << "main dialog after the box closed";
  });
  script.Then([&] { dlg.EndDialog(IDCANCEL); });
  Run();
}
