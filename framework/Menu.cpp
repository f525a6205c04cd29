// CMenu: the menus' handle map, menu operations and popup tracking.
#include "framework/Menu.h"

#include <vector>

#include "framework/HandleMap.h"
#include "framework/Module.h"
#include "framework/Wnd.h"

namespace {

using MenuMap = fw::detail::HandleMap<HMENU, CMenu, &CMenu::m_hMenu>;

MenuMap& Menus()
{
    static MenuMap map;
    return map;
}

HMENU g_trackingMenu = nullptr;  // the popup inside TrackPopupMenu

}  // namespace

CMenu::CMenu() = default;

// Returns at once when the handle was detached or already destroyed.
CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandle(HMENU hMenu) { return Menus().FromHandle(hMenu); }

// The map sets m_hMenu to null in each wrapper before deleting it; otherwise ~CMenu would destroy
// a menu that the wrapper does not own.
void CMenu::DeleteTempMap() { Menus().DeleteTemporaries(); }

BOOL CMenu::Attach(HMENU hMenu)
{
    if (m_hMenu || !hMenu)
        return FALSE;
    m_hMenu = hMenu;
    Menus().SetPermanent(hMenu, this);
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU hMenu = m_hMenu;
    // A temporary wrapper can hold the same handle as a CMenu that attached later, so the entry
    // goes only if it points to this object.
    if (hMenu && Menus().LookupPermanent(hMenu) == this)
        Menus().RemovePermanent(hMenu);
    m_hMenu = nullptr;
    return hMenu;
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    // Tested before loading, because Attach would refuse the new menu and nothing would then hold
    // its handle.
    if (m_hMenu)
        return FALSE;
    return Attach(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource)));
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    // Detach runs first, so the map entry is gone before the handle becomes invalid. Windows may
    // reuse the value, and FromHandle must not then find this object.
    return ::DestroyMenu(Detach());
}

CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }

UINT CMenu::GetMenuItemCount() const
{
    // The API reports failure as -1, which an unsigned cast would turn into 4294967295 items.
    const int count = ::GetMenuItemCount(m_hMenu);
    return count < 0 ? 0 : static_cast<UINT>(count);
}

UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // A null buffer only asks for the length. For "Open" it is 4, the buffer gets 5 bytes with the
    // terminator, and the second call copies 4. A missing item gives an empty string.
    const int length = ::GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    const int copied = ::GetMenuStringA(m_hMenu, nIDItem, text.data(), static_cast<int>(text.size()), nFlags);
    rString = text.data();
    return copied;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem)
{
    return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    // Saved and restored because the menu loop dispatches messages, and a handler may track
    // another popup. With B opened inside A, the value goes from A to B, back to A, then to null.
    const HMENU outer = g_trackingMenu;
    g_trackingMenu = m_hMenu;
    const BOOL result = ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
    g_trackingMenu = outer;
    return result;
}

CMenu* CMenu::GetTrackingMenu() { return FromHandle(g_trackingMenu); }

HMENU AfxGetTrackingMenu() { return g_trackingMenu; }
