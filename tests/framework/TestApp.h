// The test program's one application object. Its table ends every command route, so the
// tests can see commands and menu updates that reach the application: ID_APP_COMMAND is
// handled only here, and the update of ID_PASSED_ON arrives here when the window's handler
// passes it on. It also counts InitInstance calls for the entry-point test.
#pragma once

#include <string>
#include <vector>

#include "framework/Framework.h"

class CTestApp : public CWinApp {
public:
    CTestApp();

    BOOL InitInstance() override;

    std::vector<std::string> log;  // what reached the application's handlers
    int initInstanceCalls = 0;
    BOOL initInstanceResult = FALSE;

protected:
    void OnAppCommand();
    void OnUpdatePassedOn(CCmdUI* pCmdUI);

    static const fw::MessageMap* GetThisMessageMap();
    const fw::MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }
};

extern CTestApp theApp;

// Sets the application's main window for its lifetime and clears it afterwards.
class MainWindowScope {
public:
    explicit MainWindowScope(CWnd* wnd) { theApp.m_pMainWnd = wnd; }
    ~MainWindowScope() { theApp.m_pMainWnd = nullptr; }
};
