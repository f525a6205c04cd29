// The compiled resources, read back at run time from this executable, which links the
// product's resource script: both dialog templates byte by byte, both menus as the system
// loads them, the string table, the icon's images and the version block.
// Texts are compared as code page 936 bytes; failures print expected beside actual.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "res/resource.h"

namespace {

HMODULE Self() { return GetModuleHandleW(nullptr); }

std::string ToGbk(const wchar_t* text, int length = -1) {
    if (length == 0) return std::string();
    int n = WideCharToMultiByte(936, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(936, 0, text, length, &out[0], n, nullptr, nullptr);
    if (length < 0 && !out.empty()) out.pop_back();  // the terminating zero
    return out;
}

// GBK bytes shown as UTF-8, for failure messages only.
std::string Shown(const std::string& gbk) {
    if (gbk.empty()) return "\"\"";
    int n = MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), &wide[0], n);
    int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    std::string utf8(m, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, &utf8[0], m, nullptr, nullptr);
    return "\"" + utf8 + "\"";
}

std::string Hex(DWORD v) {
    char buf[16];
    snprintf(buf, sizeof buf, "0x%08lX", static_cast<unsigned long>(v));
    return buf;
}

// ---------------------------------------------------------------------------------------
// Dialog templates, parsed from the raw RT_DIALOG resource.

class Reader {
public:
    explicit Reader(const BYTE* p) : base_(p), p_(p) {}
    WORD Word() { WORD v; std::memcpy(&v, p_, 2); p_ += 2; return v; }
    DWORD Dword() { DWORD v; std::memcpy(&v, p_, 4); p_ += 4; return v; }
    short Short() { return static_cast<short>(Word()); }
    BYTE Byte() { return *p_++; }
    void AlignDword() { while ((p_ - base_) % 4) ++p_; }
    std::wstring WString() {
        std::wstring s;
        for (WORD c; (c = Word()) != 0;) s += static_cast<wchar_t>(c);
        return s;
    }
    // A name or a number: 0 = none, 0xFFFF + ordinal, or a zero-terminated string.
    std::string NameOrOrdinal(const char* const* ordinalNames = nullptr) {
        WORD first;
        std::memcpy(&first, p_, 2);
        if (first == 0) { p_ += 2; return ""; }
        if (first == 0xFFFF) {
            p_ += 2;
            WORD ordinal = Word();
            if (ordinalNames && ordinal >= 0x80 && ordinal <= 0x85) return ordinalNames[ordinal - 0x80];
            return "#" + std::to_string(ordinal);
        }
        std::wstring s = WString();
        return ToGbk(s.c_str(), static_cast<int>(s.size()));
    }

private:
    const BYTE* base_;
    const BYTE* p_;
};

const char* const kClassOrdinals[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};

struct Control {
    int id;
    std::string cls;   // system classes by name ("Static"), as their ordinals give them
    std::string text;  // "#128" for a resource number
    short x, y, cx, cy;
    DWORD style, exStyle;
};

bool operator==(const Control& a, const Control& b) {
    return a.id == b.id && lstrcmpiA(a.cls.c_str(), b.cls.c_str()) == 0 && a.text == b.text &&
           a.x == b.x && a.y == b.y && a.cx == b.cx && a.cy == b.cy && a.style == b.style &&
           a.exStyle == b.exStyle;
}

std::string Describe(const Control& c) {
    std::ostringstream s;
    s << "id " << c.id << ", " << c.cls << " " << Shown(c.text) << " at " << c.x << "," << c.y
      << " size " << c.cx << "x" << c.cy << ", style " << Hex(c.style) << ", exstyle " << Hex(c.exStyle);
    return s.str();
}

struct Dialog {
    bool extended = false;
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string menu, windowClass, caption, face;
    WORD pointSize = 0, weight = 0;
    BYTE italic = 0, charset = 0;
    std::vector<Control> controls;
    std::vector<WORD> creationDataSizes;
    std::vector<DWORD> helpIds;
};

