/*
 * Turns a menu handle into lines of text that a test can compare with an expected table. MenuLines
 * starts AddLines at the top level, and AddLines calls itself for each submenu with a longer
 * position path. Lines for real items go through the same ItemLine, PopupLine and SeparatorLine
 * that build expected ones, so both sides share one format.
 */
#include "tests/support/MenuReader.h"

#include <cstdio>

#include "tests/support/Gbk.h"

namespace {

std::string Flags(const char* name, UINT value)
{
    // A value of 3 for "state" gives " state 0x3", with a leading space so it can be appended
    // directly.
    char text[32];
    std::snprintf(text, sizeof text, " %s %#x", name, value);
    return text;
}

void AddLines(HMENU menu, const std::string& path, std::vector<std::string>& lines)
{
    // An invalid menu gives -1, so the loop does not run and no lines are added.
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        MENUITEMINFOW info {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
        info.dwTypeData = text;
        // One less than the buffer, which is zeroed, so the text stays terminated.
        info.cch = 255;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        const std::string here = path + std::to_string(i);
        const std::string gbk = ToGbk(text);
        std::string line;
        // Anything unusual about a separator is appended, so that it shows up as a difference in
        // the comparison.
        if (info.fType & MFT_SEPARATOR) {
            line = SeparatorLine(here);
            if (info.wID != 0)
                line += " id " + std::to_string(info.wID);
            if (!gbk.empty())
                line += " \"" + gbk + "\"";
            if (info.fType != MFT_SEPARATOR)
                line += Flags("type", info.fType);
            if (info.fState != MFS_GRAYED)
                line += Flags("state", info.fState);
        } else {
            line = info.hSubMenu ? PopupLine(here, gbk) : ItemLine(here, info.wID, gbk);
            if (info.fType != MFT_STRING)
                line += Flags("type", info.fType);
            if (info.fState != (MFS_ENABLED | MFS_UNCHECKED))
                line += Flags("state", info.fState);
        }
        // Added before the recursion, so that a popup's line precedes those of its items: "1",
        // then "1.0", "1.1".
        lines.push_back(line);
        if (info.hSubMenu)
            AddLines(info.hSubMenu, here + ".", lines);
    }
}

}  // namespace

std::vector<std::string> MenuLines(HMENU menu)
{
    std::vector<std::string> lines;
    AddLines(menu, "", lines);
    return lines;
}

std::string ItemLine(const std::string& path, UINT id, const std::string& text)
{
    return path + ": " + std::to_string(id) + " \"" + text + "\"";
}

std::string PopupLine(const std::string& path, const std::string& text) { return path + ": popup \"" + text + "\""; }

std::string SeparatorLine(const std::string& path) { return path + ": separator"; }
