// The port bus of the shipped program: a WinIo-compatible port-driver library,
// WinIo32.dll or else WinIo.dll, loaded by full path from one folder (by default the
// folder of the running executable; never the current directory or the search path).
// Paths are wide-character throughout, so a folder whose name the ANSI code page cannot
// spell, or whose double-byte characters hold a backslash byte, is found as it is.
// A library that is missing or does not load, or lacks an export, gives way to the next
// name; none usable, or a false initialisation, refuses the grant.
#pragma once
#include <windows.h>
#include <string>
#include "hw/PortBus.h"

class DriverBus : public PortBus {
public:
    // folder: where the library must be; empty means the executable's own folder.
    explicit DriverBus(std::wstring folder = std::wstring());
    ~DriverBus() override;
    DriverBus(const DriverBus&) = delete;
    DriverBus& operator=(const DriverBus&) = delete;

    bool Grant() override;
    std::uint8_t In(std::uint16_t port) override;
    void Out(std::uint16_t port, std::uint8_t value) override;
    void Wait(unsigned milliseconds) override;

    // The full path of the library that was loaded, empty when none was.
    const std::wstring& LoadedLibrary() const { return m_loadedPath; }
    // The folder the library is looked for in.
    const std::wstring& Folder() const { return m_folder; }

    // The running executable's folder, without a trailing backslash unless it is a
    // drive's root ("E:\"); empty if unknown.
    static std::wstring ExecutableFolder();
    // The folder part of a program's full path, by the same rule (platform/ProgramPath.h):
    // "E:\Tools\a.exe" gives "E:\Tools", "E:\a.exe" gives "E:\" (bare "E:" would mean that
    // drive's current directory); empty when the path has no separator.
    static std::wstring FolderOf(const std::wstring& path);
    // A drive path ("C:\..."), a network path ("\\server\share\...") or an extended
    // path ("\\?\..."); anything else would bring the current directory into play.
    static bool IsFullPath(const std::wstring& folder);

    // Library names in the order they are tried.
    static constexpr const wchar_t* kLibraryNames[] = {L"WinIo32.dll", L"WinIo.dll"};

private:
    // The driver library's exports (stdcall, undecorated names).
    typedef BOOL(WINAPI* InitializeFn)();
    typedef BOOL(WINAPI* GetPortValFn)(WORD port, PDWORD value, BYTE size);
    typedef BOOL(WINAPI* SetPortValFn)(WORD port, DWORD value, BYTE size);

    static constexpr BYTE kByteAccess = 1;  // every access is one byte wide

    bool Load();
    bool LoadFrom(const std::wstring& path);
    void Unload();

    std::wstring m_folder;
    std::wstring m_loadedPath;
    HMODULE m_library = nullptr;
    InitializeFn m_initialize = nullptr;
    GetPortValFn m_getPortVal = nullptr;
    SetPortValFn m_setPortVal = nullptr;
    bool m_granted = false;
};
