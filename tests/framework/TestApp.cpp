// The test program's application object.
#include "TestApp.h"

#include "tests/support/Recorders.h"
#include "TestResource.h"

CTestApp theApp;

// Runs while globals are being constructed, so the guards are in place before main starts.
CTestApp::CTestApp() { InstallStrayGuards(); }

const fw::MessageMap* CTestApp::GetThisMessageMap()
{
    // Built on the first call and chained to CWinApp's table, which takes whatever has no entry
    // here.
    static const fw::MessageMap map {CWinApp::GetThisMessageMap(),
        {
            fw::Command(ID_APP_COMMAND, &CTestApp::OnAppCommand),
            fw::UpdateCommandUI(ID_PASSED_ON, &CTestApp::OnUpdatePassedOn),
        }};
    return &map;
}

BOOL CTestApp::InitInstance()
{
    ++initInstanceCalls;
    return initInstanceResult;
}

void CTestApp::OnAppCommand() { log.push_back("app command " + std::to_string(ID_APP_COMMAND)); }

void CTestApp::OnUpdatePassedOn(CCmdUI* pCmdUI)
{
    log.push_back("app update " + std::to_string(pCmdUI->m_nID));
    // Besides the log entry, the disabled item shows the sender that the update got this far.
    pCmdUI->Enable(FALSE);
}
