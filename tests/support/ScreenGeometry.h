// Where windows are on the screen, as the window tests compare them: a window's rectangle
// in screen coordinates and the work area the taskbar leaves.
#pragma once

#include <windows.h>

inline RECT Rect(HWND hwnd)
{
    RECT rect {};
    ::GetWindowRect(hwnd, &rect);
    return rect;
}

inline RECT WorkArea()
{
    RECT work {};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}
