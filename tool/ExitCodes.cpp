/*
 * Writes the exit-code table out as the usage's wrapped list or as one service failure line.
 */
#include "tool/ExitCodes.h"
#include "tool/UsageText.h"

std::string ExitCodesUsage(std::size_t width)
{
    std::string list = "Exit codes:";
    for (const ExitCodeRow& row : kExitCodes)
        list += std::string(&row == kExitCodes ? " " : ", ") + std::to_string(row.code) + kUnbreakableSpace + row.usage;
    return Wrapped(list + ".", width, "");
}

std::string ExitCodeMeaning(int exitCode)
{
    for (const ExitCodeRow& row : kExitCodes) {
        // A known code with a null meaning falls through to the closing sentence too.
        if (row.code == exitCode && row.meaning != nullptr)
            return row.meaning;
    }
    return "the Application event log says why";
}
