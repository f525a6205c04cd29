// Message maps: each mapped message reaches its handler with its arguments cracked, a
// derived table is searched before its base's, commands go through the window's tables
// and then the application's, an unknown command is dropped, and a base handler gives the
// message being handled its default processing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/Recorders.h"
#include "tests/support/Sequence.h"
#include "TestApp.h"
#include "TestResource.h"

namespace {

// Writes lower-case digits without leading zeros, the form the expected logs use, such as
// "0xf060". The cast makes the argument match %llx whether UINT_PTR has 32 or 64 bits, and 32
// characters leave room for 16 digits.
std::string Hex(UINT_PTR value)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// A window object with a row for every kind of entry; each handler logs what it got.
class RecorderWnd : public CWnd {
public:
    std::vector<std::string> log;
    // Owned by this object and deleted with it. The tests compare its handle with the result of
    // the colour messages to see that the handler's return value reaches the sender.
    HBRUSH brush = ::CreateSolidBrush(RGB(1, 2, 3));
    ~RecorderWnd() override { ::DeleteObject(brush); }

protected:
    void OnTimer(UINT_PTR nIDEvent) { log.push_back("timer " + std::to_string(nIDEvent)); }
    // SC_CLOSE alone is handed to the base. Other commands stop here, so the test can send an
    // arbitrary number such as 0x10 without the window reacting.
    void OnSysCommand(UINT nID, LPARAM lParam)
    {
        log.push_back("syscommand " + Hex(nID) + " " + Hex(static_cast<UINT_PTR>(lParam)));
        if (nID == SC_CLOSE)
            CWnd::OnSysCommand(nID, lParam);  // default: sends WM_CLOSE
    }
    // Logs the handles behind the two wrappers, which shows that they were built from the
    // message's own arguments. The scroll bar kind takes the base's answer, the other kinds get
    // the brush.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        log.push_back("ctlcolor kind " + std::to_string(nCtlColor) + " dc "
            + Hex(reinterpret_cast<UINT_PTR>(pDC->m_hDC)) + " wnd " + Hex(reinterpret_cast<UINT_PTR>(pWnd->m_hWnd)));
        if (nCtlColor == CTLCOLOR_SCROLLBAR)
            return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
        return brush;
    }
    HCURSOR OnQueryDragIcon()
    {
        log.push_back("querydragicon");
        return ::LoadCursor(nullptr, IDC_ARROW);
    }
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
    {
        log.push_back("initmenupopup " + Hex(reinterpret_cast<UINT_PTR>(pPopupMenu->m_hMenu)) + " "
            + std::to_string(nIndex) + " " + std::to_string(bSysMenu));
    }
    // Constructing CPaintDC begins the painting and its destructor ends it, which validates the
    // window. Without it Windows would keep asking for WM_PAINT.
    void OnPaint()
    {
        CPaintDC dc(this);
        log.push_back("paint");
    }
    // Does not call the base, so the window survives WM_CLOSE. The tests rely on this when they
    // send further messages after it.
    void OnClose() { log.push_back("close"); }
    void OnDestroy() { log.push_back("destroy"); }
    // Receives both parameters uncracked, and its result must come back to the sender: 5 and 6
    // give 11.
    LRESULT OnSum(WPARAM wParam, LPARAM lParam)
    {
        log.push_back("sum");
        return static_cast<LRESULT>(wParam) + lParam;
    }
    void OnBaseCommand() { log.push_back("base command"); }
    void OnRange(UINT nID) { log.push_back("range " + std::to_string(nID)); }

    // The last entry covers a whole span of IDs with one handler, which is why OnRange takes the
    // ID as an argument. Both ends belong to the span: 40100 and 40109 are each expected to
    // arrive.
    static const fw::MessageMap* GetThisMessageMap()
    {
        static const fw::MessageMap map {CWnd::GetThisMessageMap(),
            {
                fw::WmTimer(&RecorderWnd::OnTimer),
                fw::WmSysCommand(&RecorderWnd::OnSysCommand),
                fw::WmCtlColor(&RecorderWnd::OnCtlColor),
                fw::WmQueryDragIcon(&RecorderWnd::OnQueryDragIcon),
                fw::WmInitMenuPopup(&RecorderWnd::OnInitMenuPopup),
                fw::WmPaint(&RecorderWnd::OnPaint),
                fw::WmClose(&RecorderWnd::OnClose),
                fw::WmDestroy(&RecorderWnd::OnDestroy),
                fw::Message(WM_APP + 5, &RecorderWnd::OnSum),
                fw::Command(ID_BASE_COMMAND, &RecorderWnd::OnBaseCommand),
                fw::CommandRange(ID_RANGE_FIRST, ID_RANGE_LAST, &RecorderWnd::OnRange),
            }};
        return &map;
    }
    const fw::MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }
};

