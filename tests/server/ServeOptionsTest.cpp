// The serving options: the default address (loopback, port 10410), each option in both
// spellings, what does not go together, and the service's command line given back.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "server/ServeOptions.h"

namespace {

// Feeds argument lists to the serving options' functions and compares the results with expected
// values, most of them held in tables. Each row parses into a fresh ServeOptions and problem
// string, so nothing carries over from one row to the next. Accepted options then go on to
// ServeArguments or OpenToEveryClientWarning, whose text is compared, while refused ones must
// leave a reason in the problem string. AsksToServe is a separate question, put to the raw
// arguments before any parsing. Joined turns a row back into one line, so that a failure shows
// which arguments caused it.
std::string Joined(const std::vector<std::string>& args)
{
    std::string text;
    // The space after the last argument stays; it also keeps the arguments apart from the warning
    // text printed behind them in a later test.
    for (const std::string& a : args)
        text += a + " ";
    return text;
}

TEST(ServeOptions, ServesLoopbackOnPort10410UnlessToldOtherwise)
{
    const struct {
        std::vector<std::string> args;
        ServeMode mode;
        const char* arguments;  // given back for the service's command line
    } cases[] = {
        {{"--serve"}, ServeMode::Serve, "--serve 127.0.0.1:10410"},
        {{"--serve", "--simulated"}, ServeMode::Serve, "--serve 127.0.0.1:10410 --simulated"},
        {{"--serve", "9000"}, ServeMode::Serve, "--serve 127.0.0.1:9000"},
        {{"--serve=0.0.0.0:10410"}, ServeMode::Serve, "--serve 0.0.0.0:10410"},
        {{"--serve", "0.0.0.0:80", "--allow", "192.168.1.0/24,10.0.0.5", "--allow=172.16.0.0/12"}, ServeMode::Serve,
            "--serve 0.0.0.0:80 --allow 192.168.1.0/24,10.0.0.5/32,172.16.0.0/12"},
        {{"--install-service"}, ServeMode::InstallService, "--serve 127.0.0.1:10410"},
        {{"--install-service", "--serve", "0.0.0.0:10410", "--simulated"}, ServeMode::InstallService,
            "--serve 0.0.0.0:10410 --simulated"},
        {{"--uninstall-service"}, ServeMode::UninstallService, "--serve 127.0.0.1:10410"},
        {{"--service", "--serve", "127.0.0.1:10411", "--allow", "0.0.0.0/0"}, ServeMode::RunService,
            "--serve 127.0.0.1:10411 --allow 0.0.0.0/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        // An ASSERT that fails here ends the whole test, so the rows after it are not run.
        ASSERT_TRUE(AsksToServe(c.args));
        ServeOptions options;
        std::string problem;
        ASSERT_TRUE(ParseServeOptions(c.args, options, problem)) << problem;
        // Compared as int so that a failure prints readable numbers.
        EXPECT_EQ(static_cast<int>(c.mode), static_cast<int>(options.mode));
        EXPECT_EQ(c.arguments, ServeArguments(options));
        // Parsing sets the simulated flag in two places, and they have to agree.
        EXPECT_EQ(options.simulated, options.settings.identity.simulated);
        EXPECT_FALSE(options.settings.identity.version.empty());
    }
}

// The value after --serve is optional, so in "--serve --count 3" the second word is read as an
// option of its own and refused as one. Other rows fail on the value itself, such as a /40 prefix
// when an IPv4 address has 32 bits.
TEST(ServeOptions, RefusesWhatDoesNotGoTogether)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--serve", "localhost:10410"},
        {"--serve", "0"},
        {"--serve", "--count", "3"},
        {"--serve", "--format", "json"},
        {"--serve", "--interval=100"},
        {"--allow", "10.0.0.0/8"},
        {"--serve", "--allow"},
        {"--serve", "--allow", "10.0.0.0/40"},
        {"--install-service", "--uninstall-service"},
        {"--service", "--install-service"},
        {"--uninstall-service", "--serve"},
        {"--uninstall-service", "--simulated"},
        {"--serve", "--simulated=yes"},
        {"--serve", "--verbose"},
    };
    for (const auto& args : cases) {
        ServeOptions options;
        std::string problem;
        // EXPECT lets the remaining rows run after one fails.
        EXPECT_FALSE(ParseServeOptions(args, options, problem)) << Joined(args);
        EXPECT_FALSE(problem.empty()) << Joined(args);
    }
}

