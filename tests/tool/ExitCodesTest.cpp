// The exit codes' one table: each code once, lowest first, and the service's failure
// line's meaning taken from it.
#include <gtest/gtest.h>
#include "tool/ExitCodes.h"

namespace {

// The running maximum starts at -1, so a first code of 0 passes. The comparison is strict: codes
// 0, 2, 2 would fail at the second 2, just as 0, 2, 1 would fail at the 1, so one check covers
// both duplicates and order.
TEST(ExitCodes, EachCodeHasOneRowInOrder)
{
    int previous = -1;
    for (const ExitCodeRow& row : kExitCodes) {
        EXPECT_GT(row.code, previous) << row.code;
        EXPECT_NE('\0', row.usage[0]) << row.code;
        previous = row.code;
    }
}

TEST(ExitCodes, TheServiceLineSaysWhatACodeMeans)
{
    // Different codes may share a meaning: kExitOutputFailed and 1066 both expect the text that
    // points to the event log.
    const struct {
        int code;
        const char* meaning;
    } cases[] = {
        {kExitNoPortAccess,
            "port access refused: the port-driver library in the program's folder is missing or refused access"},
        {kExitBadArguments, "its command line was not understood"},
        {kExitPortTaken, "another program listens on the port, or the system keeps it"},
        {kExitFolderNotTrusted, "others than the administrators can change the program's folder"},
        {kExitOutputFailed, "the Application event log says why"},
        {1066, "the Application event log says why"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.meaning, ExitCodeMeaning(c.code)) << c.code;
}

}  // namespace
