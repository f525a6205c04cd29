// The port bus of the shipped program: a WinIo-compatible port-driver library,
// WinIo32.dll or else WinIo.dll, loaded by full path from one folder (by default the
// folder of the running executable; never the current directory or the search path).
// A missing library, a missing export or a false initialisation refuses the grant.
#pragma once
#include <windows.h>
#include <string>
#include "hw/PortBus.h"

class DriverBus : public PortBus {
public:
    // folder: where the library must be; empty means the executable's own folder.
    explicit DriverBus(std::string folder = std::string());
    ~DriverBus() override;
    DriverBus(const DriverBus&) = delete;
    DriverBus& operator=(const DriverBus&) = delete;

    bool Grant() override;
    std::uint8_t In(std::uint16_t port) override;
    void Out(std::uint16_t port, std::uint8_t value) override;
    void Wait(unsigned milliseconds) override;

    // The full path of the library that was loaded, empty when none was.
    const std::string& LoadedLibrary() const { return m_loadedPath; }
    // The folder where the library is looked for.
    const std::string& Folder() const { return m_folder; }

    static std::string ExecutableFolder();

private:
    // The driver library's exports (stdcall, undecorated names).
    typedef BOOL(WINAPI* InitializeFn)();
    typedef BOOL(WINAPI* GetPortValFn)(WORD port, PDWORD value, BYTE size);
    typedef BOOL(WINAPI* SetPortValFn)(WORD port, DWORD value, BYTE size);

    static constexpr BYTE kByteAccess = 1;  // every access is one byte wide

    bool Load();
    void Unload();

    std::string m_folder;
    std::string m_loadedPath;
    HMODULE m_library = nullptr;
    InitializeFn m_initialize = nullptr;
    GetPortValFn m_getPortVal = nullptr;
    SetPortValFn m_setPortVal = nullptr;
    bool m_granted = false;
};