// Its own timer row comes before the base's; it adds a command of its own.
class DerivedRecorderWnd : public RecorderWnd {
protected:
    void OnTimer(UINT_PTR nIDEvent) { log.push_back("derived timer " + std::to_string(nIDEvent)); }
    void OnDerivedCommand() { log.push_back("derived command"); }

    static const fw::MessageMap* GetThisMessageMap()
    {
        // Linked to RecorderWnd's table, which is linked to CWnd's. A timer message matches the
        // first row here and goes no further, so "derived timer 7" is logged without "timer 7"; a
        // message with no row here, such as WM_CLOSE, is looked up in the base table.
        static const fw::MessageMap map {RecorderWnd::GetThisMessageMap(),
            {
                fw::WmTimer(&DerivedRecorderWnd::OnTimer),
                fw::Command(ID_DERIVED_COMMAND, &DerivedRecorderWnd::OnDerivedCommand),
            }};
        return &map;
    }
    const fw::MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }
};

// A plain hidden window of our own, attached to a DerivedRecorderWnd.
class MappedWindowTest : public ::testing::Test {
protected:
    // Subclassing routes the window's messages through wnd's tables. The application's log is
    // shared between tests and therefore emptied here.
    void SetUp() override
    {
        hwnd = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, hwnd);
        ASSERT_TRUE(wnd.SubclassWindow(hwnd));
        other = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
        theApp.log.clear();
    }
    // A test may already have destroyed the main window, hence the check. The destruction happens
    // while wnd still exists, so its handlers can log the last messages.
    void TearDown() override
    {
        if (::IsWindow(hwnd))
            ::DestroyWindow(hwnd);
        ::DestroyWindow(other);
    }
    // SendMessage returns after the handler has finished, so the log can be read right after a
    // call, without running a message loop.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return ::SendMessageA(hwnd, message, wParam, lParam);
    }

    DerivedRecorderWnd wnd;
    HWND hwnd = nullptr;
    HWND other = nullptr;  // stands for a control asking for its colours
};

}  // namespace

// Action: the messages below, sent one by one, then DestroyWindow.
TEST_F(MappedWindowTest, EachMessageReachesItsHandlerWithItsArguments)
{
    HDC dc = ::GetDC(hwnd);
    HMENU menu = ::CreatePopupMenu();
    const std::string dcText = Hex(reinterpret_cast<UINT_PTR>(dc));
    const std::string otherText = Hex(reinterpret_cast<UINT_PTR>(other));
    const WPARAM dcArg = reinterpret_cast<WPARAM>(dc);
    const LPARAM otherArg = reinterpret_cast<LPARAM>(other);

    EXPECT_EQ(0, Send(WM_TIMER, 7));
    // 0x10 is not SC_CLOSE, so the handler does not forward it. The second number has to arrive
    // whole, not split into two words.
    Send(WM_SYSCOMMAND, 0x10, 0x50006);
    // Listed in the order of their kinds: 0 to 4, then 6. Kind 5, the scroll bar, is left out
    // because its answer comes from the base handler and not from the brush.
    const UINT ctlColors[]
        = {WM_CTLCOLORMSGBOX, WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX, WM_CTLCOLORBTN, WM_CTLCOLORDLG, WM_CTLCOLORSTATIC};
    for (UINT message : ctlColors) {
        EXPECT_EQ(reinterpret_cast<LRESULT>(wnd.brush), Send(message, dcArg, otherArg));
    }
    EXPECT_EQ(reinterpret_cast<LRESULT>(::LoadCursor(nullptr, IDC_ARROW)), Send(WM_QUERYDRAGICON));
    // The low word carries the index 2 and the high word the system menu flag, so the log line
    // ends in "2 1".
    Send(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(2, TRUE));
    Send(WM_PAINT);
    Send(WM_CLOSE);
    EXPECT_EQ(11, Send(WM_APP + 5, 5, 6));
    EXPECT_EQ(0, Send(WM_APP + 6, 5, 6));  // no row: default processing
    ::DestroyWindow(hwnd);

    // The whole log is compared, so an additional call fails as much as a missing one. WM_APP + 6
    // leaves no trace, and "destroy" comes last, from DestroyWindow.
    ExpectSequence("handlers called",
        {
            "derived timer 7",
            "syscommand 0x10 0x50006",
            "ctlcolor kind 0 dc " + dcText + " wnd " + otherText,
            "ctlcolor kind 1 dc " + dcText + " wnd " + otherText,
            "ctlcolor kind 2 dc " + dcText + " wnd " + otherText,
            "ctlcolor kind 3 dc " + dcText + " wnd " + otherText,
            "ctlcolor kind 4 dc " + dcText + " wnd " + otherText,
            "ctlcolor kind 6 dc " + dcText + " wnd " + otherText,
            "querydragicon",
            "initmenupopup " + Hex(reinterpret_cast<UINT_PTR>(menu)) + " 2 1",
            "paint",
            "close",
            "sum",
            "destroy",
        },
        wnd.log);
    EXPECT_EQ(nullptr, wnd.m_hWnd) << "detached after WM_NCDESTROY";
    ::DestroyMenu(menu);
    ::ReleaseDC(nullptr, dc);
}

