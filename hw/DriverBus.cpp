#include "hw/DriverBus.h"

namespace {
// Library names in the order they are tried.
const char* const kLibraryNames[] = {"WinIo32.dll", "WinIo.dll"};

template <typename Fn>
Fn Export(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
}

DriverBus::DriverBus(std::string folder)
    : m_folder(folder.empty() ? ExecutableFolder() : std::move(folder))
{
}

DriverBus::~DriverBus() { Unload(); }

std::string DriverBus::ExecutableFolder()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return std::string();
    std::string folder(path, n);
    std::string::size_type slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

bool DriverBus::Load()
{
    // Only an absolute folder is searched: a relative one would bring the current
    // directory back into play.
    if (m_folder.size() < 3 || m_folder[1] != ':' || (m_folder[2] != '\\' && m_folder[2] != '/'))
        return false;
    for (const char* name : kLibraryNames) {
        std::string path = m_folder + "\\" + name;
        if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
            continue;
        // The full path names the file; the altered search path makes the library's
        // own dependencies resolve from its folder rather than the current directory.
        m_library = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (m_library == nullptr)
            return false;
        m_loadedPath = path;
        m_initialize = Export<InitializeFn>(m_library, "InitializeWinIo");
        m_getPortVal = Export<GetPortValFn>(m_library, "GetPortVal");
        m_setPortVal = Export<SetPortValFn>(m_library, "SetPortVal");
        return m_initialize && m_getPortVal && m_setPortVal;
    }
    return false;
}

void DriverBus::Unload()
{
    // Port access, once granted, lasts as long as the process: a granted library stays.
    if (m_library != nullptr && !m_granted) {
        FreeLibrary(m_library);
        m_library = nullptr;
        m_loadedPath.clear();
        m_initialize = nullptr;
        m_getPortVal = nullptr;
        m_setPortVal = nullptr;
    }
}

bool DriverBus::Grant()
{
    if (m_granted)
        return true;
    if (m_library == nullptr && !Load()) {
        Unload();
        return false;
    }
    // Only the low byte of the library's BOOL counts.
    m_granted = (m_initialize() & 0xFF) != 0;
    return m_granted;
}

std::uint8_t DriverBus::In(std::uint16_t port)
{
    DWORD value = 0xFF;
    if (!m_granted || !m_getPortVal(port, &value, kByteAccess))
        return 0xFF;
    return static_cast<std::uint8_t>(value & 0xFF);
}

void DriverBus::Out(std::uint16_t port, std::uint8_t value)
{
    if (m_granted)
        m_setPortVal(port, value, kByteAccess);
}

void DriverBus::Wait(unsigned milliseconds) { Sleep(milliseconds); }
