// The application object and the framework's small services: the application name, the
// entry point, the message box, string resources, icons, debug checks and the shell seam.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/Recorders.h"
#include "TestApp.h"
#include "TestResource.h"

// Each test calls a global function or a small wrapper class of the framework and compares what
// comes back or what a recorder noted. Recorders are local objects that collect message boxes,
// failed checks and shell notifications, so they have to exist before the call under test. The
// application object theApp is shared by the tests, and the one that counts InitInstance calls
// sets the counter and the result itself.
static const char kThisModule[] = "AppTest";

void FailACheckWithoutDebugChecks();  // NdebugAssert.cpp
extern int g_ndebugEvaluations;

TEST(AppTest, TheOneApplicationObjectIsNamedAfterTheProgramFile)
{
    EXPECT_EQ(&theApp, AfxGetApp());
    EXPECT_STREQ("framework_tests", theApp.m_pszAppName);
}

TEST(AppTest, AppNameDropsDirectoriesAndTheExtension)
{
    // Only the last extension goes, so "prog.test.exe" keeps "prog.test", and a dot that begins
    // the name does not start an extension. The colon of a drive ends the directory part just as a
    // slash does.
    const struct {
        const wchar_t* path;
        const char* name;  // in the ANSI code page, 936 here
    } cases[] = {
        {L"C:\\Program Files\\Vantoro\\Vantoro.exe", "Vantoro"},
        {L"C:\\dir.with.dots\\prog.test.exe", "prog.test"},
        {L"Z:/unix/style/tool.EXE", "tool"},
        {L"C:noext", "noext"},
        {L"C:\\dir\\.hidden", ".hidden"},
        {L"C:\\dir\\a.", "a"},
        // Characters whose trail byte in code page 936 is 0x5C, the backslash's.
        {L"C:\\淺\\禱.exe", "禱"},
        {L"C:\\工具\\籠淺.exe", "籠淺"},
        {L"\\\\server\\share\\禱\\Vantoro.exe", "Vantoro"},
        // A character that code page 936 lacks.
        {L"C:\\Tools\\a\u0e01b.exe", "a?b"},
    };
    // The loop takes references so that the address of c less the array's start is the row's
    // index; with copies that subtraction would be meaningless.
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, AfxAppNameFromPath(c.path)) << "case " << (&c - cases);
}

TEST(AppTest, WinMainRunsInitInstanceOnceAndEndsWithZeroWhenItFails)
{
    // The counter lives in the shared object, so it is zeroed here and does not depend on which
    // tests ran earlier.
    theApp.initInstanceCalls = 0;
    theApp.initInstanceResult = FALSE;
    // The cast is needed because WinMain's command line parameter is a char* without const.
    EXPECT_EQ(0, AfxWinMain(::GetModuleHandleA(nullptr), nullptr, const_cast<char*>(""), SW_SHOW));
    EXPECT_EQ(1, theApp.initInstanceCalls);
}

TEST(AppTest, MessageBoxAddsTheExclamationIconOnlyWhenNoIconIsGiven)
{
    // The icon is a group of bits within the type: MB_YESNO is 4 and is shown as 0x34, while a
    // type that already has an icon passes unchanged.
    const struct {
        UINT given;
        UINT shown;
    } cases[] = {
        {MB_OK, MB_OK | MB_ICONEXCLAMATION},
        {MB_YESNO, MB_YESNO | MB_ICONEXCLAMATION},
        {MB_OK | MB_ICONINFORMATION, MB_OK | MB_ICONINFORMATION},
        {MB_OKCANCEL | MB_ICONSTOP, MB_OKCANCEL | MB_ICONSTOP},
    };
    for (const auto& c : cases) {
        // A recorder for each row keeps the count at one, and its IDNO is the answer that must
        // come back to the caller.
        MessageBoxRecorder boxes(IDNO);
        EXPECT_EQ(IDNO, AfxMessageBox("text", c.given));
        ASSERT_EQ(1u, boxes.boxes.size());
        EXPECT_EQ(c.shown, boxes.boxes[0].type) << "given " << c.given;
        EXPECT_EQ("framework_tests", boxes.boxes[0].caption);
    }
}

TEST(AppTest, MessageBoxIsOwnedByTheMainWindowWhenThereIsOne)
{
    MessageBoxRecorder boxes;
    AfxMessageBox("no main window");
    HWND hwnd = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    CWnd main;
    main.SubclassWindow(hwnd);
    {
        // The scope ends before the window is destroyed, so the main window is set only while its
        // handle is valid.
        MainWindowScope scope(&main);
        AfxMessageBox("with main window");
    }
    ::DestroyWindow(hwnd);
    ASSERT_EQ(2u, boxes.boxes.size());
    EXPECT_EQ(nullptr, boxes.boxes[0].owner);
    EXPECT_EQ(hwnd, boxes.boxes[1].owner);
}

