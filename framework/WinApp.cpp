// CWinApp, the entry point and the help key.
#include "framework/WinApp.h"
#include "framework/Hook.h"

#include <vector>

#include "framework/Debug.h"
#include "framework/FrameworkIds.h"
#include "framework/Wnd.h"
#include "platform/CodePageText.h"
#include "platform/ProgramPath.h"

static const char kThisModule[] = "WinApp";

namespace {

// The first CWinApp constructed sets this, and only that object clears it again.
CWinApp* g_app = nullptr;

void DefaultHelp(CWinApp*)
{
    // No help file is supplied with the program.
    ::OutputDebugStringA("Help requested; the program has no help file.\n");
}

fw::Hook<AfxHelpHook> g_helpHook(DefaultHelp);

}  // namespace

CString AfxAppNameFromPath(const wchar_t* path)
{
    if (!path)
        return CString();
    // Split in wide characters, then in the program's code page: characters that the code
    // page lacks become '?', never separators.
    const size_t length = ::lstrlenW(path);
    const wchar_t* name = path + SplitPath(path, length).nameStart;
    const wchar_t* end = path + length;
    // Searches backwards for the last dot and stops before the name's first character. "b.c.exe"
    // is cut at index 3 to "b.c"; ".profile" has its dot at index 0, which is not tested, so it
    // stays whole.
    for (const wchar_t* p = end; p > name + 1; --p) {
        if (p[-1] == L'.') {
            end = p - 1;  // the extension goes; a name that only begins with a dot keeps it
            break;
        }
    }
    return CString(ToCodePage(name, static_cast<size_t>(end - name), CP_ACP).c_str());
}

CString AfxModuleAppName()
{
    // The module path in wide characters, whatever its length.
    std::vector<wchar_t> path(kLongestPath);
    return RunningProgramPath(path.data(), kLongestPath) ? AfxAppNameFromPath(path.data()) : CString();
}

CWinApp::CWinApp() : m_hInstance(::GetModuleHandleA(nullptr))
{
    FW_ASSERT(g_app == nullptr);  // one application object per program
    if (!g_app)
        g_app = this;
    CString name = AfxModuleAppName();
    // Copies at most MAX_PATH - 1 characters plus the terminator; a longer name is cut.
    lstrcpynA(m_appName, name, MAX_PATH);
    m_pszAppName = m_appName;
    // Passes the members' addresses, not their values, so the instance handle that AfxWinMain
    // stores later, or a new m_pszAppName, is seen through the Module functions.
    if (g_app == this)
        fw::detail::SetAppIdentity({&m_hInstance, &m_pszAppName});
}

CWinApp::~CWinApp()
{
    // The registered addresses point into this object, so they must be withdrawn before it is
    // gone. An object that never became g_app leaves the registration alone.
    if (g_app == this) {
        g_app = nullptr;
        fw::detail::SetAppIdentity({});
    }
}

const fw::MessageMap* CWinApp::GetThisMessageMap()
{
    static const fw::MessageMap map {CCmdTarget::GetThisMessageMap(),
        {
            fw::Command(ID_HELP, &CWinApp::OnHelp),
        }};
    return &map;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run()
{
    MSG msg {};
    for (;;) {
        const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            m_nQuitCode = static_cast<int>(msg.wParam);
            break;
        }
        // GetMessageA returns -1 on an error, with no valid message to dispatch. The loop ends and
        // m_nQuitCode keeps its value.
        if (got == -1)
            break;
        if (AfxPreTranslateHelpKey(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return ExitInstance();
}

int CWinApp::ExitInstance() { return m_nQuitCode; }

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
}

BOOL CWinApp::Enable3dControlsStatic() { return TRUE; }

void CWinApp::OnHelp() { g_helpHook(this); }

AfxHelpHook AfxSetHelpHook(AfxHelpHook hook) { return g_helpHook.Set(hook); }

CWinApp* AfxGetApp() { return g_app; }

void AfxEnableControlContainer() { }

BOOL AfxPreTranslateHelpKey(const MSG* pMsg)
{
    if (!pMsg || pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_F1)
        return FALSE;
    // GetKeyState sets the high bit of its SHORT while a key is down, which makes the result
    // negative. The toggle state in the low bit does not count.
    if (::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0) {
        return FALSE;
    }
    CWinApp* app = AfxGetApp();
    // The key is swallowed even when there is no application to ask for help.
    if (!app)
        return TRUE;
    CWnd* main = app->m_pMainWnd;
    if (main && ::IsWindow(main->m_hWnd)) {
        // Sent as a menu command would be, with the id in the low word and zero elsewhere, so the
        // window's own tables can handle it before the application's.
        main->SendMessage(WM_COMMAND, ID_HELP, 0);
    } else {
        // Without a live main window the command goes straight to the application's own table,
        // where OnHelp is bound.
        app->OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr);
    }
    return TRUE;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
{
    // The application is a static object, so its constructor has registered it before WinMain
    // runs.
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    // These are set before InitInstance so that an override can read them.
    app->m_hInstance = hInstance;
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
    if (!app->InitInstance()) {
        // InitInstance may fail after creating the main window, so the window is destroyed before
        // ExitInstance. Run is skipped, so m_nQuitCode is still 0 and the base ExitInstance
        // returns that.
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
            app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
