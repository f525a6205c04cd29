/*
 * Adds and strips the tool's name, both through one Prefix().
 */
#include "tool/ToolLine.h"

namespace {
std::string Prefix() { return std::string(kToolName) + ": "; }
}  // namespace

std::string ToolLine(const std::string& text) { return Prefix() + text + "\n"; }

std::string ToolLineWords(std::string line)
{
    const std::string prefix = Prefix();
    // Only a leading prefix goes; a line shorter than it compares unequal.
    if (line.compare(0, prefix.size(), prefix) == 0)
        line.erase(0, prefix.size());
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}
