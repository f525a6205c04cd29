// CCmdTarget: the root of everything that has a message map, and the command routing
// through those maps. OnCmdMsg offers a command number (or a menu-update request) to the
// object's own table chain; CWnd extends the route to the application object.
#pragma once

#include <windows.h>

#include "framework/MessageMap.h"

class CCmdTarget;

// Filled by OnCmdMsg instead of calling the handler, when the caller only asks whether a
// handler exists (the automatic enabling of menu items does that).
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    const fw::MsgMapEntry* pEntry;
};

class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget();

    // Offers command nID to this object's tables, the most derived first.
    //   nCode CN_COMMAND: calls the command handler.
    //   nCode CN_UPDATE_COMMAND_UI: pExtra is the CCmdUI*; calls the update handler, and
    //     goes on looking when the handler sets m_bContinueRouting.
    // With pHandlerInfo the handler is not called but reported there. TRUE when handled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

protected:
    static const fw::MessageMap* GetThisMessageMap();
    virtual const fw::MessageMap* GetMessageMap() const { return GetThisMessageMap(); }

    // The first row for message (and, for WM_COMMAND, code and id) in the table chain, or
    // the first one behind row `after`.
    const fw::MsgMapEntry* FindEntry(UINT message, int code, UINT id, const fw::MsgMapEntry* after = nullptr) const;
};