Dialog LoadDialogTemplate(int id) {
    Dialog d;
    HRSRC res = FindResourceW(Self(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5) /* RT_DIALOG */);
    if (!res) return d;
    Reader r(static_cast<const BYTE*>(LockResource(LoadResource(Self(), res))));
    WORD count;
    WORD first = r.Word(), second = r.Word();
    d.extended = first == 1 && second == 0xFFFF;
    if (d.extended) {
        r.Dword();  // help id
        d.exStyle = r.Dword();
        d.style = r.Dword();
    } else {
        d.style = first | (static_cast<DWORD>(second) << 16);
        d.exStyle = r.Dword();
    }
    count = r.Word();
    d.x = r.Short(); d.y = r.Short(); d.cx = r.Short(); d.cy = r.Short();
    d.menu = r.NameOrOrdinal();
    d.windowClass = r.NameOrOrdinal();
    std::wstring caption = r.WString();
    d.caption = ToGbk(caption.c_str(), static_cast<int>(caption.size()));
    if (d.style & DS_SETFONT) {
        d.pointSize = r.Word();
        if (d.extended) {
            d.weight = r.Word();
            d.italic = r.Byte();
            d.charset = r.Byte();
        }
        std::wstring face = r.WString();
        d.face = ToGbk(face.c_str(), static_cast<int>(face.size()));
    }
    for (WORD i = 0; i < count; ++i) {
        r.AlignDword();
        Control c{};
        if (d.extended) {
            d.helpIds.push_back(r.Dword());
            c.exStyle = r.Dword();
            c.style = r.Dword();
        } else {
            c.style = r.Dword();
            c.exStyle = r.Dword();
        }
        c.x = r.Short(); c.y = r.Short(); c.cx = r.Short(); c.cy = r.Short();
        c.id = d.extended ? static_cast<int>(r.Dword()) : r.Short();
        c.cls = r.NameOrOrdinal(kClassOrdinals);
        c.text = r.NameOrOrdinal();
        WORD extra = r.Word();
        d.creationDataSizes.push_back(extra);
        for (WORD k = 0; k < extra; ++k) r.Byte();
        d.controls.push_back(c);
    }
    return d;
}

void ExpectControls(const Dialog& d, const std::vector<Control>& expected) {
    ASSERT_EQ(expected.size(), d.controls.size()) << "number of controls";
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(expected[i] == d.controls[i])
            << "control #" << i + 1 << "\n  expected: " << Describe(expected[i])
            << "\n    actual: " << Describe(d.controls[i]);
        EXPECT_EQ(0, d.creationDataSizes[i]) << "control #" << i + 1 << " carries creation data";
    }
}

// Control styles of the main dialog.
constexpr DWORD kLabel = 0x50021001;   // static: SS_CENTER | SS_SUNKEN | WS_GROUP
constexpr DWORD kValue = 0x50810881;   // edit: WS_BORDER | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL | ES_CENTER
constexpr DWORD kNumber = 0x50812881;  // kValue | ES_NUMBER
constexpr DWORD kGroup = 0x50008007;   // BS_GROUPBOX | BS_FLAT

