// CWnd: the static window procedure, message-map dispatch and window operations.
#include "framework/Wnd.h"

#include <vector>

#include "framework/DataExchange.h"
#include "framework/Debug.h"
#include "framework/FrameworkState.h"
#include "framework/Gdi.h"
#include "framework/Menu.h"
#include "framework/WinApp.h"

// Connects C++ objects to window handles and carries each message to a handler. A message enters
// WindowProcThunk, which looks up the attached object; DeliverMessage records the message in the
// shared state and calls the virtual WindowProc, which tries OnWndMsg and then DefWindowProc. The
// base handlers call Default, which reads that record, so they have an effect only during a
// delivery to the same window. SubclassWindow starts an attachment, and UnsubclassWindow ends it,
// whether called directly, by the destructor or after WM_NCDESTROY.
static const char kThisModule[] = "Wnd";

using fw::detail::State;

namespace fw::detail {

LRESULT CALLBACK WindowProcThunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = State().windows.LookupPermanent(hwnd);
    // Messages can still arrive for a handle without an object: UnsubclassWindow leaves this
    // procedure in place when another one was installed on top of it.
    if (!wnd)
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    return DeliverMessage(wnd, hwnd, message, wParam, lParam);
}

LRESULT DeliverMessage(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    FrameworkState& state = State();
    // Deliveries nest: if a WM_TIMER handler sends its window another message, the inner delivery
    // overwrites the record, and restoring this copy lets a later Default() still process
    // WM_TIMER.
    CurrentMessage saved = state.current;
    state.current = CurrentMessage {hwnd, message, wParam, lParam};
    LRESULT result = wnd->WindowProc(message, wParam, lParam);
    // Detaching waits until WindowProc has returned, because default processing still needs
    // m_pfnSuper. The handle comparison skips an object that a handler has already detached.
    if (message == WM_NCDESTROY && wnd->m_hWnd == hwnd)
        wnd->DetachAfterNcDestroy();
    // From here on wnd is not touched, since a PostNcDestroy override may have deleted it.
    state.current = saved;
    return result;
}

}  // namespace fw::detail

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // A temporary wrapper also holds a handle but is not its permanent entry; without this test,
    // deleting one would detach the window's real object.
    if (m_hWnd && State().windows.LookupPermanent(m_hWnd) == this)
        UnsubclassWindow();
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd) { return State().windows.FromHandle(hWnd); }

CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return hWnd ? State().windows.LookupPermanent(hWnd) : nullptr; }

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    FW_ASSERT(m_hWnd == nullptr);
    // Keeps the pairing one to one: an object has at most one window, and a window at most one
    // permanent object.
    if (m_hWnd || !::IsWindow(hWnd) || State().windows.LookupPermanent(hWnd))
        return FALSE;
    m_hWnd = hWnd;
    // Registered before the procedure is swapped, so the first message through the thunk already
    // finds its object.
    State().windows.SetPermanent(hWnd, this);
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(fw::detail::WindowProcThunk)));
    return TRUE;
}

HWND CWnd::UnsubclassWindow()
{
    HWND hWnd = m_hWnd;
    if (!hWnd)
        return nullptr;
    // Restores the old procedure only while ours is still the outermost. Writing it back over a
    // later subclass would cut that one out of the chain.
    if (m_pfnSuper
        && ::GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(fw::detail::WindowProcThunk)) {
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    State().windows.RemovePermanent(hWnd);
    m_pfnSuper = nullptr;
    // With the handle cleared, DefWindowProc and Default return 0, and the object can be attached
    // again.
    m_hWnd = nullptr;
    return hWnd;
}

void CWnd::DetachAfterNcDestroy()
{
    UnsubclassWindow();
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    // Must stay the last step: an override may delete the object, so no member may be used after
    // it.
    PostNcDestroy();
}

void CWnd::PostNcDestroy() { }

// --- operations -----------------------------------------------------------------------

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
// WM_NCDESTROY is delivered during this call, so the object is normally detached by the time it
// returns.
BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }
void CWnd::SetWindowText(const char* lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }

