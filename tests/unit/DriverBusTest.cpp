// The driver bus against the test's stand-in library: where it loads from, how a
// missing library, export or initialisation refuses the grant, and byte-wide access.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "hw/DriverBus.h"
#include "hw/PortIo.h"

namespace {

// Folders beside the test executable (see tests/unit/CMakeLists.txt).
std::string Folder(const char* name) { return DriverBus::ExecutableFolder() + "\\fakewinio\\" + name; }

template <typename Fn>
Fn Control(const std::string& library, const char* name)
{
    HMODULE module = GetModuleHandleA(library.c_str());
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// Changes the current directory, which the whole process shares, for one scope. The destructor
// puts it back even when a failed ASSERT leaves the test early, so later tests start from the same
// place.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::string& folder)
    {
        GetCurrentDirectoryA(MAX_PATH, m_saved);
        SetCurrentDirectoryA(folder.c_str());
    }
    ~CurrentDirectory() { SetCurrentDirectoryA(m_saved); }

private:
    char m_saved[MAX_PATH];
};

TEST(DriverBus, LoadsWinIo32FromItsFolderAndGrantsAccess)
{
    DriverBus bus(Folder("full"));
    ASSERT_TRUE(bus.Grant());
    EXPECT_EQ(Folder("full") + "\\WinIo32.dll", bus.LoadedLibrary());
}

TEST(DriverBus, FallsBackToWinIoDll)
{
    DriverBus bus(Folder("fallback"));
    ASSERT_TRUE(bus.Grant());
    EXPECT_EQ(Folder("fallback") + "\\WinIo.dll", bus.LoadedLibrary());
}

TEST(DriverBus, RefusesWhenTheLibraryIsMissingEvenIfTheCurrentDirectoryHasOne)
{
    CurrentDirectory cwd(Folder("cwd"));
    DriverBus inEmptyFolder(Folder("empty"));
    EXPECT_FALSE(inEmptyFolder.Grant());
    DriverBus inExecutableFolder;  // the test executable's folder holds no library
    EXPECT_FALSE(inExecutableFolder.Grant());
    // A refused grant alone would not show that the library stayed out: it could have been loaded
    // and then rejected. Looking for the module by its full path rules that out.
    EXPECT_EQ(nullptr, GetModuleHandleA((Folder("cwd") + "\\WinIo32.dll").c_str()))
        << "the library in the current directory was loaded";
}

TEST(DriverBus, RefusesARelativeFolder)
{
    // From this directory the relative path leads to the folder that the first test loads from, so
    // the refusal comes from the path being relative and not from a missing library.
    CurrentDirectory cwd(DriverBus::ExecutableFolder());
    DriverBus bus("fakewinio\\full");
    EXPECT_FALSE(bus.Grant());
}

TEST(DriverBus, RefusesWhenAnExportIsMissing)
{
    DriverBus bus(Folder("partial"));
    EXPECT_FALSE(bus.Grant());
}

TEST(DriverBus, RefusesWhenInitialisationFailsAndTestsOnlyTheLowByte)
{
    const std::string library = Folder("refusing") + "\\WinIo32.dll";
    HMODULE pinned = LoadLibraryA(library.c_str());  // keeps the library and its settings loaded
    ASSERT_NE(nullptr, pinned);
    auto setInit = Control<void (*)(BOOL)>(library, "FakeWinIoSetInitResult");
    ASSERT_NE(nullptr, setInit);

    // 0x100 is nonzero as a BOOL, but its low byte is 0x00, so the grant is refused; 0x1FF has the
    // low byte 0xFF and is granted.
    const std::pair<BOOL, bool> results[] = {{FALSE, false}, {0x100, false}, {1, true}, {0x1FF, true}};
    for (auto [result, granted] : results) {
        setInit(result);
        DriverBus bus(Folder("refusing"));
        EXPECT_EQ(granted, bus.Grant()) << "InitializeWinIo returned " << result;
    }
    FreeLibrary(pinned);
}

TEST(DriverBus, EveryAccessIsOneByteWideThroughTheExports)
{
    DriverBus bus(Folder("full"));
    ASSERT_TRUE(bus.Grant());
    const std::string library = bus.LoadedLibrary();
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
    DriverBus bus(Folder("full"));
    InstallPortBus(&bus);
    WritePort(0x1C42, 0x9C);  // before the grant: nothing may reach the library
    EXPECT_EQ(0xFF, ReadPort(0x1C44));
    ASSERT_TRUE(InitializeWinIo());
    auto port = Control<BYTE (*)(WORD)>(bus.LoadedLibrary(), "FakeWinIoPort");
    ASSERT_NE(nullptr, port);
    // Still zero after the grant: the early write of 0x9C was dropped, not kept back and sent
    // later.
    EXPECT_EQ(0x00, port(0x1C42));
    // The value is wider than a byte: 0x19C must arrive as its low byte, 0x9C.
    WritePort(0x1C42, 0x19C);
    EXPECT_EQ(0x9C, port(0x1C42));
    // The port layer was given the address of a local bus, so it is detached before that bus is
    // destroyed.
    InstallPortBus(nullptr);
}

} // namespace