const std::vector<Control> kMainDialogControls = {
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

const std::vector<Control> kAboutBoxControls = {
    {-1, "Static", "#128", 11, 17, 20, 20, 0x50000003, 0},  // SS_ICON, icon 128
    {-1, "Static", "Fenwyle 1.00 版", 45, 7, 119, 8, 0x50020080, 0},
    {-1, "Static", "版权所有 (C) 2026", 45, 22, 90, 8, 0x50020000, 0},
    {-1, "Static", "Quorvane", 45, 33, 45, 10, 0x50020000, 0},
};

TEST(DialogTemplates, MainDialogHeader) {
    Dialog d = LoadDialogTemplate(IDD_VANTORO_DIALOG);
    EXPECT_TRUE(d.extended) << "template 102 must be an extended template";
    EXPECT_EQ(Hex(0x90CA00C0), Hex(d.style));
    EXPECT_EQ(Hex(0x00040200), Hex(d.exStyle));
    EXPECT_EQ(0, d.x);
    EXPECT_EQ(0, d.y);
    EXPECT_EQ(217, d.cx);
    EXPECT_EQ(235, d.cy);
    EXPECT_EQ("#129", d.menu);
    EXPECT_EQ("", d.windowClass);
    EXPECT_EQ(Shown("Quorvane主板Fenwyle(ZR-410/ZR-420)"), Shown(d.caption));
    EXPECT_EQ("Quorvane主板Fenwyle(ZR-410/ZR-420)", d.caption);
    EXPECT_EQ(10, d.pointSize);
    EXPECT_EQ(0, d.weight);
    EXPECT_EQ(0, d.italic);
    EXPECT_EQ(1, d.charset);
    EXPECT_EQ("宋体", d.face) << Shown(d.face);
    for (size_t i = 0; i < d.helpIds.size(); ++i) EXPECT_EQ(0u, d.helpIds[i]) << "control #" << i + 1;
}

TEST(DialogTemplates, MainDialogControlsInOrder) {
    ExpectControls(LoadDialogTemplate(IDD_VANTORO_DIALOG), kMainDialogControls);
}

TEST(DialogTemplates, AboutBoxHeader) {
    Dialog d = LoadDialogTemplate(IDD_ABOUTBOX);
    EXPECT_FALSE(d.extended) << "template 100 must be a classic template";
    EXPECT_EQ(Hex(0x80C800C0), Hex(d.style));
    EXPECT_EQ(Hex(0), Hex(d.exStyle));
    EXPECT_EQ(0, d.x);
    EXPECT_EQ(0, d.y);
    EXPECT_EQ(168, d.cx);
    EXPECT_EQ(51, d.cy);
    EXPECT_EQ("", d.menu);
    EXPECT_EQ("", d.windowClass);
    EXPECT_EQ("关于 Fenwyle", d.caption) << Shown(d.caption);
    EXPECT_EQ(9, d.pointSize);
    EXPECT_EQ("宋体", d.face) << Shown(d.face);
}

TEST(DialogTemplates, AboutBoxControlsInOrder) {
    ExpectControls(LoadDialogTemplate(IDD_ABOUTBOX), kAboutBoxControls);
}

// ---------------------------------------------------------------------------------------
// Menus, as LoadMenu builds them.

constexpr UINT kPopup = 0xFFFFFFFF;  // the entry opens a submenu
constexpr UINT kSeparator = 0;

struct MenuEntry {
    int depth;
    UINT id;           // kPopup, kSeparator or a command
    std::string text;
    UINT type, state;
};

bool operator==(const MenuEntry& a, const MenuEntry& b) {
    return a.depth == b.depth && a.id == b.id && a.text == b.text && a.type == b.type && a.state == b.state;
}

std::string Describe(const MenuEntry& e) {
    std::ostringstream s;
    s << std::string(2 * e.depth, ' ');
    if (e.id == kPopup) s << "popup ";
    else if (e.id == kSeparator) s << "separator ";
    else s << e.id << " ";
    s << Shown(e.text) << ", type " << Hex(e.type) << ", state " << Hex(e.state);
    return s.str();
}

void Flatten(HMENU menu, int depth, std::vector<MenuEntry>& out) {
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 255;
        GetMenuItemInfoW(menu, i, TRUE, &info);
        MenuEntry e{depth, info.hSubMenu ? kPopup : info.wID, ToGbk(text), info.fType, info.fState};
        out.push_back(e);
        if (info.hSubMenu) Flatten(info.hSubMenu, depth + 1, out);
    }
}

// A text item or popup: enabled, unchecked, no other state. A separator: plain, number 0,
// and greyed, as the system makes every separator it loads.
MenuEntry Item(int depth, UINT id, const char* text) { return {depth, id, text, MFT_STRING, MFS_ENABLED | MFS_UNCHECKED}; }
MenuEntry Separator(int depth) { return {depth, kSeparator, "", MFT_SEPARATOR, MFS_GRAYED}; }

void ExpectMenu(int id, const std::vector<MenuEntry>& expected) {
    HMENU menu = LoadMenuW(Self(), MAKEINTRESOURCEW(id));
    ASSERT_NE(nullptr, menu) << "menu " << id;
    std::vector<MenuEntry> actual;
    Flatten(menu, 0, actual);
    DestroyMenu(menu);
    for (size_t i = 0; i < expected.size() || i < actual.size(); ++i) {
        std::string want = i < expected.size() ? Describe(expected[i]) : "(nothing)";
        std::string got = i < actual.size() ? Describe(actual[i]) : "(nothing)";
        EXPECT_TRUE(i < expected.size() && i < actual.size() && expected[i] == actual[i])
            << "menu " << id << ", entry " << i << "\n  expected: " << want << "\n    actual: " << got;
    }
}

