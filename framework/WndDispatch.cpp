// CWnd: message dispatch. WindowProc offers a message to the message-map chain, which
// calls the row's handler with the message's arguments unpacked; commands are routed through
// the window's tables and then the application's; what no row takes gets the window's
// default processing.
#include "framework/Wnd.h"

#include "framework/Gdi.h"
#include "framework/Menu.h"
#include "framework/WinApp.h"
#include "framework/WndThunk.h"

const fw::MessageMap* CWnd::GetThisMessageMap()
{
    static const fw::MessageMap map {CCmdTarget::GetThisMessageMap(), {}};
    return &map;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 0;
        return TRUE;
    }
    const bool ctlColor = message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
    const UINT key = ctlColor ? fw::kAnyCtlColor : message;
    if (key == WM_COMMAND || key == 0)
        return FALSE;
    const fw::MsgMapEntry* entry = FindEntry(key, 0, 0);
    if (!entry)
        return FALSE;
    return DispatchMapped(*entry, message, wParam, lParam, pResult);
}

BOOL CWnd::DispatchMapped(const fw::MsgMapEntry& entry, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const fw::Handler& h = entry.handler;
    LRESULT result = 0;
    switch (entry.sig) {
    case fw::Sig::Void:
        (this->*h.plain)();
        break;
    case fw::Sig::Timer:
        (this->*h.timer)(static_cast<UINT_PTR>(wParam));
        break;
    case fw::Sig::QueryDragIcon:
        result = reinterpret_cast<LRESULT>((this->*h.queryDragIcon)());
        break;
    case fw::Sig::CtlColor:
        result = reinterpret_cast<LRESULT>((this->*h.ctlColor)(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
            CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), message - WM_CTLCOLORMSGBOX));
        break;
    case fw::Sig::SysCommand:
        (this->*h.sysCommand)(static_cast<UINT>(wParam), lParam);
        break;
    case fw::Sig::InitMenuPopup:
        (this->*h.initMenuPopup)(
            CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam), HIWORD(lParam) ? TRUE : FALSE);
        break;
    case fw::Sig::Message:
        result = (this->*h.message)(wParam, lParam);
        break;
    default:
        return FALSE;  // command-only signatures never sit under a window message
    }
    *pResult = result;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    int code = HIWORD(wParam);
    // Menus send 0 and accelerators 1; both mean "carry the command out". A control sends
    // its notification code, which only a button click (BN_CLICKED, 0) shares.
    if (lParam == 0)
        code = CN_COMMAND;
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app ? app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        return 0;
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    const fw::detail::CurrentMessage& current = fw::detail::Current();
    if (!m_hWnd || current.hwnd != m_hWnd)
        return 0;
    return DefWindowProc(current.message, current.wParam, current.lParam);
}

// --- base handlers: the default processing of the current message ----------------------

void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnPaint() { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
