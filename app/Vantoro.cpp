#include "app/Vantoro.h"
#include "ui/VantoroDlg.h"

CVantoroApp::CVantoroApp() { }

// The one application object.
CVantoroApp theApp;

BOOL CVantoroApp::InitInstance()
{
    AfxEnableControlContainer();
    Enable3dControlsStatic();

    CVantoroDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // The dialog was the whole program: start no message loop of our own, end.
    return FALSE;
}
