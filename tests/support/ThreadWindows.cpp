/*
 * Looks up windows by listing the calling thread's top-level windows afresh at each call and
 * filtering the copy by visibility, class and owner. Windows of other threads are never found, so
 * the calls belong on the thread that made the windows.
 */
#include "tests/support/ThreadWindows.h"

namespace {

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM lParam)
{
    // lParam carries the caller's vector; returning TRUE keeps the enumeration going to the last
    // window.
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
    return TRUE;
}

std::vector<HWND> ThreadWindows()
{
    std::vector<HWND> windows;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

}  // namespace

std::string ClassOf(HWND hwnd)
{
    // A class name over 63 characters is cut to fit.
    char name[64] = {};
    ::GetClassNameA(hwnd, name, sizeof name);
    return name;
}

HWND FindThreadWindow(const char* className, HWND except)
{
    for (HWND hwnd : ThreadWindows()) {
        if (hwnd != except && ::IsWindowVisible(hwnd) && ClassOf(hwnd) == className)
            return hwnd;
    }
    return nullptr;
}

HWND FindDialogOwnedBy(HWND owner)
{
    for (HWND hwnd : ThreadWindows()) {
        // The class alone would match any dialog, so the owner is compared too.
        if (hwnd != owner && ::IsWindowVisible(hwnd) && ClassOf(hwnd) == "#32770"
            && ::GetWindow(hwnd, GW_OWNER) == owner) {
            return hwnd;
        }
    }
    return nullptr;
}

HWND FindMenuWindow() { return FindThreadWindow("#32768"); }

std::vector<HWND> VisibleThreadWindows()
{
    std::vector<HWND> visible;
    for (HWND hwnd : ThreadWindows()) {
        if (::IsWindowVisible(hwnd))
            visible.push_back(hwnd);
    }
    return visible;
}
