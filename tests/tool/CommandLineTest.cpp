// The tool's command line: the one reader of the words (both spellings of a value, an
// optional value, each kind of refusal), the mode the words ask for, and the usage built
// from the option table and the limits.
#include <gtest/gtest.h>
#include <sstream>
#include "exporter/ExporterLimits.h"
#include "tool/CommandLine.h"
#include "tool/ExitCodes.h"
#include "tool/ReadBoard.h"

namespace {

// Each word is followed by a space, the last one too; the result only labels a failing row.
std::string Joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += word + " ";
    return text;
}

// The text with every run of blanks and line ends as one space: the usage as it reads.
std::string Flowing(const std::string& text)
{
    std::string flowing;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n';
        // A blank is kept only after a character that is not one, so "a\n   b" becomes "a b",
        // leading blanks vanish and a trailing run leaves one space.
        if (!blank || (!flowing.empty() && flowing.back() != ' '))
            flowing += blank ? ' ' : c;
    }
    return flowing;
}

// The arguments as "NAME=VALUE" or "NAME" (no value), one per word read.
std::string Shown(const std::vector<Argument>& arguments)
{
    std::string text;
    for (const Argument& a : arguments)
        text += std::string(text.empty() ? "" : " ") + a.option->name + (a.hasValue ? "=" + a.value : "");
    // hasValue, not an empty value, decides on the "=": "--interval=" is shown with it, "--serve"
    // alone without. The name comes from the option table, so "-h" is shown as "--help".
    return text;
}

TEST(CommandLine, ReadsEachOptionAndItsValueInBothSpellings)
{
    // Each row holds the words and what Shown makes of them. "--count -1" and "--serve
    // --simulated" mark the difference between the kinds of value: a required one takes the next
    // word even if it starts with a dash, an optional one leaves an option to be read by itself.
    const struct {
        std::vector<std::string> words;
        const char* read;
    } cases[] = {
        {{}, ""},
        {{"--count", "3", "--interval=100"}, "--count=3 --interval=100"},
        {{"--count", "-1"}, "--count=-1"},  // a required value is the next word, whatever it is
        {{"--interval="}, "--interval="},
        {{"--serve"}, "--serve"},
        {{"--serve", "9000", "--simulated"}, "--serve=9000 --simulated"},
        {{"--serve", "--simulated"}, "--serve --simulated"},  // an optional value is never an option
        {{"--serve=0.0.0.0:80", "--allow", "10.0.0.0/8"}, "--serve=0.0.0.0:80 --allow=10.0.0.0/8"},
        {{"-h"}, "--help"},
        {{"/?"}, "--help"},
        {{"--drill", "fan-stop:30"}, "--drill=fan-stop:30"},
        {{"--open-page", "10411"}, "--open-page=10411"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.words));
        std::vector<Argument> arguments;
        std::string problem;
        // A refused row ends the whole test here, since its arguments would not be worth
        // comparing.
        ASSERT_TRUE(ReadArguments(c.words, arguments, problem)) << problem;
        EXPECT_EQ(c.read, Shown(arguments));
    }
}

