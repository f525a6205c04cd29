// The floor the program's idle and start-up figures are read against: the barest Win32
// program doing the same visible work, one window with eight read-only edit fields whose
// texts change every 500 ms, with no framework, no picture and no tray icon. It runs until
// its window is closed; tools/bench.sh starts it, times it to its window and watches its
// CPU time (and the wineserver's) while it idles.
#include <windows.h>
#include <cstdio>

namespace {

constexpr int kFields = 8;  // as many as the main dialog's readings
constexpr UINT kTimerId = 1;
constexpr UINT kPeriodMs = 500;  // the main dialog's refresh period
HWND g_fields[kFields];
unsigned g_tick = 0;

LRESULT CALLBACK FloorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        for (int i = 0; i < kFields; ++i) {
            g_fields[i] = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_READONLY | ES_CENTER,
                20, 12 + i * 28, 80, 22, hwnd, nullptr, nullptr, nullptr);
        }
        SetTimer(hwnd, kTimerId, kPeriodMs, nullptr);
        return 0;
    case WM_TIMER: {
        ++g_tick;
        char text[16];
        for (int i = 0; i < kFields; ++i) {
            std::snprintf(text, sizeof text, "%u", (g_tick * 7 + static_cast<unsigned>(i) * 13) % 100);
            SetWindowTextA(g_fields[i], text);
        }
        return 0;
    }
    case WM_DESTROY:
        KillTimer(hwnd, kTimerId);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = FloorProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "VantoroFloor";
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "Vantoro floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
        140, 290, nullptr, nullptr, instance, nullptr);
    ShowWindow(hwnd, show);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
