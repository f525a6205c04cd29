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
#include "tests/support/DialogTables.h"
#include "tests/support/DialogTemplate.h"
#include "tests/support/Gbk.h"
#include "tests/support/MenuReader.h"
#include "tests/support/Sequence.h"

namespace {

// Reads the resources linked into the running executable and compares them with expected tables.
// Self() gives the module handle used for dialogs, menus, strings and icons, while the version
// test finds the executable by its path. Dialog headers and menus are flattened into lists of text
// lines first, so that a failure can point at one field or item. Icons are followed from the group
// directory to each image, and then looked up again through the system's own choice by size.
HMODULE Self() { return GetModuleHandleW(nullptr); }

// Numbers are compared as these strings so that a failure prints flags and versions in
// hexadecimal. The text takes ten characters and a terminator, within the buffer's 16.
std::string Hex(DWORD v)
{
    char buf[16];
    snprintf(buf, sizeof buf, "0x%08lX", static_cast<unsigned long>(v));
    return buf;
}

// ---------------------------------------------------------------------------------------
// Dialog templates, parsed from the raw RT_DIALOG resource.

// The header, one field a line, texts as code page 936 bytes.
std::vector<std::string> HeaderLines(const DialogHeader& d)
{
    std::ostringstream font;
    // The int casts make a byte-sized field print as a number, since a stream would write it as a
    // character.
    font << d.pointSize << " pt \"" << d.face << "\", weight " << d.weight << ", italic " << int(d.italic)
         << ", charset " << int(d.charset);
    return {
        std::string("template: ") + (d.extended ? "extended" : "classic"),
        "style: " + Hex(d.style),
        "exstyle: " + Hex(d.exStyle),
        "at: " + std::to_string(d.x) + "," + std::to_string(d.y),
        "size: " + std::to_string(d.cx) + "x" + std::to_string(d.cy),
        "menu: \"" + d.menu + "\"",
        "class: \"" + d.windowClass + "\"",
        "caption: \"" + d.caption + "\"",
        "font: " + font.str(),
    };
}

struct HeaderCase {
    int id;
    // Points at a shared expected table and does not own it.
    const DialogHeader* expected;
};

const HeaderCase kHeaders[] = {
    {IDD_VANTORO_DIALOG, &kMainDialogHeader},
    {IDD_ABOUTBOX, &kAboutBoxHeader},
};

TEST(DialogTemplates, Headers)
{
    for (const HeaderCase& c : kHeaders) {
        const DialogTemplate t = ReadDialogTemplate(Self(), c.id);
        const std::string what = "header of template " + std::to_string(c.id);
        ExpectSequence(what, HeaderLines(*c.expected), HeaderLines(t.header));
        // Help ids are held apart from the header lines, so they need a check of their own. The
        // message counts controls from 1, the index from 0.
        for (size_t i = 0; i < t.helpIds.size(); ++i)
            EXPECT_EQ(0u, t.helpIds[i]) << what << ", help id of control #" << i + 1;
    }
}

// Compares by position, so two controls that swap places fail even if both are otherwise right. A
// failed assertion here leaves only this helper, not the test that called it.
void ExpectControls(const DialogTemplate& d, const std::vector<TemplateControl>& expected)
{
    // Must stop on a mismatch, because the loop indexes the actual controls by the length of the
    // expected list.
    ASSERT_EQ(expected.size(), d.controls.size()) << "number of controls";
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(expected[i] == d.controls[i]) << "control #" << i + 1 << "\n  expected: " << Describe(expected[i])
                                                  << "\n    actual: " << Describe(d.controls[i]);
        EXPECT_EQ(0, d.creationDataSizes[i]) << "control #" << i + 1 << " carries creation data";
    }
}

TEST(DialogTemplates, MainDialogControlsInOrder)
{
    ExpectControls(ReadDialogTemplate(Self(), IDD_VANTORO_DIALOG), kMainDialogControls);
}

TEST(DialogTemplates, AboutBoxControlsInOrder)
{
    ExpectControls(ReadDialogTemplate(Self(), IDD_ABOUTBOX), kAboutBoxControls);
}

// ---------------------------------------------------------------------------------------
// Menus, as LoadMenu builds them.

void ExpectMenu(int id, const std::vector<std::string>& expected)
{
    HMENU menu = LoadMenuW(Self(), MAKEINTRESOURCEW(id));
    ASSERT_NE(nullptr, menu) << "menu " << id;
    // The lines are copied out before the menu is destroyed, as its handle is useless afterwards.
    // The menu belongs to no window, so nothing else would free it.
    const std::vector<std::string> actual = MenuLines(menu);
    DestroyMenu(menu);
    ExpectSequence("menu " + std::to_string(id), expected, actual);
}

