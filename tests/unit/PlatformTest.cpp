// The window-free platform routines: the tick count unwrapped, wide text in a code page and
// back, the program's own path and the folder and name of a path.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "platform/CodePageText.h"
#include "platform/ProgramPath.h"
#include "platform/TickClock.h"

namespace {

TEST(UnwrappedTicksTest, CountsOnAcrossTheWrapOfTheTickCount)
{
    // Ticks as the system gives them, from 255 ms before the wrap; milliseconds since the first.
    const struct {
        std::uint32_t tick;
        std::uint64_t elapsed;
    } kTicks[] = {
        {0xFFFFFF00u, 0},             // the first tick
        {0xFFFFFFFFu, 0xFF},          // the last before the wrap
        {0x00000000u, 0x100},         // the wrap
        {0x00000010u, 0x110},         // after it
        {0x00000010u, 0x110},         // no time passed
        {0x80000010u, 0x80000110u},   // half a round later
        {0xFFFFFF00u, 0x100000000u},  // one whole round of the tick count
        {0x00000100u, 0x100000200u},  // and the next wrap
    };
    UnwrappedTicks ticks(kTicks[0].tick);
    for (const auto& t : kTicks)
        EXPECT_EQ(t.elapsed, ticks.Advance(t.tick)) << "at tick 0x" << std::hex << t.tick;
}

TEST(TickClockTest, NeverGoesBack)
{
    TickClock clock;
    const std::uint64_t first = clock.NowMs();
    clock.Sleep(20);
    EXPECT_GE(clock.NowMs(), first + 10);  // the tick count's step is 10 to 16 ms
}

TEST(CodePageTextTest, WideTextInEachCodePageAndBack)
{
    const struct {
        const wchar_t* text;
        UINT codePage;
        const char* bytes;
        bool back;  // the bytes give the text again
    } kCases[] = {
        {L"", 936, "", true},
        {L"Vantoro.exe", 936, "Vantoro.exe", true},
        {L"\u82af\u7247", 936, "\xd0\xbe\xc6\xac", true},  // 芯片
        {L"\u79b1", 936, "\xb6\x5c", true},                // 禱, whose trail byte is the backslash's
        {L"\u82af\u7247", CP_UTF8, "\xe8\x8a\xaf\xe7\x89\x87", true},
        {L"a\u0e01b", 936, "a?b", false},  // a Thai letter that code page 936 lacks
        {L"\u00e9", CP_UTF8, "\xc3\xa9", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << ", case " << (&c - kCases));
        EXPECT_EQ(c.bytes, ToCodePage(c.text, c.codePage));
        if (c.back) {
            EXPECT_TRUE(c.text == FromCodePage(c.bytes, c.codePage));
        }
    }
}

TEST(ProgramPathTest, IsTheFullPathOfThisProgramInTheCallersBuffer)
{
    std::vector<wchar_t> buffer(kLongestPath);
    const DWORD length = RunningProgramPath(buffer.data(), kLongestPath);
    const std::wstring path(buffer.data(), length);
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(L'\0', buffer[length]);
    EXPECT_EQ(L":\\", path.substr(1, 2));
    // The file is this program's: platform_tests.exe, or the 32-bit smoke executable.
    const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
    EXPECT_EQ(GetModuleHandleW(nullptr), GetModuleHandleW(name.c_str())) << ToCodePage(name, CP_UTF8);
    EXPECT_EQ(0u, RunningProgramPath(buffer.data(), length)) << "a buffer without room for the terminating zero";
}

// The folder keeps the separator of a drive's root, since "E:" alone names the current
// directory of drive E; the name follows the last separator or drive colon.
TEST(ProgramPathTest, SplitsAPathIntoFolderAndName)
{
    const struct {
        const wchar_t* path;
        const wchar_t* folder;
        const wchar_t* name;
    } kCases[] = {
        {L"C:\\Program Files\\Vantoro\\Vantoro.exe", L"C:\\Program Files\\Vantoro", L"Vantoro.exe"},
        {L"E:\\Vantoro.exe", L"E:\\", L"Vantoro.exe"},
        {L"e:/Vantoro.exe", L"e:/", L"Vantoro.exe"},
        {L"\\\\?\\E:\\Vantoro.exe", L"\\\\?\\E:\\", L"Vantoro.exe"},
        {L"\\\\?\\E:\\Tools\\Vantoro.exe", L"\\\\?\\E:\\Tools", L"Vantoro.exe"},
        {L"\\\\server\\share\\Vantoro.exe", L"\\\\server\\share", L"Vantoro.exe"},
        {L"Z:/unix/style/tool.EXE", L"Z:/unix/style", L"tool.EXE"},
        {L"C:\\\u6dfa\\\u79b1.exe", L"C:\\\u6dfa", L"\u79b1.exe"},  // 淺, 禱
        {L"C:noext", L"", L"noext"},
        {L"Vantoro.exe", L"", L"Vantoro.exe"},
        {L"", L"", L""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - kCases));
        const std::wstring path = c.path;
        const PathParts parts = SplitPath(path.data(), path.size());
        EXPECT_TRUE(c.folder == path.substr(0, parts.folderLength))
            << ToCodePage(path.substr(0, parts.folderLength), CP_UTF8);
        EXPECT_TRUE(c.name == path.substr(parts.nameStart)) << ToCodePage(path.substr(parts.nameStart), CP_UTF8);
    }
}

}  // namespace
