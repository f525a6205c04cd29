// The About entry of the system menu and the two ways of opening the About box.
#include "ui/VantoroDlg.h"
#include "ui/AboutDlg.h"

namespace {
constexpr UINT kSystemReservedBits = 0xFFF0;  // the system keeps the low four bits of a command

void RunAboutBox()
{
    CAboutDlg about;
    about.DoModal();
}
}  // namespace

void CVantoroDlg::AddAboutToSystemMenu()
{
    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu == nullptr)
        return;
    CString strAboutMenu;
    strAboutMenu.LoadString(IDS_ABOUTBOX);
    if (strAboutMenu.IsEmpty())
        return;
    pSysMenu->AppendMenu(MF_SEPARATOR);
    pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
}

void CVantoroDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & kSystemReservedBits) == IDM_ABOUTBOX)
        RunAboutBox();
    else
        CDialog::OnSysCommand(nID, lParam);
}

void CVantoroDlg::OnAbout() { RunAboutBox(); }
