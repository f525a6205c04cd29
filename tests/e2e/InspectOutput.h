// What the end-to-end tests' two helper programs (e2e_inspect, the observer, and
// e2e_reference_menu, the drawer of reference menus) share: joining the product's
// virtual desktop, the pieces of their JSON lines, and writing the output file whole.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The start both programs share: the arguments in wide characters (Chinese menu texts
// would arrive in the ANSI code page as narrow ones), OUTFILE as UTF-8, and the desktop
// DESKTOP joined, retrying while it is not there yet. 0 to go on; otherwise the exit
// status: 2 for fewer than `minimum` arguments (after printing `usage`), 1 if the desktop
// never appears (after writing that to OUTFILE).
int StartInDesktop(const char* usage, int minimum, std::vector<std::wstring>* args, std::string* out);

// Wide text as a quoted JSON string in UTF-8.
std::string Quoted(const std::wstring& text);
// A window handle as a quoted hexadecimal number.
std::string Handle(HWND hwnd);
// A rectangle as [left,top,right,bottom].
std::string JsonRect(const RECT& r);

// Writes the text beside `path` and renames it into place, so that a reader never sees
// half of it.
bool WriteOutput(const char* path, const std::string& text);