// Action: each command sent as WM_COMMAND from a menu.
TEST_F(MappedWindowTest, CommandsGoThroughTheWindowsTablesThenTheApplications)
{
    struct Row {
        UINT id;
        std::vector<std::string> window;
        std::vector<std::string> app;
    };
    // The last two rows expect both logs to stay empty: an ID without a handler is dropped
    // quietly.
    const Row rows[] = {
        {ID_DERIVED_COMMAND, {"derived command"}, {}},
        {ID_BASE_COMMAND, {"base command"}, {}},
        {ID_RANGE_FIRST, {"range 40100"}, {}},
        {ID_RANGE_LAST, {"range 40109"}, {}},
        {ID_APP_COMMAND, {}, {"app command 40900"}},
        {ID_UNHANDLED, {}, {}},
        {32798, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("command " + std::to_string(row.id));
        wnd.log.clear();
        theApp.log.clear();
        // A zero high word and a zero lParam mark the command as coming from a menu. The result is
        // 0 for handled and dropped commands alike, so the logs have to tell them apart.
        EXPECT_EQ(0, Send(WM_COMMAND, MAKEWPARAM(row.id, 0), 0));
        ExpectSequence("window handlers", row.window, wnd.log);
        ExpectSequence("application handlers", row.app, theApp.log);
    }
    HelpRecorder help;
    Send(WM_COMMAND, ID_HELP);
    EXPECT_EQ(1, help.calls) << "ID_HELP ends in the application's OnHelp";
}

TEST_F(MappedWindowTest, BaseHandlersGiveTheCurrentMessageItsDefaultProcessing)
{
    // The base OnSysCommand lets the window's default turn SC_CLOSE into WM_CLOSE.
    Send(WM_SYSCOMMAND, SC_CLOSE, 0);
    // SC_CLOSE is logged, goes to the base and on to the default procedure, which sends WM_CLOSE
    // back to the same window. That nested message is logged second, and the window remains for
    // the rest of the test.
    ExpectSequence("SC_CLOSE through the base handler", {"syscommand 0xf060 0x0", "close"}, wnd.log);

    // The base OnCtlColor answers what the window's own procedure answers.
    HDC dc = ::GetDC(hwnd);
    // Taken from the window class, because subclassing has replaced the procedure of the window
    // itself. Calling it directly gives the expected answer without passing through the message
    // map.
    const WNDPROC staticProc = reinterpret_cast<WNDPROC>(::GetClassLongPtrA(hwnd, GCLP_WNDPROC));
    const LRESULT expected = ::CallWindowProcA(
        staticProc, hwnd, WM_CTLCOLORSCROLLBAR, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(other));
    EXPECT_EQ(expected, Send(WM_CTLCOLORSCROLLBAR, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(other)));
    ::ReleaseDC(hwnd, dc);
}

// Follows one handle through three stages: no object attached, an object attached, and that object
// gone again while the window lives on.
TEST(HandleWrapperTest, FromHandleGivesTheAttachedObjectOrOneTemporaryWrapper)
{
    HWND hwnd = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    CWnd* temporary = CWnd::FromHandle(hwnd);
    ASSERT_NE(nullptr, temporary);
    EXPECT_EQ(hwnd, temporary->m_hWnd);
    // A second lookup must return the same wrapper, not another one for the same window.
    EXPECT_EQ(temporary, CWnd::FromHandle(hwnd));
    // The permanent lookup does not count the temporary wrapper, so it tells whether a real object
    // is attached.
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hwnd));
    EXPECT_EQ(nullptr, CWnd::FromHandle(nullptr));
    {
        // The inner block ends this object's life before the window's, which the checks after it
        // depend on.
        CWnd attached;
        attached.SubclassWindow(hwnd);
        EXPECT_EQ(&attached, CWnd::FromHandle(hwnd));
    }
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hwnd)) << "a destroyed object lets go";
    EXPECT_TRUE(::IsWindow(hwnd)) << "without destroying the window";
    ::DestroyWindow(hwnd);
}
