#include "tool/ToolLine.h"

namespace {
const std::string kPrefix = std::string(kToolName) + ": ";
}  // namespace

std::string ToolLine(const std::string& text) { return kPrefix + text + "\n"; }

std::string ToolLineWords(std::string line)
{
    if (line.compare(0, kPrefix.size(), kPrefix) == 0)
        line.erase(0, kPrefix.size());
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}
