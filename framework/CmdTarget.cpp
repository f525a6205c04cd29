// CCmdTarget: table lookup and command dispatch.
#include "framework/CmdTarget.h"

#include "framework/CmdUI.h"

CCmdTarget::~CCmdTarget() = default;

const fw::MessageMap* CCmdTarget::GetThisMessageMap()
{
    static const fw::MessageMap map {nullptr, {}};
    return &map;
}

namespace {

bool Matches(const fw::MsgMapEntry& entry, UINT message, int code, UINT id)
{
    if (entry.message != message)
        return false;
    return message != WM_COMMAND || (entry.code == code && id >= entry.firstId && id <= entry.lastId);
}

}  // namespace

const fw::MsgMapEntry* CCmdTarget::FindEntry(UINT message, int code, UINT id, const fw::MsgMapEntry* after) const
{
    // The table chain, most derived first, as one sequence of rows; with `after`, the
    // search resumes behind that row.
    bool resumed = after == nullptr;
    for (const fw::MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const fw::MsgMapEntry& entry : map->entries) {
            if (!resumed) {
                resumed = &entry == after;
                continue;
            }
            if (Matches(entry, message, code, id))
                return &entry;
        }
    }
    return nullptr;
}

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
