// Default assertion report and its replaceable hook.
#include "framework/Debug.h"

#include "framework/WinApp.h"

namespace {

void DefaultAssertReport(const char* module, int line) {
  CString text = AfxFormatAssertMessage(module, line);
  ::OutputDebugStringA((text + "\n").GetString());
  CWinApp* app = AfxGetApp();
  ::MessageBoxA(nullptr, text, app ? app->m_pszAppName : "Assertion",
                MB_OK | MB_ICONHAND | MB_TASKMODAL | MB_SETFOREGROUND);
}

AfxAssertHook g_assertHook = DefaultAssertReport;

}  // namespace

AfxAssertHook AfxSetAssertHook(AfxAssertHook hook) {
  AfxAssertHook previous = g_assertHook;
  g_assertHook = hook ? hook : DefaultAssertReport;
  return previous;
}

void AfxAssertFailed(const char* module, int line) {
  g_assertHook(module, line);
}

CString AfxFormatAssertMessage(const char* module, int line) {
  CString text;
  text.Format("Assertion failed: %s, line %d", module ? module : "?", line);
  return text;
}
