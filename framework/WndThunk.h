// The window procedure of every window of ours, and the delivery of one message to its
// window object, with the message kept as the current one meanwhile (CWnd::Default gives
// the current message its default processing). Internal to the framework.
#pragma once

#include <windows.h>

class CWnd;

namespace fw::detail {

struct CurrentMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// The message in the innermost delivery; all zero outside any.
const CurrentMessage& Current();

// Delivers one message to a window object's WindowProc with the current message set, and
// detaches the object after WM_NCDESTROY.
LRESULT DeliverMessage(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The window procedure that every window of ours has: finds the object attached to the
// window and delivers the message to it; a window without one gets the default.
LRESULT CALLBACK WindowProcThunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace fw::detail
