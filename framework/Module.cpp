// The running program's module: instance handle, resource handle and application name.
#include "framework/Module.h"

namespace {
fw::detail::AppIdentity g_app;
}

HINSTANCE AfxGetInstanceHandle() { return g_app.instance ? *g_app.instance : ::GetModuleHandleA(nullptr); }

HINSTANCE AfxGetResourceHandle() { return ::GetModuleHandleA(nullptr); }

const char* AfxGetAppName() { return g_app.name ? *g_app.name : nullptr; }

namespace fw::detail {

void SetAppIdentity(const AppIdentity& identity) { g_app = identity; }

}  // namespace fw::detail
