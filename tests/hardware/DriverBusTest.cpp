// The driver bus against the test's stand-in libraries: where it loads from, which
// library it settles on, how a missing library, export or initialisation refuses the
// grant, byte-wide access, and the program finding its library beside it in folders
// whose names the ANSI code page cannot spell or splits badly.
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "hw/DriverBus.h"
#include "hw/PortIo.h"
#include "tests/support/Gbk.h"

namespace {

// Folders beside the test executable (see tests/hardware/CMakeLists.txt).
std::wstring Folder(const wchar_t* name) { return DriverBus::ExecutableFolder() + L"\\fakewinio\\" + name; }

template <typename Fn> Fn Control(const std::wstring& library, const char* name)
{
    HMODULE module = GetModuleHandleW(library.c_str());
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::wstring& folder)
    {
        GetCurrentDirectoryW(MAX_PATH, m_saved);
        SetCurrentDirectoryW(folder.c_str());
    }
    ~CurrentDirectory() { SetCurrentDirectoryW(m_saved); }

private:
    wchar_t m_saved[MAX_PATH];
};

// Which library a folder's contents settle on; empty when the grant is refused.
struct LibraryCase {
    const wchar_t* folder;
    const wchar_t* loaded;
    const char* holds;
};
const LibraryCase kLibraryCases[] = {
    {L"full", L"WinIo32.dll", "WinIo32.dll"},
    {L"fallback", L"WinIo.dll", "WinIo.dll only"},
    {L"damaged", L"WinIo.dll", "a WinIo32.dll that is no library, and WinIo.dll"},
    {L"partial-next", L"WinIo.dll", "a WinIo32.dll without SetPortVal, and WinIo.dll"},
    {L"partial", L"", "a WinIo32.dll without SetPortVal only"},
    {L"empty", L"", "nothing"},
};

TEST(DriverBus, SettlesOnTheFirstUsableLibraryOfItsFolder)
{
    for (const LibraryCase& c : kLibraryCases) {
        DriverBus bus(Folder(c.folder));
        const bool granted = bus.Grant();
        const std::wstring expected = *c.loaded ? Folder(c.folder) + L"\\" + c.loaded : L"";
        EXPECT_EQ(*c.loaded != L'\0', granted) << "folder holding " << c.holds;
        EXPECT_EQ(Utf8(expected), Utf8(bus.LoadedLibrary())) << "folder holding " << c.holds;
    }
}

TEST(DriverBus, NeverLoadsFromTheCurrentDirectory)
{
    CurrentDirectory cwd(Folder(L"cwd"));
    DriverBus inEmptyFolder(Folder(L"empty"));
    EXPECT_FALSE(inEmptyFolder.Grant());
    DriverBus inExecutableFolder;  // the test executable's folder holds no library
    EXPECT_FALSE(inExecutableFolder.Grant());
    EXPECT_EQ(nullptr, GetModuleHandleW((Folder(L"cwd") + L"\\WinIo32.dll").c_str()))
        << "the library in the current directory was loaded";
}

TEST(DriverBus, TakesOnlyFullPathsAsItsFolder)
{
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"C:\\Program Files\\Vantoro", true},
        {L"E:\\", true},
        {L"z:/vantoro", true},
        {L"\\\\server\\share\\Vantoro", true},
        {L"\\\\?\\C:\\Vantoro", true},
        {L"fakewinio\\full", false},
        {L"C:Vantoro", false},
        {L"\\Vantoro", false},
        {L"\\\\\\Vantoro", false},
        {L"", false},
        {L"1:\\Vantoro", false},
    };
    for (auto [folder, full] : cases)
        EXPECT_EQ(full, DriverBus::IsFullPath(folder)) << Utf8(folder);

    CurrentDirectory cwd(DriverBus::ExecutableFolder());
    DriverBus relative(L"fakewinio\\full");
    EXPECT_FALSE(relative.Grant()) << "a relative folder resolved against the current directory";
}

