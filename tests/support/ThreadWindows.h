// The windows of the calling thread, as the tests look for them: a visible window of a
// class, the dialog open over an owner, the window of a tracked popup menu.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Windows of this thread.
std::string ClassOf(HWND hwnd);
// The visible top-level window of this thread with the class, other than `except`.
HWND FindThreadWindow(const char* className, HWND except = nullptr);
// The About box (or any dialog) open over `owner`.
HWND FindDialogOwnedBy(HWND owner);
// The window of a popup menu being tracked ("#32768").
HWND FindMenuWindow();
// Visible top-level windows of this thread (what a test must not leave behind).
std::vector<HWND> VisibleThreadWindows();