// Menu bar of the main dialog.
const std::vector<MenuEntry> kMainMenu = {
    Item(0, kPopup, "文件(&F)"),
        Item(1, ID_FILE_HIDE, "隐藏主界面"),
        Separator(1),
        Item(1, ID_FILE_EXIT, "退出"),
    Item(0, kPopup, "调压(&V)"),
        Item(1, kPopup, "CPU电压"),
            Item(2, ID_CPU_DEFAULT, "默认"),
            Separator(2),
            Item(2, ID_CPU_1340, "1.340伏"),
            Item(2, ID_CPU_1365, "1.365伏"),
            Item(2, ID_CPU_1390, "1.390伏"),
            Item(2, ID_CPU_1415, "1.415伏"),
            Item(2, ID_CPU_1440, "1.440伏"),
            Item(2, ID_CPU_1465, "1.465伏"),
            Item(2, ID_CPU_1490, "1.490伏"),
            Item(2, ID_CPU_1515, "1.515伏"),
            Item(2, ID_CPU_1540, "1.540伏"),
        Item(1, kPopup, "内存电压"),
            Item(2, ID_MEM_DEFAULT, "默认电压"),
            Separator(2),
            Item(2, ID_MEM_PLUS_003, "+ 0.03伏"),
            Item(2, ID_MEM_PLUS_006, "+ 0.06伏"),
            Item(2, ID_MEM_PLUS_009, "+ 0.09伏"),
        Item(1, kPopup, "芯片组电压"),
            Item(2, ID_CHIPSET_DEFAULT, "默认电压"),
            Separator(2),
            Item(2, ID_CHIPSET_PLUS_003, "+ 0.03伏"),
            Item(2, ID_CHIPSET_PLUS_006, "+ 0.06伏"),
            Item(2, ID_CHIPSET_PLUS_009, "+ 0.09伏"),
    Item(0, kPopup, "帮助(&H)"),
        Item(1, ID_HELP_ABOUT, "关于"),
};

// Opened from the notification-area icon.
const std::vector<MenuEntry> kTrayMenu = {
    Item(0, kPopup, "菜单"),
        Item(1, ID_TRAY_TITLE, "QuorvaneFenwyle"),
        Separator(1),
        Item(1, ID_TRAY_SHOW, "显示主界面"),
        Separator(1),
        Item(1, ID_TRAY_EXIT, "退出"),
};

TEST(Menus, MainMenu) { ExpectMenu(IDR_MAIN_MENU, kMainMenu); }

TEST(Menus, TrayMenu) { ExpectMenu(IDR_TRAY_MENU, kTrayMenu); }

// ---------------------------------------------------------------------------------------
// String table.

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
    reinterpret_cast<std::vector<ULONG_PTR>*>(param)->push_back(reinterpret_cast<ULONG_PTR>(name));
    return TRUE;
}