// The folder of a program's path: a drive's root keeps its backslash, since "E:" alone
// names the current directory of drive E.
TEST(DriverBus, TakesTheFolderOfAProgramPath)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\Program Files\\Vantoro\\Vantoro.exe", L"C:\\Program Files\\Vantoro"},
        {L"E:\\Vantoro.exe", L"E:\\"},
        {L"e:/Vantoro.exe", L"e:/"},
        {L"\\\\?\\E:\\Vantoro.exe", L"\\\\?\\E:\\"},
        {L"\\\\?\\E:\\Tools\\Vantoro.exe", L"\\\\?\\E:\\Tools"},
        {L"\\\\server\\share\\Vantoro.exe", L"\\\\server\\share"},
        {L"Vantoro.exe", L""},
    };
    for (auto [path, folder] : cases) {
        EXPECT_EQ(Utf8(folder), Utf8(DriverBus::FolderOf(path))) << Utf8(path);
        EXPECT_EQ(*folder != L'\0', DriverBus::IsFullPath(DriverBus::FolderOf(path))) << Utf8(path);
    }
}

TEST(DriverBus, RefusesWhenInitialisationFailsAndTestsOnlyTheLowByte)
{
    const std::wstring library = Folder(L"refusing") + L"\\WinIo32.dll";
    HMODULE pinned = LoadLibraryW(library.c_str());  // keeps the library and its settings loaded
    ASSERT_NE(nullptr, pinned);
    auto setInit = Control<void (*)(BOOL)>(library, "FakeWinIoSetInitResult");
    ASSERT_NE(nullptr, setInit);

    const std::pair<BOOL, bool> results[] = {{FALSE, false}, {0x100, false}, {1, true}, {0x1FF, true}};
    for (auto [result, granted] : results) {
        setInit(result);
        DriverBus bus(Folder(L"refusing"));
        EXPECT_EQ(granted, bus.Grant()) << "InitializeWinIo returned " << result;
    }
    FreeLibrary(pinned);
}

TEST(DriverBus, EveryAccessIsOneByteWideThroughTheExports)
{
    DriverBus bus(Folder(L"full"));
    ASSERT_TRUE(bus.Grant());
    const std::wstring library = bus.LoadedLibrary();
    auto port = Control<BYTE (*)(WORD)>(library, "FakeWinIoPort");
    auto setPort = Control<void (*)(WORD, BYTE)>(library, "FakeWinIoSetPort");
    auto wide = Control<LONG (*)()>(library, "FakeWinIoWideAccesses");
    auto accesses = Control<LONG (*)()>(library, "FakeWinIoAccesses");
    ASSERT_TRUE(port && setPort && wide && accesses);

    const LONG before = accesses();
    bus.Out(0x295, 0x4E);
    setPort(0x296, 0xFE);
    EXPECT_EQ(0x4E, port(0x295));
    EXPECT_EQ(0xFE, bus.In(0x296));
    EXPECT_EQ(before + 2, accesses());
    EXPECT_EQ(0, wide());
}

TEST(DriverBus, ThroughThePortLayerNothingMovesBeforeTheGrant)
{
    DriverBus bus(Folder(L"full"));
    InstallPortBus(&bus);
    ProgramPorts().WritePort(0x1C42, 0x9C);  // before the grant: nothing may reach the library
    EXPECT_EQ(0xFF, ProgramPorts().ReadPort(0x1C44));
    ASSERT_TRUE(InitializeWinIo());
    auto port = Control<BYTE (*)(WORD)>(bus.LoadedLibrary(), "FakeWinIoPort");
    ASSERT_NE(nullptr, port);
    EXPECT_EQ(0x00, port(0x1C42));
    ProgramPorts().WritePort(0x1C42, 0x19C);
    EXPECT_EQ(0x9C, port(0x1C42));
    InstallPortBus(nullptr);
}

// ---------------------------------------------------------------- awkward folders

// The extended form of a path, which the file functions take beyond the classic limit.
std::wstring Extended(const std::wstring& path) { return L"\\\\?\\" + path; }

void MakeFolders(const std::wstring& path)
{
    for (std::wstring::size_type at = path.find(L'\\', 3);; at = path.find(L'\\', at + 1)) {
        CreateDirectoryW(Extended(path.substr(0, at)).c_str(), nullptr);
        if (at == std::wstring::npos)
            break;
    }
}

std::string ReadFileUtf8(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    char buffer[4096];
    DWORD read = 0;
    ReadFile(file, buffer, sizeof buffer, &read, nullptr);
    CloseHandle(file);
    return std::string(buffer, read);
}

