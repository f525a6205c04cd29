// The notification-area seam.
#include "framework/ShellNotify.h"

namespace {

BOOL CallShell(DWORD dwMessage, NOTIFYICONDATAA* pData) {
  return ::Shell_NotifyIconA(dwMessage, pData);
}

AfxShellNotifyIconHook g_shellNotifyIconHook = CallShell;

}  // namespace

AfxShellNotifyIconHook AfxSetShellNotifyIconHook(AfxShellNotifyIconHook hook) {
  AfxShellNotifyIconHook previous = g_shellNotifyIconHook;
  g_shellNotifyIconHook = hook ? hook : CallShell;
  return previous;
}

BOOL AfxShellNotifyIcon(DWORD dwMessage, NOTIFYICONDATAA* pData) {
  return g_shellNotifyIconHook(dwMessage, pData);
}
