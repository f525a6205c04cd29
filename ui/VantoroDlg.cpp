// The main dialog: construction, start-up, the refresh timer and the ways it ends.
#include "ui/VantoroDlg.h"

namespace {
const char kNoFanText[] = "没有风扇";  // fan fields until the first refresh
}

CVantoroDlg::CVantoroDlg(CWnd* pParent)
    : CDialog(IDD, pParent),
      // The bases and the chipset voltage get their values at start-up, once port
      // access is granted; zero until then so nothing ever reads an indeterminate value.
      m_nSmbBase(0), m_nid(), m_fChipsetVolt(0.0f), m_nHwmBase(0),
      m_nCpuTemp(0), m_nSysTemp(0), m_strCpuFan(kNoFanText), m_strSysFan(kNoFanText)
{
    CWinApp* app = AfxGetApp();
    m_hIcon = app != nullptr ? app->LoadIcon(IDR_MAINFRAME) : nullptr;
}
