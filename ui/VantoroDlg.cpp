// The main dialog: construction, start-up, data exchange, the refresh timer and the
// ways it ends; its message map and command handlers.
#include "ui/VantoroDlg.h"
#include "hw/PortIo.h"
#include "hw/VoltageDevice.h"
#include "ui/AboutDlg.h"

namespace {
const char kNoFanText[] = "没有风扇";  // fan fields until the first refresh
const char kPortAccessFailedText[] = "Winio 初始化失败!Pellmark无法正常运行。";
constexpr UINT_PTR kRefreshTimerId = 1;
constexpr UINT kRefreshPeriodMs = 500;
}

CVantoroDlg::CVantoroDlg(CWnd* pParent)
    : CDialog(IDD, pParent),
      // The bases and the chipset voltage get their values at start-up, once port
      // access is granted; zero until then so nothing ever reads an indeterminate value.
      // The tray record stays cleared until the icon is added.
      m_nSmbBase(0), m_nid(), m_fChipsetVolt(0.0f), m_nHwmBase(0),
      m_nCpuTemp(0), m_nSysTemp(0), m_strCpuFan(kNoFanText), m_strSysFan(kNoFanText)
{
    CWinApp* app = AfxGetApp();
    m_hIcon = app != nullptr ? app->LoadIcon(IDR_MAINFRAME) : nullptr;
}

const fw::MessageMap* CVantoroDlg::GetThisMessageMap()
{
    static const fw::MessageMap map{CDialog::GetThisMessageMap(), {
        fw::WmSysCommand(&CVantoroDlg::OnSysCommand),
        fw::WmPaint(&CVantoroDlg::OnPaint),
        fw::WmQueryDragIcon(&CVantoroDlg::OnQueryDragIcon),
        fw::WmTimer(&CVantoroDlg::OnTimer),
        fw::WmCtlColor(&CVantoroDlg::OnCtlColor),
        fw::WmClose(&CVantoroDlg::OnClose),
        fw::WmDestroy(&CVantoroDlg::OnDestroy),
        fw::WmInitMenuPopup(&CVantoroDlg::OnInitMenuPopup),
        fw::Command(ID_FILE_EXIT, &CVantoroDlg::OnExit),
        fw::Command(ID_FILE_HIDE, &CVantoroDlg::OnHide),
        fw::Command(ID_TRAY_SHOW, &CVantoroDlg::OnShow),
        fw::Command(ID_TRAY_EXIT, &CVantoroDlg::OnTrayExit),
        fw::Command(ID_HELP_ABOUT, &CVantoroDlg::OnAbout),
        fw::Command(ID_CPU_DEFAULT, &CVantoroDlg::OnCpuDefault),
        fw::Command(ID_CPU_1340, &CVantoroDlg::OnCpu1340),
        fw::Command(ID_CPU_1365, &CVantoroDlg::OnCpu1365),
        fw::Command(ID_CPU_1390, &CVantoroDlg::OnCpu1390),
        fw::Command(ID_CPU_1415, &CVantoroDlg::OnCpu1415),
        fw::Command(ID_CPU_1440, &CVantoroDlg::OnCpu1440),
        fw::Command(ID_CPU_1465, &CVantoroDlg::OnCpu1465),
        fw::Command(ID_CPU_1490, &CVantoroDlg::OnCpu1490),
        fw::Command(ID_CPU_1515, &CVantoroDlg::OnCpu1515),
        fw::Command(ID_CPU_1540, &CVantoroDlg::OnCpu1540),
        fw::Command(ID_MEM_DEFAULT, &CVantoroDlg::OnMemDefault),
        fw::Command(ID_MEM_PLUS_003, &CVantoroDlg::OnMemPlus003),
        fw::Command(ID_MEM_PLUS_006, &CVantoroDlg::OnMemPlus006),
        fw::Command(ID_MEM_PLUS_009, &CVantoroDlg::OnMemPlus009),
        fw::Command(ID_CHIPSET_DEFAULT, &CVantoroDlg::OnChipsetDefault),
        fw::Command(ID_CHIPSET_PLUS_003, &CVantoroDlg::OnChipsetPlus003),
        fw::Command(ID_CHIPSET_PLUS_006, &CVantoroDlg::OnChipsetPlus006),
        fw::Command(ID_CHIPSET_PLUS_009, &CVantoroDlg::OnChipsetPlus009),
        fw::UpdateCommandUI(ID_MEM_DEFAULT, &CVantoroDlg::OnUpdateMemDefault),
        fw::UpdateCommandUI(ID_MEM_PLUS_003, &CVantoroDlg::OnUpdateMemPlus003),
        fw::UpdateCommandUI(ID_MEM_PLUS_006, &CVantoroDlg::OnUpdateMemPlus006),
        fw::UpdateCommandUI(ID_MEM_PLUS_009, &CVantoroDlg::OnUpdateMemPlus009),
    }};
    return &map;
}

void CVantoroDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CPU_TEMP, m_nCpuTemp);
    DDX_Text(pDX, IDC_SYS_TEMP, m_nSysTemp);
    DDX_Text(pDX, IDC_CPU_VOLT, m_strCpuVolt);
    DDX_Text(pDX, IDC_CPU_FAN, m_strCpuFan);
    DDX_Text(pDX, IDC_SYS_FAN, m_strSysFan);
    DDX_Text(pDX, IDC_12_VOLT, m_str12Volt);
    DDX_Text(pDX, IDC_MEM_VOLT, m_strMemVolt);
    DDX_Text(pDX, IDC_CHIPSET_VOLT, m_strChipsetVolt);
}

BOOL CVantoroDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    AddAboutToSystemMenu();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    if (!InitializeWinIo()) {
        AfxMessageBox(kPortAccessFailedText, MB_OK);
        return FALSE;  // runs on with frozen readings, no tray icon and no timer
    }
    AddTrayIcon();
    InitSmbBase();
    ReadChipsetVoltageSetting();
    SetTimer(kRefreshTimerId, kRefreshPeriodMs, nullptr);
    return TRUE;
}

void CVantoroDlg::OnTimer(UINT_PTR nIDEvent)
{
    // Without port access the bases were never set and the readings stay as constructed,
    // even when a timer message arrives from elsewhere.
    if (PortAccessGranted())
        RefreshReadings();
    CDialog::OnTimer(nIDEvent);
}

void CVantoroDlg::OnClose() { CDialog::OnClose(); }

void CVantoroDlg::OnExit() { OnOK(); }

CWnd* CVantoroDlg::MainWindow()
{
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->m_pMainWnd != nullptr ? app->m_pMainWnd : this;
}

void CVantoroDlg::OnHide() { MainWindow()->ShowWindow(SW_HIDE); }
void CVantoroDlg::OnShow() { MainWindow()->ShowWindow(SW_SHOW); }
void CVantoroDlg::OnTrayExit() { OnExit(); }

// Voltage choices. Each CPU step passes 10 mV above its menu text.
void CVantoroDlg::OnCpuDefault() { RestoreCpuVoltage(); }
void CVantoroDlg::OnCpu1340() { SetCpuVoltage(1350); }
void CVantoroDlg::OnCpu1365() { SetCpuVoltage(1375); }
void CVantoroDlg::OnCpu1390() { SetCpuVoltage(1400); }
void CVantoroDlg::OnCpu1415() { SetCpuVoltage(1425); }
void CVantoroDlg::OnCpu1440() { SetCpuVoltage(1450); }
void CVantoroDlg::OnCpu1465() { SetCpuVoltage(1475); }
void CVantoroDlg::OnCpu1490() { SetCpuVoltage(1500); }
void CVantoroDlg::OnCpu1515() { SetCpuVoltage(1525); }
void CVantoroDlg::OnCpu1540() { SetCpuVoltage(1550); }
void CVantoroDlg::OnMemDefault() { SetMemVoltageStep(vdev::kMemCodeDefault); }
void CVantoroDlg::OnMemPlus003() { SetMemVoltageStep(vdev::kMemCodePlus003); }
void CVantoroDlg::OnMemPlus006() { SetMemVoltageStep(vdev::kMemCodePlus006); }
void CVantoroDlg::OnMemPlus009() { SetMemVoltageStep(vdev::kMemCodePlus009); }

// The chipset choices keep the voltage first, then tell the device.
void CVantoroDlg::ChooseChipsetVoltage(int code)
{
    m_fChipsetVolt = vdev::kChipsetVoltByCode[code];
    SetChipsetVoltageStep(code);
}
void CVantoroDlg::OnChipsetDefault() { ChooseChipsetVoltage(vdev::kChipsetCodeDefault); }
void CVantoroDlg::OnChipsetPlus003() { ChooseChipsetVoltage(vdev::kChipsetCodePlus003); }
void CVantoroDlg::OnChipsetPlus006() { ChooseChipsetVoltage(vdev::kChipsetCodePlus006); }
void CVantoroDlg::OnChipsetPlus009() { ChooseChipsetVoltage(vdev::kChipsetCodePlus009); }

// The memory items are offered for update and left exactly as the menu defines them.
void CVantoroDlg::OnUpdateMemDefault(CCmdUI*) {}
void CVantoroDlg::OnUpdateMemPlus003(CCmdUI*) {}
void CVantoroDlg::OnUpdateMemPlus006(CCmdUI*) {}
void CVantoroDlg::OnUpdateMemPlus009(CCmdUI*) {}
