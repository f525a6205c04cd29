// The sensors tool's command line: every option in both spellings, the defaults, and
// each kind of bad argument.
#include <gtest/gtest.h>
#include "sensors/SensorsOptions.h"

namespace {

// Feeds argument lists to ParseSensorsOptions, one table for lists it must accept and one for
// lists it must refuse. An accepted row states the value of every option, so it also proves that
// options not given keep their defaults. A refused row states a piece of text that the problem
// message must contain, which leaves the rest of the wording free.
struct GoodCase {
    std::vector<std::string> args;
    int count;
    unsigned intervalMs;
    OutputFormat format;
    bool simulated;
    bool help;
};

TEST(SensorsOptions, ReadsEachOptionAndKeepsTheDefaultsOtherwise)
{
    // The rows reach both ends of the interval's range, 100 and 86400000, and the largest count,
    // 2147483647. When an option is repeated the last one wins.
    const GoodCase cases[] = {
        {{}, 0, 500, OutputFormat::Text, false, false},
        {{"--count", "3"}, 3, 500, OutputFormat::Text, false, false},
        {{"--count=12", "--interval=100"}, 12, 100, OutputFormat::Text, false, false},
        {{"--interval", "86400000"}, 0, 86400000, OutputFormat::Text, false, false},
        {{"--format", "csv"}, 0, 500, OutputFormat::Csv, false, false},
        {{"--format=json", "--simulated"}, 0, 500, OutputFormat::Json, true, false},
        {{"--format", "json", "--format", "text"}, 0, 500, OutputFormat::Text, false, false},
        {{"--simulated", "--count", "2147483647"}, 2147483647, 500, OutputFormat::Text, true, false},
        {{"--help"}, 0, 500, OutputFormat::Text, false, true},
        {{"-h"}, 0, 500, OutputFormat::Text, false, true},
        {{"/?"}, 0, 500, OutputFormat::Text, false, true},
    };
    for (const GoodCase& c : cases) {
        std::string joined;
        for (const std::string& a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        // Made afresh for each row, so nothing set by one row can pass for a default in the next.
        SensorsOptions o;
        std::string problem;
        ASSERT_TRUE(ParseSensorsOptions(c.args, o, problem)) << problem;
        EXPECT_EQ(c.count, o.count);
        EXPECT_EQ(c.intervalMs, o.intervalMs);
        EXPECT_EQ(c.format, o.format);
        EXPECT_EQ(c.simulated, o.simulated);
        EXPECT_EQ(c.help, o.help);
    }
}

TEST(SensorsOptions, RefusesBadArgumentsNamingWhatWasWrong)
{
    // The numbers lie just outside the accepted ranges: 99 and 86400001 for the interval,
    // 2147483648 for the count. A count of 0 is the default but cannot be asked for. Format names
    // are case-sensitive, and a switch such as --simulated takes no value.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--count", "0"}, "0"},
        {{"--count", "-1"}, "-1"},
        {{"--count", "3x"}, "3x"},
        {{"--count", "2147483648"}, "2147483648"},
        {{"--count"}, "--count needs a value"},
        {{"--interval", "99"}, "99"},
        {{"--interval", "86400001"}, "86400001"},
        {{"--interval="}, "--interval"},
        {{"--format", "xml"}, "xml"},
        {{"--format", "JSON"}, "JSON"},
        {{"--simulated=yes"}, "--simulated=yes"},
        {{"--verbose"}, "--verbose"},
        {{"count"}, "count"},
    };
    for (const auto& [args, named] : cases) {
        SCOPED_TRACE(named);
        SensorsOptions o;
        std::string problem;
        EXPECT_FALSE(ParseSensorsOptions(args, o, problem));
        EXPECT_NE(std::string::npos, problem.find(named)) << problem;
    }
}

}  // namespace