// One start of the probe program as `exe` in `folder`, beside a copy of the stand-in
// library (see tests/hardware/DriverProbe.cpp). Probes run side by side: each one writes a
// report file of its own.
class Probe {
public:
    Probe(const std::wstring& folder, const std::wstring& exe, int number) :
        m_report(DriverBus::ExecutableFolder() + L"\\probe-report-" + std::to_wstring(number) + L".txt")
    {
        const std::wstring here = DriverBus::ExecutableFolder();
        MakeFolders(folder);
        const std::wstring program = folder + L"\\" + exe;
        if (!CopyFileW((here + L"\\driver_probe.exe").c_str(), Extended(program).c_str(), FALSE)
            || !CopyFileW(Extended(Folder(L"full") + L"\\WinIo32.dll").c_str(),
                Extended(folder + L"\\WinIo32.dll").c_str(), FALSE)) {
            m_failure = "copy failed, error " + std::to_string(GetLastError());
            return;
        }
        DeleteFileW(m_report.c_str());
        std::wstring commandLine = L"\"" + program + L"\" \"" + m_report + L"\"";
        STARTUPINFOW startup {};
        startup.cb = sizeof startup;
        if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, here.c_str(),
                &startup, &m_process))
            m_failure = "start failed, error " + std::to_string(GetLastError());
    }
    ~Probe()
    {
        if (m_process.hProcess) {
            CloseHandle(m_process.hThread);
            CloseHandle(m_process.hProcess);
        }
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    // What the probe reported once it ended, or why there is no report.
    std::string Report()
    {
        if (!m_failure.empty())
            return m_failure;
        const DWORD waited = WaitForSingleObject(m_process.hProcess, 120000);
        DWORD code = 0;
        GetExitCodeProcess(m_process.hProcess, &code);
        if (waited != WAIT_OBJECT_0)
            return "the probe did not end in 120 s";
        if (code != 0)
            return "the probe ended with " + std::to_string(code);
        return ReadFileUtf8(m_report);
    }

private:
    std::wstring m_report;
    std::string m_failure;
    PROCESS_INFORMATION m_process {};
};

struct PlacementCase {
    const wchar_t* folder;  // below the test's own folder
    const wchar_t* exe;
    const wchar_t* appName;  // as the program's code page spells it
};
const PlacementCase kPlacements[] = {
    {L"placed\\한국어 폴더", L"Vantoro.exe", L"Vantoro"},
    {L"placed\\โฟลเดอร์ไทย", L"Vantoro.exe", L"Vantoro"},
    {L"placed\\\U0001F600 tools", L"Vantoro.exe", L"Vantoro"},
    // Code page 936 spells each of these with 0x5C, the backslash, as its trail byte.
    {L"placed\\淺禱籠", L"籠.exe", L"籠"},
    {L"placed\\工具淺", L"淺禱.exe", L"淺禱"},
};

TEST(DriverBus, TheProgramFindsItsLibraryBesideItInAnyFolder)
{
    auto folder = [](const PlacementCase& c) { return DriverBus::ExecutableFolder() + L"\\" + c.folder; };
    // Started together, then each one's report read: one process start costs the time of all.
    std::vector<std::unique_ptr<Probe>> probes;
    for (const PlacementCase& c : kPlacements)
        probes.push_back(std::make_unique<Probe>(folder(c), c.exe, static_cast<int>(probes.size())));
    for (size_t i = 0; i < probes.size(); ++i) {
        const PlacementCase& c = kPlacements[i];
        const std::string expected
            = "granted=1\nlibrary=" + Utf8(folder(c) + L"\\WinIo32.dll") + "\napp=" + Utf8(c.appName) + "\n";
        EXPECT_EQ(expected, probes[i]->Report()) << "program " << Utf8(c.exe) << " in " << Utf8(c.folder);
    }
}

TEST(DriverBus, LoadsFromAFolderBeyondTheClassicPathLimit)
{
    std::wstring folder = DriverBus::ExecutableFolder() + L"\\placed\\long";
    while (folder.size() < 2 * MAX_PATH)
        folder += L"\\a-folder-with-a-long-name-of-its-own";
    MakeFolders(folder);
    ASSERT_TRUE(CopyFileW(
        Extended(Folder(L"full") + L"\\WinIo32.dll").c_str(), Extended(folder + L"\\WinIo32.dll").c_str(), FALSE))
        << "error " << GetLastError();
    DriverBus bus(folder);
    EXPECT_TRUE(bus.Grant()) << "folder of " << folder.size() << " characters";
    EXPECT_EQ(Utf8(folder + L"\\WinIo32.dll"), Utf8(bus.LoadedLibrary()));
}

}  // namespace
