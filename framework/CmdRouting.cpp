// CCmdTarget::OnCmdMsg: a command number, or a menu item's update request, offered to the
// object's table chain. Apart from the table lookup (CmdTarget.cpp) because an update
// request carries the item's update context (CmdUI.h), whose own code acts on menus and
// windows, one layer above the tables.
#include "framework/CmdTarget.h"

#include "framework/CmdUI.h"

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI)
        return FALSE;
    for (const fw::MsgMapEntry* entry = FindEntry(WM_COMMAND, nCode, nID); entry;
         entry = FindEntry(WM_COMMAND, nCode, nID, entry)) {
        if (pHandlerInfo) {
            pHandlerInfo->pTarget = this;
            pHandlerInfo->pEntry = entry;
            return TRUE;
        }
        switch (entry->sig) {
        case fw::Sig::Command:
            (this->*entry->handler.command)();
            return TRUE;
        case fw::Sig::CommandRange:
            (this->*entry->handler.commandRange)(nID);
            return TRUE;
        case fw::Sig::UpdateCommandUI: {
            CCmdUI* cmdUI = static_cast<CCmdUI*>(pExtra);
            if (!cmdUI)
                return FALSE;
            cmdUI->m_bContinueRouting = FALSE;
            (this->*entry->handler.updateCommandUI)(cmdUI);
            if (!cmdUI->m_bContinueRouting)
                return TRUE;
            cmdUI->m_bContinueRouting = FALSE;
            break;  // the handler passed it on: keep looking further down the chain
        }
        default:
            break;
        }
    }
    return FALSE;
}