TEST(CommandLine, RefusesWhatIsNoOptionAndSaysWhy)
{
    // The texts are compared whole, so rewording a message means changing its row. In "--count=3
    // -x" a good first word does not save the line, and in "--serve --allow" the complaint is
    // about --allow, because --serve does without its optional value.
    const struct {
        std::vector<std::string> words;
        const char* problem;
    } cases[] = {
        {{"--verbose"}, "unknown argument: --verbose"},
        {{"count"}, "unknown argument: count"},
        {{"--count=3", "-x"}, "unknown argument: -x"},
        {{"--count"}, "--count needs a value"},
        {{"--serve", "--allow"}, "--allow needs a list of networks, e.g. 192.168.1.0/24,10.0.0.5"},
        {{"--simulated=yes"}, "--simulated takes no value: --simulated=yes"},
        {{"--install-service=1"}, "--install-service takes no value: --install-service=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.words));
        std::vector<Argument> arguments;
        std::string problem;
        EXPECT_FALSE(ReadArguments(c.words, arguments, problem));
        EXPECT_EQ(c.problem, problem);
    }
}

// ModeOf gets the raw words, without ReadArguments before it, so it must give a mode even for
// words that would be refused: "--verbose" falls to the readings.
TEST(CommandLine, TheWordsChooseTheMode)
{
    const struct {
        std::vector<std::string> words;
        ToolMode mode;
    } cases[] = {
        {{}, ToolMode::Readings}, {{"--count", "3", "--simulated"}, ToolMode::Readings},
        {{"--verbose"}, ToolMode::Readings},
        {{"--count", "3", "--serve"}, ToolMode::Serving},  // refused there: --count goes with the readings
        {{"--allow=10.0.0.0/8"}, ToolMode::Serving}, {{"--simulated", "--drill", "fan-stop"}, ToolMode::Serving},
        {{"--service"}, ToolMode::Serving}, {{"--uninstall-service"}, ToolMode::Serving},
        {{"--open-page"}, ToolMode::OpenPage},
        {{"--count", "3", "--open-page"}, ToolMode::Readings},  // only as the first word
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.words));
        // Compared as integers, so that a failure prints the two modes as plain numbers.
        EXPECT_EQ(static_cast<int>(c.mode), static_cast<int>(ModeOf(c.words)));
    }
}

TEST(CommandLine, TheUsageShowsEveryOptionTheLimitsAndTheExitCodes)
{
    const std::string usage = ToolUsage();
    // Position 0 means that the usage begins with this form, not merely that it contains it.
    EXPECT_EQ(0u, usage.find("Usage: VantoroSensors [--count N] [--interval MS] [--format text|csv|json]"));
    // The line end and two spaces ask for the option's own line in the list; a mention in the
    // forms at the top, such as "[--count N]", does not count.
    for (const char* option : {"--count N", "--interval MS", "--format F", "--simulated", "--help", "--serve",
             "--allow", "--drill", "--install-service", "--uninstall-service", "--open-page"})
        EXPECT_NE(std::string::npos, usage.find("\n  " + std::string(option))) << option;
    // These options must stay out of the usage. The blank after "--service" confines the match to
    // that whole word.
    for (const char* hidden :
        {"--service ", "--from-installer", "--check-service", "--restore-service", "--forget-service-record"})
        EXPECT_EQ(std::string::npos, usage.find(hidden)) << hidden;
    for (const FormatRow& format : kFormats)
        EXPECT_NE(std::string::npos, usage.find(std::string(format.name) + ":")) << format.name;
    // Built from the constants themselves, so a changed limit is expected in the usage without an
    // edit here.
    const std::string limits[] = {
        "(default " + std::to_string(kDefaultIntervalMs) + ", at least " + std::to_string(kMinIntervalMs) + ")",
        "default 127.0.0.1:" + std::to_string(exporter::kDefaultListenPort),
        "(up to " + std::to_string(kToolLockWaitMs / 1000) + " s per bus)",
    };
    // Searched in the flowing text, because a wrapped line may break in the middle of the phrase.
    for (const std::string& limit : limits)
        EXPECT_NE(std::string::npos, Flowing(usage).find(limit)) << limit;
    for (const ExitCodeRow& row : kExitCodes)
        EXPECT_NE(std::string::npos, Flowing(usage).find(std::to_string(row.code) + " " + row.usage)) << row.code;
    EXPECT_EQ(std::string::npos, usage.find('{')) << "a limit left unreplaced";
}

TEST(CommandLine, UsageLinesFitAnEightyColumnConsoleBelowTheForms)
{
    std::istringstream lines(ToolUsage());
    std::string line;
    bool inForms = true;
    while (std::getline(lines, line)) {
        // True up to the first empty line and false from then on, as it can never turn true again;
        // the forms above that line may be longer than the limit.
        inForms = inForms && !line.empty();
        if (!inForms) {
            // 79 rather than 80, since a console may wrap when its last column is filled.
            EXPECT_LE(line.size(), 79u) << line;
        }
        EXPECT_EQ(std::string::npos, line.find('\x1f')) << line;
        // The empty case is tested first, because back() must not be called on an empty string.
        EXPECT_TRUE(line.empty() || line.back() != ' ') << "[" << line << "]";
    }
}

}  // namespace