TEST(Strings, OnlyTheSystemMenuEntry) {
    wchar_t text[128] = {};
    int length = LoadStringW(Self(), IDS_ABOUTBOX, text, 128);
    EXPECT_EQ("关于 Vantoro(&A)...", ToGbk(text, length)) << Shown(ToGbk(text, length));

    // One block of sixteen (96 to 111) and nothing else in it.
    std::vector<ULONG_PTR> blocks;
    EnumResourceNamesW(Self(), MAKEINTRESOURCEW(6) /* RT_STRING */, CollectName, reinterpret_cast<LONG_PTR>(&blocks));
    EXPECT_EQ(std::vector<ULONG_PTR>{IDS_ABOUTBOX / 16 + 1}, blocks);
    for (UINT id = 96; id < 112; ++id) {
        if (id != IDS_ABOUTBOX) {
            EXPECT_EQ(0, LoadStringW(Self(), id, text, 128)) << "string " << id;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Icon 128.

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
struct GroupIconHeader {
    WORD reserved, type, count;
    GroupIconEntry entries[1];
};
#pragma pack(pop)

const BYTE* ResourceBytes(LPCWSTR name, LPCWSTR type, DWORD* size = nullptr) {
    HRSRC res = FindResourceW(Self(), name, type);
    if (!res) return nullptr;
    if (size) *size = SizeofResource(Self(), res);
    return static_cast<const BYTE*>(LockResource(LoadResource(Self(), res)));
}

TEST(Icon, FourSizesEachIn256And32BitColour) {
    const BYTE* group = ResourceBytes(MAKEINTRESOURCEW(IDR_MAINFRAME), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    ASSERT_NE(nullptr, group);
    auto* dir = reinterpret_cast<const GroupIconHeader*>(group);
    EXPECT_EQ(1, dir->type);
    ASSERT_EQ(8, dir->count);

    std::vector<std::string> expected, actual;
    for (int size : {16, 24, 32, 48})
        for (int bits : {8, 32}) expected.push_back(std::to_string(size) + "px " + std::to_string(bits) + "bpp");
    for (int i = 0; i < dir->count; ++i) {
        const GroupIconEntry& e = dir->entries[i];
        int size = e.width ? e.width : 256;
        actual.push_back(std::to_string(size) + "px " + std::to_string(e.bitCount) + "bpp");

        // The image itself: a DIB of that size and depth, colour bitmap plus mask.
        DWORD bytes = 0;
        const BYTE* image = ResourceBytes(MAKEINTRESOURCEW(e.id), MAKEINTRESOURCEW(3) /* RT_ICON */, &bytes);
        ASSERT_NE(nullptr, image) << "icon image " << e.id;
        BITMAPINFOHEADER h;
        std::memcpy(&h, image, sizeof h);
        EXPECT_EQ(e.bytes, bytes) << actual.back();
        EXPECT_EQ(size, h.biWidth) << actual.back();
        EXPECT_EQ(2 * size, h.biHeight) << actual.back();
        EXPECT_EQ(e.bitCount, h.biBitCount) << actual.back();
        EXPECT_EQ(size, e.height) << actual.back();
        EXPECT_EQ(0, e.colours) << actual.back();
        EXPECT_EQ(1, e.planes) << actual.back();
        HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(image), bytes, TRUE, 0x00030000, size, size, 0);
        EXPECT_NE(nullptr, icon) << actual.back() << " does not load";
        if (icon) DestroyIcon(icon);
    }
    std::sort(actual.begin(), actual.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, actual);

    // The system finds an exact image for each size.
    for (int size : {16, 24, 32, 48}) {
        int id = LookupIconIdFromDirectoryEx(const_cast<BYTE*>(group), TRUE, size, size, LR_DEFAULTCOLOR);
        const BYTE* image = ResourceBytes(MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));
        ASSERT_NE(nullptr, image) << size << "px: no image chosen";
        BITMAPINFOHEADER h;
        std::memcpy(&h, image, sizeof h);
        EXPECT_EQ(size, h.biWidth) << "image chosen for " << size << "px";
    }
}

// ---------------------------------------------------------------------------------------
// Version block.

TEST(Version, FixedAndStringValues) {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &handle);
    ASSERT_NE(0u, size);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(Hex(VS_FFI_SIGNATURE), Hex(fixed->dwSignature));
    EXPECT_EQ(Hex(0x00010000), Hex(fixed->dwFileVersionMS));
    EXPECT_EQ(Hex(0x00000001), Hex(fixed->dwFileVersionLS));
    EXPECT_EQ(Hex(0x00010000), Hex(fixed->dwProductVersionMS));
    EXPECT_EQ(Hex(0x00000001), Hex(fixed->dwProductVersionLS));
    EXPECT_EQ(Hex(VFT_APP), Hex(fixed->dwFileType));

    DWORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    ASSERT_EQ(4u, length);
    EXPECT_EQ(Hex(MAKELONG(0x0804, 936)), Hex(*translation)) << "Chinese (Simplified), code page 936";

    struct { const wchar_t* key; const char* value; } cases[] = {
        {L"CompanyName", "Quorvane"},
        {L"FileDescription", "Quorvane主板Fenwyle硬件监控与调压"},
        {L"FileVersion", "1.0.0.1"},
        {L"InternalName", "Vantoro"},
        {L"LegalCopyright", "版权所有 (C) 2026 Quorvane"},
        {L"OriginalFilename", "Vantoro.exe"},
        {L"ProductName", "Fenwyle"},
        {L"ProductVersion", "1.0.0.1"},
    };
    for (auto& c : cases) {
        std::wstring query = std::wstring(L"\\StringFileInfo\\080403a8\\") + c.key;
        wchar_t* value = nullptr;
        std::string actual = "(missing)";
        if (VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) && value)
            actual = ToGbk(value);
        EXPECT_EQ(std::string(c.value), actual)
            << ToGbk(c.key) << ": expected " << Shown(c.value) << ", actual " << Shown(actual);
    }
}

}  // namespace
