// CMenu: a menu handle with the operations the product uses. A CMenu that loaded or
// attached a menu owns it and destroys it with itself; the CMenu* returned by FromHandle,
// GetSubMenu, CWnd::GetMenu and CWnd::GetSystemMenu are temporary wrappers that own nothing.
//
// TrackPopupMenu records the popup it tracks for as long as the platform's menu loop runs,
// so that a WM_INITMENUPOPUP handler can tell the tracked popup (GetTrackingMenu) from a
// popup of the menu bar.
#pragma once

#include <windows.h>

#include "framework/CString.h"

class CWnd;

class CMenu {
public:
    HMENU m_hMenu = nullptr;

    CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    virtual ~CMenu();  // destroys the menu it still owns

    static CMenu* FromHandle(HMENU hMenu);
    // Deletes every temporary wrapper (see CWnd::DeleteTempMap).
    static void DeleteTempMap();
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    BOOL LoadMenu(UINT nIDResource);
    BOOL DestroyMenu();

    CMenu* GetSubMenu(int nPos) const;
    // Number of items; 0 for a handle that is not a menu.
    UINT GetMenuItemCount() const;
    // Command number of the item at nPos: 0xFFFFFFFF for a popup entry, 0 for a separator.
    UINT GetMenuItemID(int nPos) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, const char* lpszNewItem = nullptr);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);

    // Shows this popup at x, y and runs the platform's menu loop until it closes; the
    // chosen command reaches pWnd as WM_COMMAND.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

    // The popup inside TrackPopupMenu at this moment, or nullptr.
    static CMenu* GetTrackingMenu();
};

// The handle of the popup inside CMenu::TrackPopupMenu at this moment, or NULL.
HMENU AfxGetTrackingMenu();
