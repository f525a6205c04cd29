// Comparison of an observed ordered sequence (messages, calls) with its expected table.
// On a mismatch the failure lists both columns with the step index and marks the steps
// that differ, so the first divergence is plain to see.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

inline void ExpectSequence(const std::string& what, const std::vector<std::string>& expected,
                           const std::vector<std::string>& actual) {
  if (expected == actual) return;
  std::ostringstream out;
  out << what << ": sequence differs\n"
      << "     step  " << std::left << std::setw(36) << "expected" << "actual\n";
  const size_t steps = std::max(expected.size(), actual.size());
  for (size_t i = 0; i < steps; ++i) {
    const std::string e = i < expected.size() ? expected[i] : "(none)";
    const std::string a = i < actual.size() ? actual[i] : "(none)";
    out << (e == a ? "     " : "  >> ") << std::setw(4) << i << "  " << std::setw(36) << e << a
        << "\n";
  }
  ADD_FAILURE() << out.str();
}
