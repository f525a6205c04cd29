// The notification-area icon: added at start-up, removed with the window; minimising
// hides the window instead, a double click shows it, a right button press opens the
// tray menu at the cursor.
#include "ui/VantoroDlg.h"
#include <cstring>

namespace {
const char kTrayTip[] = "QuorvaneFenwyle";
// The classic ANSI record the shell reads: up to and including the 64-byte tip
// (88 bytes in the 32-bit program).
constexpr DWORD kTrayRecordSize = NOTIFYICONDATAA_V1_SIZE;
#if defined(_WIN32) && !defined(_WIN64)
static_assert(kTrayRecordSize == 88, "the 32-bit tray record is 88 bytes");
#endif
}  // namespace

void CVantoroDlg::AddTrayIcon()
{
    m_nid.cbSize = kTrayRecordSize;
    m_nid.hWnd = m_hWnd;
    m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_nid.uCallbackMessage = WM_TRAY_NOTIFY;
    static_assert(sizeof kTrayTip <= sizeof m_nid.szTip, "tip fits its field");
    std::memcpy(m_nid.szTip, kTrayTip, sizeof kTrayTip);
    m_nid.uID = IDR_MAINFRAME;
    CWinApp* app = AfxGetApp();
    m_nid.hIcon = app != nullptr ? app->LoadIcon(IDR_MAINFRAME) : m_hIcon;
    AfxShellNotifyIcon(NIM_ADD, &m_nid);
}

void CVantoroDlg::OnDestroy()
{
    CDialog::OnDestroy();
    // Without port access the icon was never added and the record never filled.
    if (m_nid.cbSize != 0)
        AfxShellNotifyIcon(NIM_DELETE, &m_nid);
}

LRESULT CVantoroDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOMMAND && wParam == SC_MINIMIZE) {
        MainWindow()->ShowWindow(SW_HIDE);
        return 0;
    }
    if (message == WM_TRAY_NOTIFY) {
        if (lParam == WM_LBUTTONDBLCLK) {
            MainWindow()->ShowWindow(SW_SHOW);
        } else if (lParam == WM_RBUTTONDOWN) {
            CMenu menu;
            if (menu.LoadMenu(IDR_TRAY_MENU)) {
                CMenu* popup = menu.GetSubMenu(0);
                POINT cursor {};
                GetCursorPos(&cursor);
                if (popup != nullptr)
                    popup->TrackPopupMenu(TPM_RIGHTBUTTON, cursor.x, cursor.y, MainWindow());
                menu.DestroyMenu();
            }
        }
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
