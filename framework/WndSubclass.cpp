// CWnd: attaching objects to windows. The windows' handle map finds the object of a
// window; SubclassWindow attaches one and routes the window's messages through the
// framework's window procedure, and the object lets go again when asked, when it is
// destroyed, or after the window's last message (WM_NCDESTROY).
#include "framework/Wnd.h"

#include "framework/Debug.h"
#include "framework/HandleMap.h"
#include "framework/WinApp.h"
#include "framework/WndThunk.h"

static const char kThisModule[] = "Wnd";

namespace {

using WindowMap = fw::detail::HandleMap<HWND, CWnd, &CWnd::m_hWnd>;

WindowMap& Windows()
{
    static WindowMap map;
    return map;
}

}  // namespace

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    if (m_hWnd && Windows().LookupPermanent(m_hWnd) == this)
        UnsubclassWindow();
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd) { return Windows().FromHandle(hWnd); }

CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return hWnd ? Windows().LookupPermanent(hWnd) : nullptr; }

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    FW_ASSERT(m_hWnd == nullptr);
    if (m_hWnd || !::IsWindow(hWnd) || Windows().LookupPermanent(hWnd))
        return FALSE;
    m_hWnd = hWnd;
    Windows().SetPermanent(hWnd, this);
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(fw::detail::WindowProcThunk)));
    return TRUE;
}

HWND CWnd::UnsubclassWindow()
{
    HWND hWnd = m_hWnd;
    if (!hWnd)
        return nullptr;
    if (m_pfnSuper
        && ::GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(fw::detail::WindowProcThunk)) {
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    Windows().RemovePermanent(hWnd);
    m_pfnSuper = nullptr;
    m_hWnd = nullptr;
    return hWnd;
}

void CWnd::DetachAfterNcDestroy()
{
    UnsubclassWindow();
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    PostNcDestroy();
}

void CWnd::PostNcDestroy() { }

void CWnd::DeleteTempMap() { Windows().DeleteTemporaries(); }
