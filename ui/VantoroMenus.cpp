// Menu updates: before a popup opens, every item is offered to the message map for an
// update, the way a frame window does. Only the memory items have update handlers, and
// they change nothing.
#include "ui/VantoroDlg.h"

static const char kThisModule[] = "VantoroDlg";

namespace {
constexpr UINT kPopupEntry = 0xFFFFFFFF;  // command number of an entry that opens a submenu
constexpr UINT kSeparator = 0;

// The menu the popup hangs from: the tracked popup is its own parent; a popup of the menu
// bar has the bar; second-level popups and the system menu have none.
CMenu* ParentMenuOf(CMenu* popup, HWND window)
{
    if (AfxGetTrackingMenu() == popup->m_hMenu)
        return popup;
    HMENU bar = ::GetMenu(window);
    if (bar == nullptr)
        return nullptr;
    int count = ::GetMenuItemCount(bar);
    for (int index = 0; index < count; ++index) {
        if (::GetSubMenu(bar, index) == popup->m_hMenu)
            return CMenu::FromHandle(bar);
    }
    return nullptr;
}
}  // namespace

void CVantoroDlg::OnInitMenuPopup(CMenu* pPopupMenu, UINT /*nIndex*/, BOOL /*bSysMenu*/)
{
    FW_ASSERT(pPopupMenu != nullptr);
    if (pPopupMenu == nullptr)
        return;

    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    FW_ASSERT(state.m_pOther == nullptr);
    FW_ASSERT(state.m_pParentMenu == nullptr);
    state.m_pParentMenu = ParentMenuOf(pPopupMenu, m_hWnd);

    state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == kSeparator)
            continue;

        FW_ASSERT(state.m_pOther == nullptr);
        FW_ASSERT(state.m_pMenu != nullptr);
        if (state.m_nID == kPopupEntry) {
            // A popup entry is updated under its first item's command, with auto-disable.
            state.m_pSubMenu = pPopupMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
            if (state.m_pSubMenu == nullptr)
                continue;
            state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
            if (state.m_nID == kSeparator || state.m_nID == kPopupEntry)
                continue;
            state.DoUpdate(this, TRUE);
        } else {
            state.m_pSubMenu = nullptr;
            state.DoUpdate(this, FALSE);
        }

        // An update handler may have removed items: step back over what went, then past
        // any item still carrying the command just updated. Positions are unsigned, so
        // removing the first item wraps to the top and the next step comes back to 0.
        UINT count = pPopupMenu->GetMenuItemCount();
        if (count < state.m_nIndexMax) {
            state.m_nIndex -= (state.m_nIndexMax - count);
            while (state.m_nIndex < count && pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
                state.m_nIndex++;
        }
        state.m_nIndexMax = count;
    }
}
