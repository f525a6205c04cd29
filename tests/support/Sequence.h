// The one comparison of an observed ordered sequence (port traffic, window messages, menu
// updates, calls) with its expected table, in the style of a message-sequence test: the
// failure names the action that produced the sequence and lists expected beside actual
// with the step index, marking the steps that differ, so the first divergence is plain.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RecordingBus.h"

// A line of the program's code page as UTF-8, for the failure report only.
inline std::string Shown(const std::string& line)
{
    const int wide = MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, line.data(), static_cast<int>(line.size()), &text[0], wide);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, &utf8[0], bytes, nullptr, nullptr);
    return utf8;
}

inline ::testing::AssertionResult SameSequence(const std::string& action, const std::vector<std::string>& expected,
                                               const std::vector<std::string>& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    // The expected column is as wide as its longest line (measured in the program's code
    // page), so that long lines do not run into the actual ones.
    size_t width = 8;
    for (const std::string& e : expected)
        width = std::max(width, e.size() + 2);
    std::ostringstream out;
    out << action << ": sequence differs (expected " << expected.size() << " steps, got " << actual.size() << ")\n"
        << "     step  expected" << std::string(width - 8, ' ') << "actual\n";
    const size_t steps = std::max(expected.size(), actual.size());
    for (size_t i = 0; i < steps; ++i) {
        const std::string e = i < expected.size() ? expected[i] : "(none)";
        const std::string a = i < actual.size() ? actual[i] : "(none)";
        out << (i < expected.size() && i < actual.size() && e == a ? "     " : "  >> ") << std::right << std::setw(4)
            << i << "  " << Shown(e) << std::string(width > e.size() ? width - e.size() : 1, ' ') << Shown(a)
            << "\n";
    }
    return ::testing::AssertionFailure() << out.str();
}

inline void ExpectSequence(const std::string& action, const std::vector<std::string>& expected,
                           const std::vector<std::string>& actual)
{
    EXPECT_TRUE(SameSequence(action, expected, actual));
}

// Port traffic, one line per read, write or wait.
inline std::vector<std::string> Lines(const std::vector<PortEvent>& events)
{
    std::vector<std::string> lines;
    for (const PortEvent& e : events)
        lines.push_back(Describe(e));
    return lines;
}

inline ::testing::AssertionResult SameEvents(const std::vector<PortEvent>& expected,
                                             const std::vector<PortEvent>& actual,
                                             const std::string& action = "port traffic")
{
    return SameSequence(action, Lines(expected), Lines(actual));
}
