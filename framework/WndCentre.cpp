// CWnd::CenterWindow: where a window goes when it is centred over its owner or on the
// screen, kept inside the work area.
#include "framework/Wnd.h"

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    if (!m_hWnd)
        return;
    HWND owner = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    // A hidden or minimised owner shows nothing to centre on; its monitor still counts.
    HWND centreOn = owner;
    if (centreOn && (!::IsWindowVisible(centreOn) || ::IsIconic(centreOn)))
        centreOn = nullptr;

    HMONITOR monitor = owner ? ::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                             : ::MonitorFromPoint(POINT {0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info {};
    info.cbSize = sizeof info;
    RECT work {};
    if (!monitor || !::GetMonitorInfoA(monitor, &info)) {
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    } else {
        work = info.rcWork;
    }

    RECT around = work;
    if (centreOn)
        ::GetWindowRect(centreOn, &around);
    RECT rect {};
    ::GetWindowRect(m_hWnd, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    int x = (around.left + around.right) / 2 - width / 2;
    int y = (around.top + around.bottom) / 2 - height / 2;
    // Keep it inside the work area; a window larger than the area keeps its top left visible.
    if (x + width > work.right)
        x = work.right - width;
    if (x < work.left)
        x = work.left;
    if (y + height > work.bottom)
        y = work.bottom - height;
    if (y < work.top)
        y = work.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
