#include "hw/DriverBus.h"
#include <vector>
#include "platform/ProgramPath.h"
#include "platform/SystemLibrary.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A path longer than the classic limit only loads in its extended form.
std::wstring ForLoading(const std::wstring& path)
{
    if (path.size() < MAX_PATH || path.compare(0, 4, L"\\\\?\\") == 0)
        return path;
    if (path.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC\\" + path.substr(2);
    return L"\\\\?\\" + path;
}
}  // namespace

DriverBus::DriverBus(std::wstring folder) : m_folder(folder.empty() ? ExecutableFolder() : std::move(folder)) { }

DriverBus::~DriverBus() { Unload(); }

std::wstring DriverBus::ExecutableFolder()
{
    std::vector<wchar_t> path(kLongestPath);
    const DWORD length = RunningProgramPath(path.data(), kLongestPath);
    return std::wstring(path.data(), SplitPath(path.data(), length).folderLength);
}

std::wstring DriverBus::FolderOf(const std::wstring& path)
{
    return path.substr(0, SplitPath(path.data(), path.size()).folderLength);
}

bool DriverBus::IsFullPath(const std::wstring& folder)
{
    const bool drive = folder.size() >= 3 && folder[1] == L':' && IsSeparator(folder[2])
        && ((folder[0] >= L'A' && folder[0] <= L'Z') || (folder[0] >= L'a' && folder[0] <= L'z'));
    // "\\server\share" or "\\?\...": two backslashes and a name after them.
    const bool network
        = folder.size() >= 3 && IsSeparator(folder[0]) && IsSeparator(folder[1]) && !IsSeparator(folder[2]);
    return drive || network;
}

bool DriverBus::Load()
{
    if (!IsFullPath(m_folder))
        return false;
    std::wstring folder = m_folder;
    while (folder.size() > 3 && IsSeparator(folder.back()))
        folder.pop_back();
    if (!IsSeparator(folder.back()))
        folder += L'\\';
    for (const wchar_t* name : kLibraryNames) {
        if (LoadFrom(folder + name))
            return true;
    }
    return false;
}

bool DriverBus::LoadFrom(const std::wstring& path)
{
    const std::wstring loadable = ForLoading(path);
    if (GetFileAttributesW(loadable.c_str()) == INVALID_FILE_ATTRIBUTES)
        return false;
    // The full path names the file; the altered search path makes the library's own
    // dependencies resolve from its folder rather than the current directory.
    HMODULE library = LoadLibraryExW(loadable.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (library == nullptr)
        return false;  // damaged, or built for the other architecture
    InitializeFn initialize = LibraryFunction<InitializeFn>(library, "InitializeWinIo");
    GetPortValFn getPortVal = LibraryFunction<GetPortValFn>(library, "GetPortVal");
    SetPortValFn setPortVal = LibraryFunction<SetPortValFn>(library, "SetPortVal");
    if (!initialize || !getPortVal || !setPortVal) {
        FreeLibrary(library);
        return false;
    }
    m_library = library;
    m_loadedPath = path;
    m_initialize = initialize;
    m_getPortVal = getPortVal;
    m_setPortVal = setPortVal;
    return true;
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
    if (m_library == nullptr && !Load())
        return false;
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
