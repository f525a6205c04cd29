// The window-free platform routines: the tick count unwrapped, and wide text in a code page.
#include <gtest/gtest.h>
#include <cstdint>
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

TEST(CodePageTextTest, WideTextInEachCodePage)
{
    const struct {
        const wchar_t* text;
        UINT codePage;
        const char* bytes;
    } kCases[] = {
        {L"", 936, ""},
        {L"Vantoro.exe", 936, "Vantoro.exe"},
        {L"\u82af\u7247", 936, "\xd0\xbe\xc6\xac"},  // 芯片
        {L"\u82af\u7247", CP_UTF8, "\xe8\x8a\xaf\xe7\x89\x87"},
        {L"a\u0e01b", 936, "a?b"},  // a Thai letter that code page 936 lacks
        {L"\u00e9", CP_UTF8, "\xc3\xa9"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.bytes, ToCodePage(c.text, c.codePage)) << "code page " << c.codePage << ", case " << (&c - kCases);
}

TEST(ProgramPathTest, IsTheFullPathOfThisProgram)
{
    std::wstring path(kLongestPath, L'\0');
    path.resize(RunningProgramPath(path.data(), kLongestPath));
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(L":\\", path.substr(1, 2));
    const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
    EXPECT_EQ(std::string(VANTORO_TEST_PROGRAM), std::string(name.begin(), name.end()));
}

}  // namespace
