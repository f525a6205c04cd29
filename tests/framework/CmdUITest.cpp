// CCmdUI and menus: the per-item update routine with and without handlers and with
// automatic disabling, popup entries that are never changed, the numbers a menu reports
// for popups and separators, and the popup that TrackPopupMenu records while it runs.
#include <gtest/gtest.h>

#include "tests/support/Recorders.h"
#include "tests/support/Sequence.h"
#include "TestApp.h"
#include "TestResource.h"

namespace {

// A window object (no window needed) whose table has update and command rows for the
// items of the test menu; update handlers log what they were offered.
class UpdateTarget : public CWnd {
public:
    std::vector<std::string> log;

protected:
    void OnCommandHandler() { }
    void OnUpdatePlain(CCmdUI* pCmdUI) { Log(pCmdUI); }
    void OnUpdateDisable(CCmdUI* pCmdUI)
    {
        Log(pCmdUI);
        pCmdUI->Enable(FALSE);
    }
    // Sets the check mark and nothing else. ID_CHECK has no command row in this table, so with
    // automatic disabling the item ends up both checked and grey.
    void OnUpdateCheck(CCmdUI* pCmdUI)
    {
        Log(pCmdUI);
        pCmdUI->SetCheck(1);
    }
    void OnUpdateRename(CCmdUI* pCmdUI)
    {
        Log(pCmdUI);
        pCmdUI->SetText("Renamed");
    }
    // Setting m_bContinueRouting makes the update count as not finished here, so it goes on to the
    // application's table. The log then shows one entry in each place.
    void OnUpdatePassOn(CCmdUI* pCmdUI)
    {
        Log(pCmdUI);
        pCmdUI->m_bContinueRouting = TRUE;
    }

    // The rows differ on purpose: ID_CHECK, ID_RENAME and ID_PASSED_ON have an update handler but
    // no command, ID_COMMAND_ONLY has the reverse. Adding the missing half would change the
    // greying that kUpdateCases expects.
    static const fw::MessageMap* GetThisMessageMap()
    {
        static const fw::MessageMap map {CWnd::GetThisMessageMap(),
            {
                fw::Command(ID_PLAIN, &UpdateTarget::OnCommandHandler),
                fw::UpdateCommandUI(ID_PLAIN, &UpdateTarget::OnUpdatePlain),
                fw::Command(ID_DISABLE, &UpdateTarget::OnCommandHandler),
                fw::UpdateCommandUI(ID_DISABLE, &UpdateTarget::OnUpdateDisable),
                fw::UpdateCommandUI(ID_CHECK, &UpdateTarget::OnUpdateCheck),
                fw::UpdateCommandUI(ID_RENAME, &UpdateTarget::OnUpdateRename),
                fw::Command(ID_COMMAND_ONLY, &UpdateTarget::OnCommandHandler),
                fw::UpdateCommandUI(ID_PASSED_ON, &UpdateTarget::OnUpdatePassOn),
            }};
        return &map;
    }
    const fw::MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

private:
    // The table below compares this text literally, for example "update 41003 at 2" for ID_CHECK
    // at position 2.
    void Log(CCmdUI* pCmdUI)
    {
        log.push_back("update " + std::to_string(pCmdUI->m_nID) + " at " + std::to_string(pCmdUI->m_nIndex));
    }
};

// Positions in the test menu's popup "Items".
constexpr UINT kSeparatorPos = 8;
constexpr UINT kPopupPos = 9;

// One call of DoUpdate: the item offered, which handlers must log it, and the state and text the
// item must have afterwards.
struct UpdateCase {
    const char* what;
    UINT pos;
    UINT id;
    BOOL autoDisable;
    std::vector<std::string> windowLog;
    std::vector<std::string> appLog;
    bool grayed;
    bool checked;
    const char* text;
};

// The rows for ID_CHECK and ID_UNHANDLED come in pairs that differ in autoDisable alone, which
// isolates the greying. ID_UNHANDLED appears a third time at the popup's position: with
// autoDisable TRUE it is greyed at position 4 but must stay enabled at position 9.
const UpdateCase kUpdateCases[] = {
    {"handler changes nothing, command exists", 0, ID_PLAIN, TRUE, {"update 41001 at 0"}, {}, false, false, "Plain"},
    {"handler disables, command exists", 1, ID_DISABLE, TRUE, {"update 41002 at 1"}, {}, true, false, "Disable"},
    {"handler checks, no command: auto-disable greys", 2, ID_CHECK, TRUE, {"update 41003 at 2"}, {}, true, true,
        "Check"},
    {"handler checks, no command, no auto-disable", 2, ID_CHECK, FALSE, {"update 41003 at 2"}, {}, false, true,
        "Check"},
    {"handler renames", 3, ID_RENAME, FALSE, {"update 41004 at 3"}, {}, false, false, "Renamed"},
    {"no handler anywhere, auto-disable", 4, ID_UNHANDLED, TRUE, {}, {}, true, false, "Unhandled"},
    {"no handler anywhere, no auto-disable", 4, ID_UNHANDLED, FALSE, {}, {}, false, false, "Unhandled"},
    {"command handler only", 5, ID_COMMAND_ONLY, TRUE, {}, {}, false, false, "Command only"},
    {"handler passes on to the application's", 6, ID_PASSED_ON, TRUE, {"update 41007 at 6"}, {"app update 41007"}, true,
        false, "Passed on"},
    {"command only in the application's table", 7, ID_APP_COMMAND, TRUE, {}, {}, false, false, "App command"},
    {"popup entry under its first item, auto-disable", kPopupPos, ID_UNHANDLED, TRUE, {}, {}, false, false, "Sub"},
};

}  // namespace

