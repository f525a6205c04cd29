// The main dialog: construction, start-up, data exchange, the refresh timer and the
// ways it ends; its message map and command handlers.
#include "ui/VantoroDlg.h"
#include "hw/PortIo.h"
#include "ui/AboutDlg.h"

namespace {
const char kNoFanText[] = "没有风扇";  // fan fields until the first refresh
const char kPortAccessFailedText[] = "Winio 初始化失败!Pellmark无法正常运行。";
constexpr UINT_PTR kRefreshTimerId = 1;
constexpr UINT kRefreshPeriodMs = 500;
}  // namespace

CVantoroDlg::CVantoroDlg(CWnd* pParent) :
    CDialog(IDD, pParent),
    // The bases and the chipset voltage get their values at start-up, once port
    // access is granted; zero until then so nothing ever reads an indeterminate value.
    // The tray record stays cleared until the icon is added.
    m_nSmbBase(0), m_nid(), m_fChipsetVolt(0.0f), m_nHwmBase(0), m_nCpuTemp(0), m_nSysTemp(0), m_strCpuFan(kNoFanText),
    m_strSysFan(kNoFanText)
{
    CWinApp* app = AfxGetApp();
    m_hIcon = app != nullptr ? app->LoadIcon(IDR_MAINFRAME) : nullptr;
}

const fw::MessageMap* CVantoroDlg::GetThisMessageMap()
{
    static const fw::MessageMap map {CDialog::GetThisMessageMap(),
        {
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
            // The voltage menu's commands, in their three blocks of numbers (ui/VantoroVoltageMenu.cpp).
            fw::CommandRange(
                kChipsetVoltageCommands.first, kChipsetVoltageCommands.last, &CVantoroDlg::OnVoltageChoice),
            fw::CommandRange(kCpuVoltageCommands.first, kCpuVoltageCommands.last, &CVantoroDlg::OnVoltageChoice),
            fw::CommandRange(kMemVoltageCommands.first, kMemVoltageCommands.last, &CVantoroDlg::OnVoltageChoice),
            fw::UpdateCommandUI(ID_MEM_DEFAULT, &CVantoroDlg::OnUpdateMemVoltage),
            fw::UpdateCommandUI(ID_MEM_PLUS_003, &CVantoroDlg::OnUpdateMemVoltage),
            fw::UpdateCommandUI(ID_MEM_PLUS_006, &CVantoroDlg::OnUpdateMemVoltage),
            fw::UpdateCommandUI(ID_MEM_PLUS_009, &CVantoroDlg::OnUpdateMemVoltage),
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
