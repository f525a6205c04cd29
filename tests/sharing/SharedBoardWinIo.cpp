// A stand-in for the WinIo port-driver library whose board is shared by every process
// that loads it (tests/sharing/SharedBoard.h): each access is applied to the board and
// logged with the process that made it, one access at a time across all processes.
#include <windows.h>
#include "tests/sharing/SharedBoard.h"

namespace {
sharedboard::Board* g_board = nullptr;

BYTE Access(WORD port, BYTE value, bool write)
{
    if (g_board == nullptr)
        return 0xFF;
    while (InterlockedCompareExchange(&g_board->busy, 1, 0) != 0)
        Sleep(0);
    const BYTE result = sharedboard::Apply(*g_board, port, value, write);
    if (g_board->logged < sharedboard::kLogCapacity) {
        sharedboard::Access& entry = g_board->log[g_board->logged];
        entry.process = GetCurrentProcessId();
        entry.port = port;
        entry.value = result;
        entry.write = write ? 1 : 0;
        g_board->logged = g_board->logged + 1;
    }
    InterlockedExchange(&g_board->busy, 0);
    return result;
}
}  // namespace

extern "C" {

// Opens the board the test made; without it, access is refused.
__declspec(dllexport) BOOL WINAPI InitializeWinIo()
{
    if (g_board != nullptr)
        return TRUE;
    char name[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA(sharedboard::kMappingVariable, name, sizeof name);
    if (length == 0 || length >= sizeof name)
        return FALSE;
    HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name);
    if (mapping == nullptr)
        return FALSE;
    g_board = static_cast<sharedboard::Board*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    return g_board != nullptr;
}

__declspec(dllexport) BOOL WINAPI GetPortVal(WORD port, PDWORD value, BYTE size)
{
    if (size != 1)
        return FALSE;
    *value = Access(port, 0, false);
    return TRUE;
}

__declspec(dllexport) BOOL WINAPI SetPortVal(WORD port, DWORD value, BYTE size)
{
    if (size != 1)
        return FALSE;
    Access(port, static_cast<BYTE>(value), true);
    return TRUE;
}
}