TEST(CmdUITest, DoUpdateOffersTheItemAndDisablesOnlyWhenNoCommandHandlerExists)
{
    for (const UpdateCase& c : kUpdateCases) {
        SCOPED_TRACE(c.what);
        // Loaded anew for each row, because DoUpdate changes the menu itself. A check mark or new
        // text would otherwise leak into a later row that uses the same position.
        CMenu bar;
        ASSERT_TRUE(bar.LoadMenu(IDR_TEST_MENU));
        CMenu* popup = bar.GetSubMenu(0);
        ASSERT_NE(nullptr, popup);
        UpdateTarget target;
        // The application object outlives the loop, unlike target, so entries from an earlier row
        // have to be removed by hand.
        theApp.log.clear();

        CCmdUI state;
        state.m_pMenu = popup;
        state.m_nIndexMax = popup->GetMenuItemCount();
        state.m_nIndex = c.pos;
        state.m_nID = c.id;
        // This pointer is what marks the item as a popup entry. The ID in the same structure then
        // belongs to the popup's first item, and the entry itself must not be greyed for lack of a
        // command.
        state.m_pSubMenu = c.pos == kPopupPos ? popup->GetSubMenu(static_cast<int>(c.pos)) : nullptr;
        state.DoUpdate(&target, c.autoDisable);

        ExpectSequence("window update handlers", c.windowLog, target.log);
        ExpectSequence("application update handlers", c.appLog, theApp.log);
        // For a popup entry the high byte of this value holds its item count, so the flags are
        // tested one by one with masks instead of comparing the whole value.
        const UINT flags = popup->GetMenuState(c.pos, MF_BYPOSITION);
        EXPECT_EQ(c.grayed, (flags & MF_GRAYED) != 0);
        EXPECT_EQ(c.checked, (flags & MF_CHECKED) != 0);
        CString text;
        popup->GetMenuString(c.pos, text, MF_BYPOSITION);
        EXPECT_STREQ(c.text, text);
    }
}

