// CCmdTarget: table lookup and command dispatch.
#include "framework/CmdTarget.h"

#include "framework/CmdUI.h"

CCmdTarget::~CCmdTarget() = default;

const fw::MessageMap* CCmdTarget::GetThisMessageMap() {
  static const fw::MessageMap map{nullptr, {}};
  return &map;
}

const fw::MsgMapEntry* CCmdTarget::FindEntry(UINT message, int code, UINT id) const {
  for (const fw::MessageMap* map = GetMessageMap(); map; map = map->base) {
    for (const fw::MsgMapEntry& entry : map->entries) {
      if (entry.message != message) continue;
      if (message == WM_COMMAND &&
          (entry.code != code || id < entry.firstId || id > entry.lastId)) {
        continue;
      }
      return &entry;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra,
                          AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI) return FALSE;
  for (const fw::MessageMap* map = GetMessageMap(); map; map = map->base) {
    for (const fw::MsgMapEntry& entry : map->entries) {
      if (entry.message != WM_COMMAND || entry.code != nCode || nID < entry.firstId ||
          nID > entry.lastId) {
        continue;
      }
      if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pEntry = &entry;
        return TRUE;
      }
      switch (entry.sig) {
        case fw::Sig::Command:
          (this->*entry.handler.command)();
          return TRUE;
        case fw::Sig::CommandRange:
          (this->*entry.handler.commandRange)(nID);
          return TRUE;
        case fw::Sig::UpdateCommandUI: {
          CCmdUI* cmdUI = static_cast<CCmdUI*>(pExtra);
          if (!cmdUI) return FALSE;
          cmdUI->m_bContinueRouting = FALSE;
          (this->*entry.handler.updateCommandUI)(cmdUI);
          if (!cmdUI->m_bContinueRouting) return TRUE;
          cmdUI->m_bContinueRouting = FALSE;
          break;  // the handler passed it on: keep looking further down the chain
        }
        default:
          break;
      }
    }
  }
  return FALSE;
}
