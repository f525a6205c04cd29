// CWnd: a C++ object attached to a window. Every window of ours has one static window
// procedure; it finds the object for the handle and calls the virtual WindowProc, whose
// default offers the message to the message-map chain and otherwise gives it the window's
// default processing (for a dialog, the dialog manager's). Commands are routed through the
// window's tables and then the application object's tables; nobody's command is dropped.
//
// The base handlers below (OnTimer, OnClose, ...) give the message being handled its
// default processing, so a derived handler can end with a call to its base.
//
// The class is written in one file per job: the window procedure of every window
// (WndThunk.cpp), attaching objects to windows (WndSubclass.cpp), the thin window
// operations (WndOperations.cpp), centring (WndCentre.cpp) and message dispatch
// (WndDispatch.cpp); UpdateData lives with the data exchange (DataExchange.cpp).
#pragma once

#include <windows.h>

#include "framework/CmdTarget.h"
#include "framework/CString.h"

class CDataExchange;
class CDC;
class CMenu;

namespace fw::detail {
LRESULT DeliverMessage(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
}

class CWnd : public CCmdTarget {
public:
    HWND m_hWnd = nullptr;

    CWnd();
    // An object still attached lets go of its window (restoring the window's procedure)
    // without destroying it.
    ~CWnd() override;

    // The object for a window: the attached one, else a temporary wrapper (nullptr for NULL).
    static CWnd* FromHandle(HWND hWnd);
    static CWnd* FromHandlePermanent(HWND hWnd);
    // Deletes every temporary wrapper. Safe only while no handler runs (the outermost modal
    // loop calls it when its queue is empty).
    static void DeleteTempMap();
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // Attaches this object to an existing window and routes its messages through WindowProc.
    BOOL SubclassWindow(HWND hWnd);
    HWND UnsubclassWindow();

    // Window operations.
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL DestroyWindow();
    void SetWindowText(const char* lpszString);
    void GetWindowText(CString& rString) const;
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    DWORD GetStyle() const;
    int SetWindowRgn(HRGN hRgn, BOOL bRedraw);
    CWnd* GetDlgItem(int nID) const;
    CMenu* GetMenu() const;
    CMenu* GetSystemMenu(BOOL bRevert) const;
    HICON SetIcon(HICON hIcon, BOOL bBigIcon);
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Centres a top-level window over its owner (pAlternateOwner when given), or in the
    // work area of the primary monitor when it has no visible, restored owner; the result
    // is kept inside the work area of the owner's monitor.
    void CenterWindow(CWnd* pAlternateOwner = nullptr);

    // Runs DoDataExchange: FALSE pushes members into controls, TRUE pulls controls into
    // members. FALSE when the exchange failed. Without a window it does nothing, TRUE.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    // Message entry point and its parts.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default processing of the message being handled (0 outside a message of this window).
    LRESULT Default();

protected:
    // Called after the window is gone and the object detached.
    virtual void PostNcDestroy();

    // Base handlers: each gives the current message its default processing.
    void OnTimer(UINT_PTR nIDEvent);
    void OnClose();
    void OnDestroy();
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    HCURSOR OnQueryDragIcon();
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);

    static const fw::MessageMap* GetThisMessageMap();
    const fw::MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

    WNDPROC m_pfnSuper = nullptr;  // the window's procedure before we attached

private:
    BOOL DispatchMapped(const fw::MsgMapEntry& entry, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    void DetachAfterNcDestroy();

    friend LRESULT fw::detail::DeliverMessage(CWnd*, HWND, UINT, WPARAM, LPARAM);
};
