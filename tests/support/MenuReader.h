// A menu as the system holds it, read item by item, its submenus included: one line per
// item, texts as code page 936 bytes. Each line starts with the item's position path
// ("1.0.2" is the third item of the first submenu of the second item), then
//   popup "text"        an item that opens a submenu (its lines follow),
//   32771 "text"        a command item,
//   separator           a separator,
// followed by the type and state flags when they are not the plain ones: a text item or
// popup is MFT_STRING, enabled and unchecked (state 0); a separator has number 0, no text,
// type MFT_SEPARATOR and is greyed, as the system makes every separator it loads.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

std::vector<std::string> MenuLines(HMENU menu);

// Lines of plain items, for expected tables.
std::string ItemLine(const std::string& path, UINT id, const std::string& text);
std::string PopupLine(const std::string& path, const std::string& text);
std::string SeparatorLine(const std::string& path);
