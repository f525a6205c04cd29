// CWinApp: the application object and the program's entry point. The program defines
// exactly one static object of a class derived from CWinApp; its constructor registers it
// (AfxGetApp) and takes the program file's name, without path and extension, as the
// application name. The program's own WinMain sets up what the program needs and calls
// AfxWinMain, which calls InitInstance once; when it returns FALSE the program ends with
// exit code 0, otherwise Run loops until WM_QUIT.
//
// The application's command table ends every command route: it holds the standard Help
// command (ID_HELP, raised by F1), which reaches OnHelp. No help file is supplied, so
// OnHelp only calls the help hook, which does nothing visible unless replaced.
#pragma once

#include <windows.h>

#include "framework/CmdTarget.h"
#include "framework/CString.h"
#include "framework/Module.h"

class CWnd;

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;

    CWnd* m_pMainWnd = nullptr;  // the main window; cleared when its window is destroyed
    const char* m_pszAppName;    // program file name without path and extension
    HINSTANCE m_hInstance;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;

    virtual BOOL InitInstance();  // base: TRUE
    virtual int Run();            // message loop until WM_QUIT, then ExitInstance
    virtual int ExitInstance();   // base: the WM_QUIT code, 0 when none came

    // Icon nIDResource of the program, as the shared handle the system keeps for the
    // program's lifetime (never destroyed).
    HICON LoadIcon(UINT nIDResource) const;

    // The three-dimensional look of dialog controls, in its form for a statically linked
    // framework. Current systems draw controls that way anyway: nothing to do.
    BOOL Enable3dControlsStatic();

protected:
    void OnHelp();

    static const fw::MessageMap* GetThisMessageMap();
    const fw::MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

private:
    char m_appName[MAX_PATH] = {};
    int m_nQuitCode = 0;
};

CWinApp* AfxGetApp();

// Hosting of ActiveX controls in dialogs. No dialog of ours hosts one: nothing to do.
void AfxEnableControlContainer();

// The framework's part of the entry point; each program's WinMain returns its result.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

// The help key of every message loop of ours: a WM_KEYDOWN of F1 with Shift, Ctrl and Alt
// released is swallowed (TRUE) and raises ID_HELP to the application's main window, routed
// like any command (the window's tables, then the application's). Anything else: FALSE.
BOOL AfxPreTranslateHelpKey(const MSG* pMsg);

// The name of a program file without directories and extension ("C:\a\b.c.exe" → "b.c"),
// in the ANSI code page.
CString AfxAppNameFromPath(const wchar_t* path);
// The running program's file name without folder and extension, in the ANSI code page.
CString AfxModuleAppName();

// What CWinApp::OnHelp does. Installs a hook and returns the previous one; nullptr restores
// the default, which does nothing visible.
typedef void (*AfxHelpHook)(CWinApp* app);
AfxHelpHook AfxSetHelpHook(AfxHelpHook hook);
