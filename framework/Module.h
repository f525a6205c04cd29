// The running program's module: the instance handle it was started with, the module its
// resources come from, and the application's name. The lowest part of the framework:
// text loading, debug reports and everything above them ask here, never the application
// object itself. The application object tells this part where it keeps its instance
// handle and name while it exists (CWinApp does that for the program).
#pragma once

#include <windows.h>

// The program's instance handle: the application object's m_hInstance, or the program
// file's module without an application object.
HINSTANCE AfxGetInstanceHandle();
// The module whose resources the framework loads: the program's own.
HINSTANCE AfxGetResourceHandle();
// The application object's m_pszAppName; nullptr without an application object.
const char* AfxGetAppName();

namespace fw::detail {

// Where the application object keeps its instance handle and name, read each time they are
// asked for; both nullptr once the object is gone.
struct AppIdentity {
    const HINSTANCE* instance = nullptr;
    const char* const* name = nullptr;
};
void SetAppIdentity(const AppIdentity& identity);

}  // namespace fw::detail
