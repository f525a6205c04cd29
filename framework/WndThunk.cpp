// The window procedure of every window of ours and the delivery of one message.
#include "framework/WndThunk.h"

#include "framework/Wnd.h"

namespace fw::detail {

namespace {
CurrentMessage g_current;  // the product runs on one thread
}

const CurrentMessage& Current() { return g_current; }

LRESULT CALLBACK WindowProcThunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (!wnd)
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    return DeliverMessage(wnd, hwnd, message, wParam, lParam);
}

LRESULT DeliverMessage(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const CurrentMessage saved = g_current;
    g_current = CurrentMessage {hwnd, message, wParam, lParam};
    LRESULT result = wnd->WindowProc(message, wParam, lParam);
    if (message == WM_NCDESTROY && wnd->m_hWnd == hwnd)
        wnd->DetachAfterNcDestroy();
    g_current = saved;
    return result;
}

}  // namespace fw::detail