TEST(CmdUITest, MenuReportsPopupEntriesAsAllOnesAndSeparatorsAsZero)
{
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_TEST_MENU));
    CMenu* popup = bar.GetSubMenu(0);
    EXPECT_EQ(10u, popup->GetMenuItemCount());
    EXPECT_EQ(static_cast<UINT>(ID_PLAIN), popup->GetMenuItemID(0));
    EXPECT_EQ(0u, popup->GetMenuItemID(kSeparatorPos));
    // A popup entry has no command ID. Code that walks a menu must test for this value, and for 0
    // at separators, before it treats the number as a command.
    EXPECT_EQ(0xFFFFFFFFu, popup->GetMenuItemID(kPopupPos));
    EXPECT_EQ(nullptr, popup->GetSubMenu(0)) << "a plain item has no submenu";
    EXPECT_EQ(0u, CMenu().GetMenuItemCount()) << "no menu, no items";
}

namespace {

// Owner of a tracked popup: on WM_INITMENUPOPUP it notes what the framework reports as
// tracked, then closes the menu with Esc.
class TrackingOwner : public CWnd {
public:
    HMENU trackedSeen = nullptr;
    CMenu* trackedObject = nullptr;
    CMenu* popupObject = nullptr;

protected:
    // Runs while TrackPopupMenu is still inside its loop, which is the moment the tracked menu can
    // be observed. The values are stored and compared after the loop ends. Esc is posted, not
    // sent, so that it waits in the queue until the menu loop fetches it.
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL)
    {
        trackedSeen = AfxGetTrackingMenu();
        trackedObject = CMenu::GetTrackingMenu();
        popupObject = pPopupMenu;
        ::PostMessageA(m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    }

    static const fw::MessageMap* GetThisMessageMap()
    {
        static const fw::MessageMap map {CWnd::GetThisMessageMap(),
            {
                fw::WmInitMenuPopup(&TrackingOwner::OnInitMenuPopup),
            }};
        return &map;
    }
    const fw::MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }
};

// Ends a menu loop that Esc did not end, so a broken test fails instead of hanging.
void CALLBACK EndMenuWatchdog(HWND, UINT, UINT_PTR, DWORD) { ::EndMenu(); }

}  // namespace

TEST(CmdUITest, TrackPopupMenuRecordsTheTrackedPopupWhileItRuns)
{
    HWND hwnd = ::CreateWindowExA(
        0, "STATIC", "", WS_POPUP | WS_VISIBLE, 100, 100, 50, 50, nullptr, nullptr, nullptr, nullptr);
    TrackingOwner owner;
    // Must come before the popup is tracked: without it WM_INITMENUPOPUP would go to the plain
    // STATIC procedure, and the three members would stay null.
    ASSERT_TRUE(owner.SubclassWindow(hwnd));
    ::SetForegroundWindow(hwnd);
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_TEST_MENU));
    CMenu* popup = bar.GetSubMenu(0);
    // With no window given, SetTimer ignores the ID passed and returns a new one, which KillTimer
    // needs later. The menu's own message loop dispatches the timer, so the callback can run after
    // 10 seconds even though this function is blocked.
    const UINT_PTR watchdog = ::SetTimer(nullptr, 0, 10000, EndMenuWatchdog);

    // Checked beforehand so that the handle seen in the handler can be put down to the call below.
    EXPECT_EQ(nullptr, AfxGetTrackingMenu());
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, 120, 120, &owner);
    ::KillTimer(nullptr, watchdog);

    EXPECT_EQ(popup->m_hMenu, owner.trackedSeen);
    EXPECT_EQ(popup, owner.trackedObject) << "the same wrapper as the handler's popup argument";
    EXPECT_EQ(popup, owner.popupObject);
    EXPECT_EQ(nullptr, AfxGetTrackingMenu()) << "nothing is tracked after the menu closed";
    EXPECT_EQ(nullptr, CMenu::GetTrackingMenu());
    ::DestroyWindow(hwnd);
}
