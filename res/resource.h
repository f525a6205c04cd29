// Numbers of the program's resources, controls and commands, shared by the resource
// script and the code. Dialogs, menus, strings and icons are addressed by these numbers.
#pragma once

// Dialog templates.
#define IDD_ABOUTBOX 100
#define IDD_VANTORO_DIALOG 102

// Strings.
#define IDS_ABOUTBOX 101  // system-menu entry text

// Icon 128: the application icon (main window, tray, About box).
#define IDR_MAINFRAME 128

// Menus.
#define IDR_MAIN_MENU 129  // menu bar of the main dialog
#define IDR_TRAY_MENU 135  // popup opened from the notification-area icon

// Value controls of the main dialog (read-only edits).
#define IDC_CPU_TEMP 1000
#define IDC_SYS_TEMP 1001
#define IDC_CPU_VOLT 1002
#define IDC_CPU_FAN 1003
#define IDC_SYS_FAN 1007
#define IDC_12_VOLT 1008
#define IDC_MEM_VOLT 1009
#define IDC_CHIPSET_VOLT 1011

// Menu commands.
#define ID_FILE_EXIT 32771
#define ID_CHIPSET_DEFAULT 32775
#define ID_CHIPSET_PLUS_003 32776
#define ID_CHIPSET_PLUS_006 32777
#define ID_CHIPSET_PLUS_009 32778
#define ID_HELP_ABOUT 32779
#define ID_CPU_DEFAULT 32780
#define ID_CPU_1340 32781
#define ID_CPU_1365 32782
#define ID_CPU_1390 32783
#define ID_CPU_1415 32784
#define ID_CPU_1440 32785
#define ID_CPU_1465 32786
#define ID_CPU_1490 32787
#define ID_CPU_1515 32788
#define ID_CPU_1540 32789
#define ID_MEM_DEFAULT 32790
#define ID_MEM_PLUS_003 32791
#define ID_MEM_PLUS_006 32792
#define ID_MEM_PLUS_009 32793
#define ID_TRAY_SHOW 32796
#define ID_TRAY_EXIT 32797
#define ID_TRAY_TITLE 32798  // title item of the tray menu: no handler anywhere
#define ID_FILE_HIDE 32799

// System-menu entry that opens the About box (low four bits belong to the system).
#define IDM_ABOUTBOX 0x0010
