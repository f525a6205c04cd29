// The window tests' one application object (the framework needs one: AfxGetApp, icons,
// the main window), and the real main dialog with the observation points the tests use.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "framework/Framework.h"
#include "ui/VantoroDlg.h"

class CWindowTestApp : public CWinApp {
public:
    CWindowTestApp();
};

extern CWindowTestApp theApp;

// One menu update as the dialog's tables were offered it.
struct UpdateRecord {
    UINT id;
    UINT index;
    UINT indexMax;
    HMENU menu;
    HMENU subMenu;
    HMENU parent;
    bool other;  // an update context for a window instead of a menu item
    bool taken;  // an update handler of the tables took it
};

// Command numbers of the test's own menus, whose update handler below can remove items.
constexpr UINT kOwnItemFirst = 40001;
constexpr UINT kOwnItemLast = 40006;

// CVantoroDlg unchanged, plus: a call right after its OnInitDialog, a record of every menu
// update offered to its tables (and whether a handler took it), and update handlers for
// the test's own command numbers that delete their item when asked to.
class ObservedVantoroDlg : public CVantoroDlg {
public:
    std::function<void(ObservedVantoroDlg&)> afterInit;
    std::vector<UpdateRecord> updates;
    std::set<UINT> removeWhenUpdated;

    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    void OnUpdateOwnItem(CCmdUI* pCmdUI);

    static const fw::MessageMap* GetThisMessageMap();
    const fw::MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }
};