// Menu bar of the main dialog.
const std::vector<std::string> kMainMenu = {
    PopupLine("0", "文件(&F)"),
    ItemLine("0.0", ID_FILE_HIDE, "隐藏主界面"),
    SeparatorLine("0.1"),
    ItemLine("0.2", ID_FILE_EXIT, "退出"),
    PopupLine("1", "调压(&V)"),
    PopupLine("1.0", "CPU电压"),
    ItemLine("1.0.0", ID_CPU_DEFAULT, "默认"),
    SeparatorLine("1.0.1"),
    ItemLine("1.0.2", ID_CPU_1340, "1.340伏"),
    ItemLine("1.0.3", ID_CPU_1365, "1.365伏"),
    ItemLine("1.0.4", ID_CPU_1390, "1.390伏"),
    ItemLine("1.0.5", ID_CPU_1415, "1.415伏"),
    ItemLine("1.0.6", ID_CPU_1440, "1.440伏"),
    ItemLine("1.0.7", ID_CPU_1465, "1.465伏"),
    ItemLine("1.0.8", ID_CPU_1490, "1.490伏"),
    ItemLine("1.0.9", ID_CPU_1515, "1.515伏"),
    ItemLine("1.0.10", ID_CPU_1540, "1.540伏"),
    PopupLine("1.1", "内存电压"),
    ItemLine("1.1.0", ID_MEM_DEFAULT, "默认电压"),
    SeparatorLine("1.1.1"),
    ItemLine("1.1.2", ID_MEM_PLUS_003, "+ 0.03伏"),
    ItemLine("1.1.3", ID_MEM_PLUS_006, "+ 0.06伏"),
    ItemLine("1.1.4", ID_MEM_PLUS_009, "+ 0.09伏"),
    PopupLine("1.2", "芯片组电压"),
    ItemLine("1.2.0", ID_CHIPSET_DEFAULT, "默认电压"),
    SeparatorLine("1.2.1"),
    ItemLine("1.2.2", ID_CHIPSET_PLUS_003, "+ 0.03伏"),
    ItemLine("1.2.3", ID_CHIPSET_PLUS_006, "+ 0.06伏"),
    ItemLine("1.2.4", ID_CHIPSET_PLUS_009, "+ 0.09伏"),
    PopupLine("2", "帮助(&H)"),
    ItemLine("2.0", ID_HELP_ABOUT, "关于"),
};

// Opened from the notification-area icon.
const std::vector<std::string> kTrayMenu = {
    PopupLine("0", "菜单"),
    ItemLine("0.0", ID_TRAY_TITLE, "QuorvaneFenwyle"),
    SeparatorLine("0.1"),
    ItemLine("0.2", ID_TRAY_SHOW, "显示主界面"),
    SeparatorLine("0.3"),
    ItemLine("0.4", ID_TRAY_EXIT, "退出"),
};

// The path in each expected line gives zero-based positions from the outer menu inwards, with
// separators counted. "1.0.2" is the third entry of the first popup under the second entry of the
// bar, so adding a separator renumbers what follows it.
TEST(Menus, MainMenu) { ExpectMenu(IDR_MAIN_MENU, kMainMenu); }

// The resource has a single popup at the top, and the tray items sit one level below it as 0.0 to
// 0.4.
TEST(Menus, TrayMenu) { ExpectMenu(IDR_TRAY_MENU, kTrayMenu); }

// ---------------------------------------------------------------------------------------
// String table.

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param)
{
    // A resource named by number arrives as that number in place of a pointer, so the cast
    // recovers the block's id. A block named by text would give an address and fail the
    // comparison.
    reinterpret_cast<std::vector<ULONG_PTR>*>(param)->push_back(reinterpret_cast<ULONG_PTR>(name));
    // Returning FALSE would end the enumeration after the first block and hide any others.
    return TRUE;
}

TEST(Strings, OnlyTheSystemMenuEntry)
{
    wchar_t text[128] = {};
    // The length returned excludes the terminator and is 0 if the string does not exist.
    int length = LoadStringW(Self(), IDS_ABOUTBOX, text, 128);
    EXPECT_EQ("关于 Vantoro(&A)...", ToGbk(text, length)) << Shown(ToGbk(text, length));

    // One block of sixteen (96 to 111) and nothing else in it.
    std::vector<ULONG_PTR> blocks;
    EnumResourceNamesW(Self(), MAKEINTRESOURCEW(6) /* RT_STRING */, CollectName, reinterpret_cast<LONG_PTR>(&blocks));
    // Strings are stored sixteen to a block, numbered from 1: any id from 96 to 111 gives 96 / 16
    // + 1 = 7. The braces matter, as parentheses would build a vector of that many zeros.
    EXPECT_EQ(std::vector<ULONG_PTR> {IDS_ABOUTBOX / 16 + 1}, blocks);
    // These bounds are written out, so they must move along with IDS_ABOUTBOX if it is ever given
    // an id in another block.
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
    // The layout is that of the resource bytes, hence the packing to 2: an entry takes 14 bytes,
    // and default alignment would pad it to 16 and misplace each entry after the first.
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    // Names the RT_ICON resource that holds the image.
    WORD id;
};
struct GroupIconHeader {
    WORD reserved, type, count;
    // Stands for as many entries as count says; the others follow directly in the resource's
    // bytes.
    GroupIconEntry entries[1];
};
#pragma pack(pop)

