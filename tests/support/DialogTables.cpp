#include "tests/support/DialogTables.h"

#include "res/resource.h"

namespace {

// Control styles of the main dialog.
const DWORD kLabel = 0x50021001;   // static: WS_CHILD | WS_VISIBLE | WS_GROUP | SS_SUNKEN | SS_CENTER
const DWORD kValue = 0x50810881;   // edit: WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_READONLY |
                                   // ES_AUTOHSCROLL | ES_CENTER
const DWORD kNumber = 0x50812881;  // kValue | ES_NUMBER
const DWORD kGroup = 0x50008007;   // WS_CHILD | WS_VISIBLE | BS_FLAT | BS_GROUPBOX

}  // namespace

// WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME |
// DS_SETFONT; WS_EX_APPWINDOW | WS_EX_CLIENTEDGE; menu 129; 10-point 宋体 of normal weight
// (400), DEFAULT_CHARSET.
const DialogHeader kMainDialogHeader = {
    true,
    0x90CA00C0,
    0x00040200,
    0,
    0,
    217,
    235,
    "#129",
    "",
    "Quorvane主板Fenwyle(ZR-410/ZR-420)",
    "宋体",
    10,
    400,
    0,
    1,
};

const std::vector<TemplateControl> kMainDialogControls = {
    {-1, "Static", "CPU温度(摄氏度)", 41, 16, 66, 10, kLabel, 0},
    {IDC_CPU_TEMP, "Edit", "", 146, 14, 25, 12, kValue, 0},
    {-1, "Static", "系统温度(摄氏度)", 41, 29, 66, 10, kLabel, 0},
    {IDC_SYS_TEMP, "Edit", "", 146, 28, 25, 12, kNumber, 0},
    {-1, "Static", "CPU电压(伏)", 40, 75, 66, 10, kLabel, 0},
    {IDC_CPU_VOLT, "Edit", "", 146, 73, 25, 12, kValue, 0},
    {-1, "Static", "CPU风扇转速(转/分钟)", 26, 194, 83, 10, kLabel, 0},
    {IDC_CPU_FAN, "Edit", "", 146, 193, 36, 12, kValue, 0},
    {-1, "Button", "温度监控", 7, 5, 203, 40, kGroup, WS_EX_TRANSPARENT},
    {-1, "Button", "电压监控", 7, 64, 203, 66, kGroup, 0},
    {-1, "Button", "风扇转速监控", 7, 182, 202, 42, kGroup, 0},
    {-1, "Static", "系统风扇转速(转/分钟)", 26, 208, 83, 10, kLabel, 0},
    {IDC_SYS_FAN, "Edit", "", 146, 207, 36, 12, kValue, 0},
    {-1, "Static", "+12伏电压(伏)", 40, 114, 66, 10, kLabel, 0},
    {IDC_12_VOLT, "Edit", "", 146, 112, 25, 12, kValue, 0},
    {-1, "Static", "内存电压(伏)", 40, 88, 66, 10, kLabel, 0},
    {IDC_MEM_VOLT, "Edit", "", 146, 86, 25, 12, kValue, 0},
    {-1, "Static", "芯片组电压(伏)", 40, 101, 66, 10, kLabel, 0},
    {IDC_CHIPSET_VOLT, "Edit", "", 146, 99, 25, 12, kValue, 0},
};

// A classic template: WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, no
// extended style, no menu; 9-point 宋体 (a classic template has no weight, italic or charset).
const DialogHeader kAboutBoxHeader = {
    false,
    0x80C800C0,
    0,
    0,
    0,
    168,
    51,
    "",
    "",
    "关于 Fenwyle",
    "宋体",
    9,
    0,
    0,
    0,
};

const std::vector<TemplateControl> kAboutBoxControls = {
    {-1, "Static", "#128", 11, 17, 20, 20, 0x50000003, 0},            // SS_ICON, icon 128
    {-1, "Static", "Fenwyle 1.00 版", 45, 7, 119, 8, 0x50020080, 0},  // SS_NOPREFIX
    {-1, "Static", "版权所有 (C) 2026", 45, 22, 90, 8, 0x50020000, 0},
    {-1, "Static", "Quorvane", 45, 33, 45, 10, 0x50020000, 0},
};
