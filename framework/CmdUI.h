// CCmdUI: the update context for one user-interface item (a menu item, or another window)
// that asks the command tables for its state before it is shown. The owner of the menu
// fills the fields for each item and calls DoUpdate; an update handler reached through
// the tables calls Enable, SetCheck, SetRadio or SetText, which act on the item.
//
// Through a menu, the item is the one at m_nIndex (by position) in m_pMenu. A popup entry
// (m_pSubMenu set) is never changed through an update context.
#pragma once

#include <windows.h>

class CCmdTarget;
class CMenu;
class CWnd;

class CCmdUI {
public:
    UINT m_nID = 0;                   // command number offered to the tables
    UINT m_nIndex = 0;                // position of the item in m_pMenu
    UINT m_nIndexMax = 0;             // number of items in m_pMenu
    CMenu* m_pMenu = nullptr;         // the menu holding the item, or nullptr
    CMenu* m_pSubMenu = nullptr;      // the submenu of a popup entry, else nullptr
    CMenu* m_pParentMenu = nullptr;   // the menu that m_pMenu hangs from, when known
    CWnd* m_pOther = nullptr;         // a window item (not a menu), or nullptr
    BOOL m_bEnableChanged = FALSE;    // an update handler called Enable
    BOOL m_bContinueRouting = FALSE;  // set by a handler to pass the request further on

    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);  // 0 clear, 1 checked, 2 indeterminate (buttons)
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(const char* lpszText);

    // Offers this context to pTarget's update entry for m_nID (the window's tables, then the
    // application's). With bDisableIfNoHndler, when no handler called Enable, the item is
    // enabled exactly when some table has a command handler for m_nID. TRUE when an update
    // handler took the request.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};
