// CCmdUI: item updates through menus and windows, and the per-item update routine.
#include "framework/CmdUI.h"

#include <string>
#include <vector>

#include "framework/CmdTarget.h"
#include "framework/Menu.h"
#include "framework/Wnd.h"

// Changes one menu item or control on behalf of an update handler. DoUpdate sends this object
// through the target's command routing, and the handler it reaches calls back into the setters
// here, which act on the menu when there is one and otherwise on m_pOther. Enable also leaves a
// mark in m_bEnableChanged, which DoUpdate reads afterwards.
void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu) {
        if (!m_pSubMenu) {
            ::EnableMenuItem(
                m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
        }
    } else if (m_pOther && m_pOther->m_hWnd) {
        ::EnableWindow(m_pOther->m_hWnd, bOn);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu) {
        if (!m_pSubMenu) {
            ::CheckMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
        }
    } else if (m_pOther && m_pOther->m_hWnd) {
        ::SendMessageA(m_pOther->m_hWnd, BM_SETCHECK, static_cast<WPARAM>(nCheck), 0);
    }
}

void CCmdUI::SetRadio(BOOL bOn)
{
    if (m_pMenu) {
        if (m_pSubMenu)
            return;
        // The radio range is this single item, so neighbours keep their marks until their own
        // updates clear them.
        if (bOn) {
            ::CheckMenuRadioItem(m_pMenu->m_hMenu, m_nIndex, m_nIndex, m_nIndex, MF_BYPOSITION);
        } else {
            ::CheckMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | MF_UNCHECKED);
        }
    } else {
        SetCheck(bOn ? 1 : 0);
    }
}

void CCmdUI::SetText(const char* lpszText)
{
    if (!lpszText)
        lpszText = "";
    if (m_pMenu) {
        if (m_pSubMenu)
            return;
        MENUITEMINFOA info {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING;
        // The structure wants a writable char pointer, hence the copy; the + 1 takes the NUL
        // along, so "Open" fills five bytes.
        std::vector<char> text(lpszText, lpszText + std::char_traits<char>::length(lpszText) + 1);
        info.dwTypeData = text.data();
        ::SetMenuItemInfoA(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
    } else if (m_pOther && m_pOther->m_hWnd) {
        m_pOther->SetWindowText(lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    // 0 is a separator and 0xFFFF the number of a popup entry: no command has them.
    if (!pTarget || m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return FALSE;
    m_bEnableChanged = FALSE;
    BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // A handler that only set a check mark leaves the enabling to this step. Passing &info makes
    // OnCmdMsg report a command handler instead of running it.
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info {};
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}
