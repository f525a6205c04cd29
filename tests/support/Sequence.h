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

#include "tests/support/RecordingBus.h"

inline ::testing::AssertionResult SameSequence(const std::string& action, const std::vector<std::string>& expected,
                                               const std::vector<std::string>& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    std::ostringstream out;
    out << action << ": sequence differs (expected " << expected.size() << " steps, got " << actual.size() << ")\n"
        << "     step  " << std::left << std::setw(36) << "expected"
        << "actual\n";
    const size_t steps = std::max(expected.size(), actual.size());
    for (size_t i = 0; i < steps; ++i) {
        const std::string e = i < expected.size() ? expected[i] : "(none)";
        const std::string a = i < actual.size() ? actual[i] : "(none)";
        out << (i < expected.size() && i < actual.size() && e == a ? "     " : "  >> ") << std::right << std::setw(4)
            << i << "  " << std::left << std::setw(36) << e << a << "\n";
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