TEST(AppTest, FrameworkMessageByNumber)
{
    MessageBoxRecorder boxes;
    AfxMessageBox(AFX_IDP_PARSE_INT);
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("请键入一个整数。", boxes.boxes[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION), boxes.boxes[0].type);
}

TEST(AppTest, StringsLoadFromTheProgramsStringTable)
{
    CString text("old");
    EXPECT_TRUE(text.LoadString(IDS_TEST_TEXT));
    EXPECT_STREQ("测试字符串", text);
    // The string still holds the text loaded above; a failed load must empty it and not leave the
    // old text behind.
    EXPECT_FALSE(text.LoadString(IDS_MISSING));
    EXPECT_TRUE(text.IsEmpty());
}

TEST(AppTest, CStringFormatsAppendsAndCompares)
{
    CString text;
    // The nearest float to 1.255 lies slightly below it, at about 1.254999995, so two decimals
    // give 1.25 and not 1.26.
    text.Format("%d|%.2f|%i|%s", -12, 1.255f, 7, "停止");
    EXPECT_STREQ("-12|1.25|7|停止", text);
    text += "!";
    // The length counts bytes, as strlen does, so each Chinese character adds more than one.
    EXPECT_EQ(text.GetLength(), static_cast<int>(std::strlen("-12|1.25|7|停止!")));
    EXPECT_TRUE(text == "-12|1.25|7|停止!");
    EXPECT_TRUE(text != CString("-12"));
    CString longText;
    // The zero padding makes 300 characters out of one digit, to show that long results are not
    // cut.
    longText.Format("%0300d", 5);
    EXPECT_EQ(300, longText.GetLength());
}

TEST(AppTest, LoadIconGivesTheSameSharedHandleEachTime)
{
    HICON first = theApp.LoadIcon(IDI_TEST);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, theApp.LoadIcon(IDI_TEST));
    EXPECT_EQ(nullptr, theApp.LoadIcon(9999));
}

TEST(AppTest, FailedCheckReportsModuleAndLine)
{
    AssertRecorder asserts;
    int evaluations = 0;
    FW_ASSERT(++evaluations == 1);
    // Keep this line directly above the failing check, since the expected line number is taken
    // from the distance of one.
    const int failingLine = __LINE__ + 1;
    FW_ASSERT(++evaluations == 1);
    EXPECT_EQ(2, evaluations) << "each check evaluates its expression once";
    // Two checks ran but only the second was false, so one report is expected, and the test runs
    // on after it.
    ASSERT_EQ(1u, asserts.reports.size());
    EXPECT_EQ("AppTest", asserts.reports[0].module);
    EXPECT_EQ(failingLine, asserts.reports[0].line);
    EXPECT_STREQ("Assertion failed: VantoroDlg, line 42", AfxFormatAssertMessage("VantoroDlg", 42));
}

TEST(AppTest, ChecksVanishWithNdebug)
{
    AssertRecorder asserts;
    FailACheckWithoutDebugChecks();
    // Zero means that the expression was not evaluated at all, so a check must not contain work
    // the program needs.
    EXPECT_EQ(0, g_ndebugEvaluations);
    EXPECT_TRUE(asserts.reports.empty());
}

TEST(AppTest, ShellNotifyIconGoesThroughTheSeam)
{
    ShellNotifyRecorder shell;
    NOTIFYICONDATAA data {};
    EXPECT_TRUE(AfxShellNotifyIcon(NIM_ADD, &data));
    EXPECT_TRUE(AfxShellNotifyIcon(NIM_DELETE, &data));
    // The outer parentheses keep the macro from taking the comma inside the braces as the start of
    // another argument.
    EXPECT_EQ((std::vector<DWORD> {NIM_ADD, NIM_DELETE}), shell.messages);
    // The caller's own pointer is passed along, not a copy of the structure.
    EXPECT_EQ(&data, shell.records[1]);
}

TEST(GdiTest, EmptyBrushHasNoHandleAndADetachedRegionOutlivesItsObject)
{
    CBrush brush;
    EXPECT_EQ(nullptr, brush.GetSafeHandle());
    EXPECT_EQ(nullptr, static_cast<HBRUSH>(brush));

    HRGN detached = nullptr;
    {
        CRgn region;
        ASSERT_TRUE(region.CreateRectRgn(0, 0, 30, 20));
        // Detach hands the handle to the caller, so the region object no longer deletes it when
        // the block ends and the test has to.
        detached = static_cast<HRGN>(region.Detach());
        EXPECT_EQ(nullptr, region.m_hObject);
    }
    RECT box {};
    // A single rectangle is reported as SIMPLEREGION, whereas a handle already deleted would give
    // 0.
    EXPECT_EQ(SIMPLEREGION, ::GetRgnBox(detached, &box));
    EXPECT_EQ(30, box.right);
    ::DeleteObject(detached);
}
