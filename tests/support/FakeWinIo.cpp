// A stand-in for the WinIo port-driver library, built by the tests: the three driver
// exports over a 64 KiB array of ports, plus controls and counters for the tests.
// Built with WINIO_WITHOUT_SETPORTVAL it lacks one export, like a broken library.
#include <windows.h>

namespace {
BYTE g_ports[65536];
BOOL g_initResult = TRUE;
LONG g_initCalls = 0;
LONG g_accesses = 0;
LONG g_wideAccesses = 0;  // accesses with a size other than one byte
}  // namespace

extern "C" {

__declspec(dllexport) BOOL WINAPI InitializeWinIo()
{
    ++g_initCalls;
    return g_initResult;
}

__declspec(dllexport) BOOL WINAPI GetPortVal(WORD port, PDWORD value, BYTE size)
{
    ++g_accesses;
    if (size != 1)
        ++g_wideAccesses;
    *value = g_ports[port];
    return TRUE;
}

#ifndef WINIO_WITHOUT_SETPORTVAL
__declspec(dllexport) BOOL WINAPI SetPortVal(WORD port, DWORD value, BYTE size)
{
    ++g_accesses;
    if (size != 1)
        ++g_wideAccesses;
    g_ports[port] = static_cast<BYTE>(value);
    return TRUE;
}
#endif

__declspec(dllexport) void FakeWinIoSetInitResult(BOOL result) { g_initResult = result; }
__declspec(dllexport) LONG FakeWinIoInitCalls() { return g_initCalls; }
__declspec(dllexport) LONG FakeWinIoAccesses() { return g_accesses; }
__declspec(dllexport) LONG FakeWinIoWideAccesses() { return g_wideAccesses; }
__declspec(dllexport) BYTE FakeWinIoPort(WORD port) { return g_ports[port]; }
__declspec(dllexport) void FakeWinIoSetPort(WORD port, BYTE value) { g_ports[port] = value; }
}