TEST(ServeOptions, NamesTheNetworkMeantWhenOneHasHostBitsSet)
{
    ServeOptions options;
    std::string problem;
    EXPECT_FALSE(ParseServeOptions({"--serve", "0.0.0.0:10410", "--allow", "10.0.0.5/8"}, options, problem));
    EXPECT_EQ("--allow takes CIDR[,CIDR...]: 10.0.0.5/8 has host bits set: the network is 10.0.0.0/8", problem);
}

// Every interface without --allow serves any client that reaches the machine: one warning
// line at the start; a narrower address or an allowed list gives none.
TEST(ServeOptions, WarnsWhenEveryInterfaceServesEveryClient)
{
    const struct {
        std::vector<std::string> args;
        bool warned;
    } cases[] = {
        {{"--serve", "0.0.0.0:10410"}, true},
        {{"--install-service", "--serve", "0.0.0.0:9000"}, true},
        {{"--serve", "0.0.0.0:10410", "--allow", "192.168.1.0/24"}, false},
        {{"--serve", "0.0.0.0:10410", "--allow", "0.0.0.0/0"}, false},
        {{"--serve"}, false},
        {{"--serve", "192.168.1.10:10410"}, false},
    };
    for (const auto& c : cases) {
        ServeOptions options;
        std::string problem;
        ASSERT_TRUE(ParseServeOptions(c.args, options, problem)) << problem;
        const std::string warning = OpenToEveryClientWarning(options.settings);
        EXPECT_EQ(c.warned, !warning.empty()) << Joined(c.args) << warning;
        if (c.warned) {
            // Covers just the two ports in the warned rows; a new warned row with another port
            // needs its own choice here.
            const std::string port = options.settings.listen.port == 9000 ? "9000" : "10410";
            EXPECT_EQ("VantoroSensors: warning: --serve 0.0.0.0:" + port
                    + " listens on every interface and serves any client that reaches it; limit it with --allow "
                      "CIDR[,CIDR...], e.g. --allow 192.168.1.0/24\n",
                warning);
        }
    }
}

// A drill makes the simulated board fail: only on the console's --serve --simulated, and
// never on the service's command line.
TEST(ServeOptions, TakesADrillOnlyForTheSimulatedBoardOnTheConsole)
{
    // The fault and seconds of a refused row are fillers and are never compared.
    const struct {
        std::vector<std::string> args;
        bool ok;
        DrillFault fault;
        unsigned seconds;
    } cases[] = {
        {{"--serve", "--simulated", "--drill", "fan-stop"}, true, DrillFault::FanStop, kDefaultDrillSeconds},
        {{"--serve", "--simulated", "--drill=fan-stop:40"}, true, DrillFault::FanStop, 40},
        {{"--drill", "12v-sag:5", "--simulated", "--serve", "9000"}, true, DrillFault::RailSag, 5},
        {{"--serve", "--drill", "cpu-hot"}, false, DrillFault::None, 0},
        {{"--drill", "cpu-hot", "--simulated"}, false, DrillFault::None, 0},
        {{"--install-service", "--simulated", "--drill", "cpu-hot"}, false, DrillFault::None, 0},
        {{"--service", "--serve", "--simulated", "--drill", "cpu-hot"}, false, DrillFault::None, 0},
        {{"--serve", "--simulated", "--drill", "smoke"}, false, DrillFault::None, 0},
        {{"--serve", "--simulated", "--drill"}, false, DrillFault::None, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        // Holds for refused rows too: "--drill cpu-hot --simulated" has no --serve, yet it must
        // count as asking to serve, so that parsing can refuse it with a reason.
        ASSERT_TRUE(AsksToServe(c.args));
        ServeOptions options;
        std::string problem;
        ASSERT_EQ(c.ok, ParseServeOptions(c.args, options, problem)) << problem;
        if (!c.ok) {
            EXPECT_FALSE(problem.empty());
            continue;
        }
        EXPECT_EQ(static_cast<int>(c.fault), static_cast<int>(options.drill.fault));
        EXPECT_EQ(c.seconds, options.drill.seconds);
        EXPECT_EQ(std::string::npos, ServeArguments(options).find("drill"));
    }
}

TEST(ServeOptions, LeavesTheReadingsOptionsToTheReadings)
{
    // The first entry is an empty command line. --simulated appears here as well, so by itself it
    // must not count as asking to serve.
    for (const std::vector<std::string>& args :
        std::vector<std::vector<std::string>> {{}, {"--count", "3"}, {"--format=json", "--simulated"}, {"--help"}})
        EXPECT_FALSE(AsksToServe(args)) << Joined(args);
}

}  // namespace