// Returns a pointer into the loaded module, so the caller frees nothing and must not write through
// it. If the resource is not found the result is null and size is left untouched.
const BYTE* ResourceBytes(LPCWSTR name, LPCWSTR type, DWORD* size = nullptr)
{
    HRSRC res = FindResourceW(Self(), name, type);
    if (!res)
        return nullptr;
    if (size)
        *size = SizeofResource(Self(), res);
    return static_cast<const BYTE*>(LockResource(LoadResource(Self(), res)));
}

TEST(Icon, FourSizesEachIn256And32BitColour)
{
    const BYTE* group = ResourceBytes(MAKEINTRESOURCEW(IDR_MAINFRAME), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    ASSERT_NE(nullptr, group);
    auto* dir = reinterpret_cast<const GroupIconHeader*>(group);
    EXPECT_EQ(1, dir->type);
    // Four sizes in two depths make 8. The test stops here on another count, before the loop
    // trusts it to walk the entries.
    ASSERT_EQ(8, dir->count);

    std::vector<std::string> expected, actual;
    for (int size : {16, 24, 32, 48})
        for (int bits : {8, 32})
            expected.push_back(std::to_string(size) + "px " + std::to_string(bits) + "bpp");
    for (int i = 0; i < dir->count; ++i) {
        const GroupIconEntry& e = dir->entries[i];
        // One byte cannot hold 256, so the format writes 0 for it.
        int size = e.width ? e.width : 256;
        actual.push_back(std::to_string(size) + "px " + std::to_string(e.bitCount) + "bpp");

        // The image itself: a DIB of that size and depth, colour bitmap plus mask.
        DWORD bytes = 0;
        const BYTE* image = ResourceBytes(MAKEINTRESOURCEW(e.id), MAKEINTRESOURCEW(3) /* RT_ICON */, &bytes);
        ASSERT_NE(nullptr, image) << "icon image " << e.id;
        BITMAPINFOHEADER h;
        // Copied out so that the header can be read whatever the alignment of the resource's
        // bytes.
        std::memcpy(&h, image, sizeof h);
        EXPECT_EQ(e.bytes, bytes) << actual.back();
        EXPECT_EQ(size, h.biWidth) << actual.back();
        // The height counts the colour rows and the mask rows together: a 48 pixel image says 96.
        EXPECT_EQ(2 * size, h.biHeight) << actual.back();
        EXPECT_EQ(e.bitCount, h.biBitCount) << actual.back();
        EXPECT_EQ(size, e.height) << actual.back();
        // The field is 0 for images of 256 colours or more, so it is the same for both depths.
        EXPECT_EQ(0, e.colours) << actual.back();
        EXPECT_EQ(1, e.planes) << actual.back();
        // Has the system build an icon from the bytes, which matching header fields alone would
        // not prove possible.
        HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(image), bytes, TRUE, 0x00030000, size, size, 0);
        EXPECT_NE(nullptr, icon) << actual.back() << " does not load";
        if (icon)
            DestroyIcon(icon);
    }
    // The order of images in the group is left free. Both lists are sorted as text, and a
    // duplicate or a missing combination still shows.
    std::sort(actual.begin(), actual.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, actual);

    // The system finds an exact image for each size.
    for (int size : {16, 24, 32, 48}) {
        // The depth chosen can depend on the display, so only the width is compared below.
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

TEST(Version, FixedAndStringValues)
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(path, &handle);
    // A size of 0 means the executable has no version block.
    ASSERT_NE(0u, size);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The pointers handed back by VerQueryValueW lie inside block, which must therefore outlive
    // them.
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(Hex(VS_FFI_SIGNATURE), Hex(fixed->dwSignature));
    EXPECT_EQ(Hex(0x00010000), Hex(fixed->dwFileVersionMS));
    EXPECT_EQ(Hex(0x00000001), Hex(fixed->dwFileVersionLS));
    EXPECT_EQ(Hex(0x00010000), Hex(fixed->dwProductVersionMS));
    EXPECT_EQ(Hex(0x00000001), Hex(fixed->dwProductVersionLS));
    EXPECT_EQ(Hex(VFT_APP), Hex(fixed->dwFileType));

    DWORD* translation = nullptr;
    ASSERT_TRUE(
        VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    // Four bytes are one pair of language and code page; a second translation would make it
    // longer.
    ASSERT_EQ(4u, length);
    // The language is the low word and the code page the high one, so the value is 0x03A80804.
    EXPECT_EQ(Hex(MAKELONG(0x0804, 936)), Hex(*translation)) << "Chinese (Simplified), code page 936";

    struct {
        const wchar_t* key;
        const char* value;
    } cases[] = {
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
        // The table's name is the same pair in hexadecimal, language first: 0804, then 03a8 for
        // 936.
        std::wstring query = std::wstring(L"\\StringFileInfo\\080403a8\\") + c.key;
        wchar_t* value = nullptr;
        std::string actual = "(missing)";
        // An absent key leaves "(missing)" in place, so it fails as an ordinary mismatch and the
        // remaining keys are still checked.
        if (VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) && value)
            actual = ToGbk(value);
        EXPECT_EQ(std::string(c.value), actual)
            << ToGbk(c.key) << ": expected " << Shown(c.value) << ", actual " << Shown(actual);
    }
}

}  // namespace
