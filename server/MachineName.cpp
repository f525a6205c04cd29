/*
 * Gathers the machine's names, system version and processor architecture into one
 * exporter::MachineName through Win32 calls, turning wide text into UTF-8 on the way.
 * ReadMachineName calls the helpers in turn, and none depends on another's result. A helper that
 * fails returns an empty string or leaves its fields untouched, so the rest is still filled in.
 */
#include "server/MachineName.h"
#include <windows.h>
#include <string>
#include "platform/SystemLibrary.h"

namespace {

constexpr DWORD kNameChars = 256;  // a DNS host name or a workgroup fits, with room

// What wide text from the system becomes in the page: UTF-8.
std::string Utf8(const wchar_t* text)
{
    if (text == nullptr || *text == L'\0')
        return std::string();
    // A length of -1 makes the count include the terminating null: "AB" gives 3. A result of 1 or
    // less is therefore a failure or no text.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1)
        return std::string();
    // Room for the null is needed here because the second call writes it too; "AB" fills 3 bytes
    // and is then cut to 2.
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &utf8[0], bytes, nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(bytes) - 1);  // without the terminating null
    return utf8;
}

std::string ComputerName()
{
    wchar_t name[kNameChars];
    DWORD length = kNameChars;
    if (GetComputerNameExW(ComputerNameDnsHostname, name, &length) && length > 0)
        return Utf8(name);
    // The failed call may have overwritten length with the size it wanted, so the capacity is set
    // again before the fallback.
    length = kNameChars;
    return GetComputerNameW(name, &length) ? Utf8(name) : std::string();
}

// ntdll's own version call: the version the system is, whatever the program's manifest.
void Versions(exporter::MachineName& machine)
{
    using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);
    // GetModuleHandleW takes no reference on the module, so there is nothing to free afterwards.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto rtlGetVersion = ntdll != nullptr ? LibraryFunction<RtlGetVersionCall>(ntdll, "RtlGetVersion") : nullptr;
    OSVERSIONINFOW info {};
    // The call reads this size to know which structure it was given, so it has to be set first.
    info.dwOSVersionInfoSize = sizeof info;
    if (rtlGetVersion == nullptr || rtlGetVersion(&info) != 0)
        return;
    machine.release = std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion);
    machine.version = machine.release + "." + std::to_string(info.dwBuildNumber);
    // Without a service pack this text is empty, and the version ends at the build number with no
    // trailing space.
    const std::string servicePack = Utf8(info.szCSDVersion);
    if (!servicePack.empty())
        machine.version += " " + servicePack;
}

std::string Architecture()
{
    SYSTEM_INFO info {};
    GetNativeSystemInfo(&info);
    switch (info.wProcessorArchitecture) {
    case PROCESSOR_ARCHITECTURE_INTEL:
        return "x86";
    case PROCESSOR_ARCHITECTURE_AMD64:
        return "AMD64";
    case PROCESSOR_ARCHITECTURE_IA64:
        return "IA64";
    case 12:  // PROCESSOR_ARCHITECTURE_ARM64, which XP's headers do not name
        return "ARM64";
    default:
        return std::string();
    }
}

// netapi32 has no import in the program: loaded from the system folder.
std::string Workgroup()
{
    // The fields and their order must match level 100, the level asked for below, because the
    // returned buffer is read through this type.
    struct WkstaInfo100 {  // WKSTA_INFO_100
        DWORD platformId;
        wchar_t* computerName;
        wchar_t* langroup;  // the workgroup or domain
        DWORD verMajor, verMinor;
    };
    using NetWkstaGetInfoCall = DWORD(WINAPI*)(wchar_t*, DWORD, BYTE**);
    using NetApiBufferFreeCall = DWORD(WINAPI*)(void*);
    const HMODULE netapi = LoadSystemLibrary(L"netapi32.dll");
    if (netapi == nullptr)
        return std::string();
    std::string group;
    const auto getInfo = LibraryFunction<NetWkstaGetInfoCall>(netapi, "NetWkstaGetInfo");
    const auto freeBuffer = LibraryFunction<NetApiBufferFreeCall>(netapi, "NetApiBufferFree");
    BYTE* buffer = nullptr;
    // Both functions must be found before the query is made: a buffer obtained without the freeing
    // function could not be given back.
    if (getInfo != nullptr && freeBuffer != nullptr && getInfo(nullptr, 100, &buffer) == 0 && buffer != nullptr) {
        // Utf8 copies the text, so group stays valid once the buffer is freed.
        group = Utf8(reinterpret_cast<WkstaInfo100*>(buffer)->langroup);
        freeBuffer(buffer);
    }
    // Unloaded last, since getInfo and freeBuffer point into this library.
    FreeLibrary(netapi);
    return group;
}

}  // namespace

exporter::MachineName ReadMachineName()
{
    exporter::MachineName machine;
    machine.nodename = ComputerName();
    Versions(machine);
    machine.machine = Architecture();
    machine.domainname = Workgroup();
    if (machine.domainname.empty())
        machine.domainname = "(none)";
    return machine;
}
