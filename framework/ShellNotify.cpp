// The notification-area seam.
#include "framework/ShellNotify.h"
#include "framework/Hook.h"

namespace {

BOOL CallShell(DWORD dwMessage, NOTIFYICONDATAA* pData) { return ::Shell_NotifyIconA(dwMessage, pData); }

// Hook's constexpr constructor initializes this before dynamic initialization starts, so a hook
// installed by another file's static constructor is not overwritten later.
fw::Hook<AfxShellNotifyIconHook> g_shellNotifyIconHook(CallShell);

}  // namespace

AfxShellNotifyIconHook AfxSetShellNotifyIconHook(AfxShellNotifyIconHook hook)
{
    return g_shellNotifyIconHook.Set(hook);
}

BOOL AfxShellNotifyIcon(DWORD dwMessage, NOTIFYICONDATAA* pData) { return g_shellNotifyIconHook(dwMessage, pData); }
