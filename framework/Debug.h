// Debug checks for the framework and the product.
//
// FW_ASSERT(expr): in a debug build (NDEBUG not defined) evaluates expr once and, when it is
// false, reports the source module and line through the assertion hook. With NDEBUG it
// expands to nothing and expr is not evaluated.
//
// The module name comes from the source file that uses the macro; it declares, near its top,
//     static const char kThisModule[] = "VantoroDlg";
// A file that uses FW_ASSERT without declaring kThisModule does not compile.
//
// The default report writes "Assertion failed: <module>, line <n>" to the debugger output
// and shows it in a message box; tests replace it with AfxSetAssertHook.
#pragma once

#include <windows.h>

#include "framework/CString.h"

typedef void (*AfxAssertHook)(const char* module, int line);

// Installs a report hook and returns the previous one; nullptr restores the default report.
AfxAssertHook AfxSetAssertHook(AfxAssertHook hook);

// Reports a failed check through the current hook. Called by FW_ASSERT.
void AfxAssertFailed(const char* module, int line);

// The text of the default report: "Assertion failed: <module>, line <n>".
CString AfxFormatAssertMessage(const char* module, int line);

#ifdef NDEBUG
#define FW_ASSERT(expr) ((void)0)
#else
#define FW_ASSERT(expr) ((expr) ? (void)0 : ::AfxAssertFailed(kThisModule, __LINE__))
#endif
