// What the end-to-end tests' two helper programs (e2e_inspect, the observer, and
// e2e_reference_menu, the drawer of reference menus) share: joining the product's
// virtual desktop, the pieces of their JSON lines, and writing the output file whole.
#pragma once

#include <windows.h>

#include <string>

// Joins the named desktop, retrying while it is not there yet; false if it never appears.
bool JoinDesktop(const wchar_t* name);

// Wide text as a quoted JSON string in UTF-8.
std::string Quoted(const std::wstring& text);
// A window handle as a quoted hexadecimal number.
std::string Handle(HWND hwnd);
// A rectangle as [left,top,right,bottom].
std::string JsonRect(const RECT& r);

// Writes the text beside `path` and renames it into place, so that a reader never sees
// half of it.
bool WriteOutput(const char* path, const std::string& text);
