// Default assertion report and its replaceable hook.
#include "framework/Debug.h"
#include "framework/Hook.h"

#include "framework/Module.h"

namespace {

// Sends a failed check to a replaceable hook. AfxAssertFailed calls g_assertHook, which starts out
// with DefaultAssertReport; that writes to the debugger output before its message box waits for
// the user.
void DefaultAssertReport(const char* module, int line)
{
    CString text = AfxFormatAssertMessage(module, line);
    ::OutputDebugStringA((text + "\n").GetString());
    const char* appName = AfxGetAppName();
    ::MessageBoxA(
        nullptr, text, appName ? appName : "Assertion", MB_OK | MB_ICONHAND | MB_TASKMODAL | MB_SETFOREGROUND);
}

fw::Hook<AfxAssertHook> g_assertHook(DefaultAssertReport);

}  // namespace

AfxAssertHook AfxSetAssertHook(AfxAssertHook hook) { return g_assertHook.Set(hook); }

void AfxAssertFailed(const char* module, int line) { g_assertHook(module, line); }

CString AfxFormatAssertMessage(const char* module, int line)
{
    CString text;
    text.Format("Assertion failed: %s, line %d", module ? module : "?", line);
    return text;
}
