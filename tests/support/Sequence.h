// The one comparison of an observed ordered sequence (port traffic, window messages, menu
// updates, calls) with its expected table, in the style of a message-sequence test: the
// failure names the action that produced the sequence and lists expected beside actual
// with the step index, marking the steps that differ, so the first divergence is plain.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Gbk.h"
#include "tests/support/RecordingBus.h"

inline ::testing::AssertionResult SameSequence(
    const std::string& action, const std::vector<std::string>& expected, const std::vector<std::string>& actual)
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
            << i << "  " << Utf8FromGbk(e) << std::string(width > e.size() ? width - e.size() : 1, ' ')
            << Utf8FromGbk(a) << "\n";
    }
    return ::testing::AssertionFailure() << out.str();
}

inline void ExpectSequence(
    const std::string& action, const std::vector<std::string>& expected, const std::vector<std::string>& actual)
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
    const std::vector<PortEvent>& actual, const std::string& action = "port traffic")
{
    return SameSequence(action, Lines(expected), Lines(actual));
}