void CWnd::GetWindowText(CString& rString) const
{
    int length = m_hWnd ? ::GetWindowTextLengthA(m_hWnd) : 0;
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    if (m_hWnd)
        ::GetWindowTextA(m_hWnd, buffer.data(), length + 1);
    rString = buffer.data();
}

void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }

DWORD CWnd::GetStyle() const { return m_hWnd ? static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)) : 0; }

int CWnd::SetWindowRgn(HRGN hRgn, BOOL bRedraw) { return ::SetWindowRgn(m_hWnd, hRgn, bRedraw); }
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(
        ::SendMessageA(m_hWnd, WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    if (!m_hWnd)
        return;
    // An alternate owner replaces the real one even if it has no window; the owner is then null
    // and the primary monitor is used.
    HWND owner = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    // A hidden or minimised owner shows nothing to centre on; its monitor still counts.
    HWND centreOn = owner;
    if (centreOn && (!::IsWindowVisible(centreOn) || ::IsIconic(centreOn)))
        centreOn = nullptr;

    HMONITOR monitor = owner ? ::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                             : ::MonitorFromPoint(POINT {0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info {};
    // GetMonitorInfo fails unless the structure's size is filled in first.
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
    // Aligns the midpoints: around 0..1920 and a width of 800 give 960 - 400 = 560.
    int x = (around.left + around.right) / 2 - width / 2;
    int y = (around.top + around.bottom) / 2 - height / 2;
    // Keep it inside the work area; a window larger than the area keeps its top left visible.
    if (x + width > work.right)
        x = work.right - width;
    // The left edge is tested after the right so that it wins. A width of 2000 in 0..1920 starts
    // at -40, is moved to -80 by the right-hand test, and ends at 0 here.
    if (x < work.left)
        x = work.left;
    if (y + height > work.bottom)
        y = work.bottom - height;
    if (y < work.top)
        y = work.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- data exchange --------------------------------------------------------------------

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    if (!m_hWnd)
        return TRUE;  // nothing to exchange with yet
    CDataExchange dx(this, bSaveAndValidate);
    // A failure ends the exchange where it was thrown; nothing here rolls back fields already
    // transferred. Other exception types pass through to the caller.
    try {
        DoDataExchange(&dx);
    } catch (const fw::DataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) { }

// --- message dispatch -----------------------------------------------------------------

const fw::MessageMap* CWnd::GetThisMessageMap()
{
    // Built on the first call, after the base map it links to, so the chain does not depend on the
    // start-up order of static objects.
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
        // An unclaimed command returns FALSE, which makes WindowProc pass it on to default
        // processing.
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 0;
        return TRUE;
    }
    // The seven colour messages share one table key; the original number is still passed on, so
    // the handler can learn the control type.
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
    // The signature selects which member pointer is called, so a row's signature must match the
    // handler stored in it. Handlers without a return value leave the result at 0.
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
        // The subtraction yields the CTLCOLOR_ type: WM_CTLCOLORSTATIC (0x138) minus
        // WM_CTLCOLORMSGBOX (0x132) is 6, CTLCOLOR_STATIC.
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
    // For an edit control, wParam 0x030003E9 splits into id 1001 and code 0x0300, EN_CHANGE.
    int code = HIWORD(wParam);
    // Menus send 0 and accelerators 1; both mean "carry the command out". A control sends
    // its notification code, which only a button click (BN_CLICKED, 0) shares.
    if (lParam == 0)
        code = CN_COMMAND;
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The window's own tables come first, so a window can claim a command ahead of the
    // application.
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app ? app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        return 0;
    // The saved value must go through CallWindowProc, because Windows may return a special handle
    // instead of a callable address.
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    const fw::detail::CurrentMessage& current = State().current;
    // Blocks a call made while another window's message is current, which would otherwise run that
    // message against this window.
    if (!m_hWnd || current.hwnd != m_hWnd)
        return 0;
    // Uses the recorded arguments, so values a handler changes before calling its base have no
    // effect.
    return DefWindowProc(current.message, current.wParam, current.lParam);
}

// --- base handlers: the default processing of the current message ----------------------

void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
// Default painting validates the update region; a derived handler that neither calls this nor
// BeginPaint keeps receiving WM_PAINT.
void CWnd::OnPaint() { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
