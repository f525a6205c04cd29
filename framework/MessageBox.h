// AfxMessageBox: the framework's message box. It adds the exclamation icon when the type
// names no icon, titles the box with the application name, and gives it the main window
// (or the popup that window has open on top, such as a dialog of its own) as owner, which
// the box disables while it is shown.
//
// Tests replace the box itself with AfxSetMessageBoxHook and see owner, text, title and
// type instead of a window.
#pragma once

#include <windows.h>

#include "framework/CString.h"

typedef int (*AfxMessageBoxHook)(HWND owner, const char* text, const char* caption, UINT type);

// Installs a hook and returns the previous one; nullptr restores the real MessageBoxA.
AfxMessageBoxHook AfxSetMessageBoxHook(AfxMessageBoxHook hook);

int AfxMessageBox(const char* lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text is string nIDPrompt of the program, or the framework's own text of that number.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

// String id of the program's string table, falling back to the framework's built-in text
// for its own numbers (AFX_IDP_*); empty when neither exists.
CString AfxLoadFrameworkString(UINT id);
