// The main dialog of the program: the whole user interface, and the owner of the
// hardware state (SMBus and sensor-chip bases, the chipset voltage, the display fields).
// The sensor chip's register operations are its own, on the program's port operations;
// the other hardware members forward to the window-free classes of hw/
// (ui/VantoroHardware.cpp).
#pragma once
#include <windows.h>
#include <shellapi.h>
#include "framework/Framework.h"
#include "hw/HwmRegisters.h"
#include "hw/SharedBusLock.h"
#include "res/resource.h"

// The private message through which the notification-area icon reports mouse events.
constexpr UINT WM_TRAY_NOTIFY = WM_USER + 1;

class CVantoroDlg : public CDialog, public HwmRegisters {
public:
    explicit CVantoroDlg(CWnd* pParent = nullptr);

    enum { IDD = IDD_VANTORO_DIALOG };

    // Overrides: data exchange and start-up (VantoroDlg.cpp); the window procedure, which
    // turns minimising into hiding and takes the tray callbacks (VantoroTray.cpp).
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;

    // Hardware members and display fields, in this order.
    int m_nSmbBase;         // I/O base of the SMBus host controller (0x1C40 once set)
    NOTIFYICONDATAA m_nid;  // the notification-area icon's record
    float m_fChipsetVolt;   // chipset voltage, volts, of the chipset setting in force
    CBrush m_brush;         // answer to the dialog's own colour request: never holds a brush
    int m_nHwmBase;         // sensor chip index port (0x295 once set); data port is +1
    int m_nCpuTemp;         // CPU temperature, degrees Celsius
    int m_nSysTemp;         // system temperature, degrees Celsius
    CString m_strCpuVolt;
    CString m_strCpuFan;
    CString m_strSysFan;
    CString m_str12Volt;
    CString m_strMemVolt;
    CString m_strChipsetVolt;
    HICON m_hIcon;

    // The sensor chip's base, and its registers through the index port m_nHwmBase and
    // the data port after it, one port operation each (VantoroHardware.cpp). Every access
    // of the refresh cycle goes through them.
    void InitHwmBase();
    int ReadHwmReg(int index) override;
    void WriteHwmReg(int index, int value) override;
    void SelectHwmBank(int bank) override;

    // Bounds of the waits for the machine-wide bus locks (hw/SharedBusLock.h), ms.
    // A refresh cycle runs on the window's thread twice a second, and the other programs
    // hold the sensor chip's lock for one cycle of their own, a few milliseconds: a cycle
    // that cannot start within this bound is skipped, its readings left as they are, and
    // the next tick tries again.
    static constexpr DWORD kRefreshLockWaitMs = 50;
    // A voltage command, or the start-up read of the chipset setting, is never dropped.
    // Other programs hold the SMBus lock for one transaction or one read-modify-write (our
    // sensors tool: one Read Byte, 70 ms; the longest command here, 380 ms): one second
    // covers those with room to spare, while the window's thread, which does the waiting,
    // stops answering for no more than about three commands' time. A bus held past that
    // is held by a program that has stopped letting go; the user asked for the command,
    // so it goes out then as it always did, uncoordinated.
    static constexpr DWORD kVoltageLockWaitMs = 1000;

    // Refresh cycle (VantoroHardware.cpp), skipped when the sensor chip's lock stays taken.
    void RefreshReadings();
    void ReadTemperatures();
    void ReadVoltages();
    void ReadFanSpeeds();

    // SMBus byte transactions with the voltage-control device (VantoroHardware.cpp).
    void InitSmbBase();
    void SmbWriteByte(int command, int value);
    int SmbReadByte(int command);

    // Voltage settings (VantoroHardware.cpp).
    void SetCpuVoltage(int millivolts);
    void RestoreCpuVoltage();
    void SetMemVoltageStep(int code);
    void SetChipsetVoltageStep(int code);
    void ReadChipsetVoltageSetting();

    // Notification-area icon (VantoroTray.cpp).
    void AddTrayIcon();

    // Message handlers, one per row of the message map: the system menu and About box
    // (VantoroSystemMenu.cpp); painting, drag icon and colours (VantoroPaint.cpp); the
    // timer and closing (VantoroDlg.cpp); the icon's removal (VantoroTray.cpp); menu
    // updates (VantoroMenus.cpp).
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnTimer(UINT_PTR nIDEvent);
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnClose();
    void OnDestroy();
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);

    // The voltage menu's commands: one block of numbers per submenu, each routed whole to
    // OnVoltageChoice by the message map. The rows of the menu's table fill each block
    // exactly (VantoroVoltageMenu.cpp checks that when compiling).
    struct CommandBlock {
        UINT first, last;
    };
    static constexpr CommandBlock kCpuVoltageCommands {ID_CPU_DEFAULT, ID_CPU_1540};
    static constexpr CommandBlock kMemVoltageCommands {ID_MEM_DEFAULT, ID_MEM_PLUS_009};
    static constexpr CommandBlock kChipsetVoltageCommands {ID_CHIPSET_DEFAULT, ID_CHIPSET_PLUS_009};

    // Command handlers: Exit, Hide and Show (VantoroDlg.cpp); About (VantoroSystemMenu.cpp);
    // every voltage choice through one table (VantoroVoltageMenu.cpp).
    void OnExit();
    void OnHide();
    void OnShow();
    void OnTrayExit();
    void OnAbout();
    void OnVoltageChoice(UINT nID);
    void OnUpdateMemVoltage(CCmdUI* pCmdUI);

protected:
    static const fw::MessageMap* GetThisMessageMap();
    const fw::MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

private:
    void AddAboutToSystemMenu();
    // The program's machine-wide bus locks; null when it installed none (VantoroHardware.cpp).
    static const SharedBusMutex* IsaLock();
    static const SharedBusMutex* SmbusLock();
    // The application's main window (this dialog once it runs), which Show and Hide act on.
    CWnd* MainWindow();
};
