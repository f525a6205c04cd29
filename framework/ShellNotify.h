// The notification-area (tray) call of the shell, behind a seam: the product adds and
// removes its icon through AfxShellNotifyIcon, which calls Shell_NotifyIconA unless a test
// has installed a hook that records the calls instead.
#pragma once

#include <windows.h>
#include <shellapi.h>

typedef BOOL (*AfxShellNotifyIconHook)(DWORD dwMessage, NOTIFYICONDATAA* pData);

// Installs a hook and returns the previous one; nullptr restores Shell_NotifyIconA.
AfxShellNotifyIconHook AfxSetShellNotifyIconHook(AfxShellNotifyIconHook hook);

BOOL AfxShellNotifyIcon(DWORD dwMessage, NOTIFYICONDATAA* pData);
