// A stand-in for the WinIo port-driver library whose board is shared by every process
// that loads it (tests/support/SharedBoard.h): each access is applied to the board and
// logged with the process that made it, one access at a time across all processes. A
// process that lets the library go (FreeLibrary, or its own end) is recorded too.
#include <windows.h>
#include <string>
#include "tests/support/SharedBoard.h"

namespace {
sharedboard::Board* g_board = nullptr;
HMODULE g_library = nullptr;

// The mapping's name: the variable's, else the first line of the file beside the library.
std::string MappingName()
{
    char name[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA(sharedboard::kMappingVariable, name, sizeof name);
    if (length > 0 && length < sizeof name)
        return name;
    wchar_t path[MAX_PATH];
    const DWORD pathLength = GetModuleFileNameW(g_library, path, MAX_PATH);
    if (pathLength == 0 || pathLength >= MAX_PATH)
        return std::string();
    std::wstring file(path, pathLength);
    file = file.substr(0, file.find_last_of(L'\\') + 1) + sharedboard::kMappingFile;
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::string();
    DWORD read = 0;
    const BOOL ok = ReadFile(handle, name, sizeof name - 1, &read, nullptr);
    CloseHandle(handle);
    std::string text(name, ok ? read : 0);
    return text.substr(0, text.find_first_of("\r\n"));
}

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

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_library = instance;
    // Let go by FreeLibrary (reserved is null) or at the process's end.
    if (reason == DLL_PROCESS_DETACH && g_board != nullptr) {
        const LONG slot = InterlockedIncrement(&g_board->detached) - 1;
        if (slot < sharedboard::kDetachCapacity)
            g_board->detaches[slot] = {GetCurrentProcessId(), reserved == nullptr ? 1u : 0u};
    }
    return TRUE;
}

// Opens the board the test made; without it, access is refused.
__declspec(dllexport) BOOL WINAPI InitializeWinIo()
{
    if (g_board != nullptr)
        return TRUE;
    const std::string name = MappingName();
    if (name.empty())
        return FALSE;
    HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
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
