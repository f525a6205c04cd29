/*
 * Turns the words of the command line into options with their values, tells which kind of run they
 * ask for, and writes the usage text. Options are looked up in one constant table, and nothing is
 * kept between calls. ReadArguments splits a word at its '=', finds the row and lets the row's
 * value kind decide whether the next word belongs to it; it does not check what a value means.
 * ModeOf reads the same words independently and reports no errors. ToolUsage prints the table's
 * rows in their order, with limits filled in from their constants.
 */
#include "tool/CommandLine.h"
#include "exporter/ExporterLimits.h"
#include "exporter/Ipv4.h"
#include "tool/ExitCodes.h"
#include "tool/ReadBoard.h"
#include "tool/ToolLine.h"
#include "tool/UsageText.h"

namespace {

// clang-format off
const OptionRow kOptions[] = {
    {Option::Count, "--count", ToolMode::Readings, OptionValue::Required, "N",
        "take N readings, then end (default: until Ctrl+C)", nullptr},
    {Option::Interval, "--interval", ToolMode::Readings, OptionValue::Required, "MS",
        "milliseconds from one reading to the next (default {INTERVAL}, at least {MIN_INTERVAL})", nullptr},
    {Option::Format, "--format", ToolMode::Readings, OptionValue::Required, "F", "", nullptr},  // the formats' rows
    {Option::Simulated, "--simulated", ToolMode::Any, OptionValue::None, "",
        "read the simulated board; every reading says \"simulated\"", nullptr},
    {Option::Help, "--help", ToolMode::Any, OptionValue::None, "", "this text", nullptr},
    {Option::Serve, "--serve", ToolMode::Serving, OptionValue::Optional, "[[ADDRESS:]PORT]",
        "serve the readings over HTTP for Prometheus until Ctrl+C: /metrics, /readings.json and /; default "
        "{LISTEN} (this machine only); 0.0.0.0 listens on every interface", nullptr},
    {Option::Allow, "--allow", ToolMode::Serving, OptionValue::Required, "CIDR,...",
        "serve only clients in these networks (e.g. 192.168.1.0/24)",
        "--allow needs a list of networks, e.g. 192.168.1.0/24,10.0.0.5"},
    {Option::Drill, "--drill", ToolMode::Serving, OptionValue::Required, "NAME[:SECONDS]",
        "with --serve --simulated: the simulated board fails for a while (SECONDS if given) to try the "
        "alarms: fan-stop (the CPU fan stands still), cpu-hot (the CPU overheats), 12v-sag (the +12 V rail "
        "sags)", nullptr},
    {Option::InstallService, "--install-service", ToolMode::Serving, OptionValue::None, "",
        "run the same exporter as the Windows service VantoroSensors, started at boot with no one logged on "
        "(needs an administrator, and a folder only administrators can change, such as Program Files)", nullptr},
    {Option::UninstallService, "--uninstall-service", ToolMode::Serving, OptionValue::None, "",
        "stop the service and remove it (needs an administrator)", nullptr},
    {Option::Service, "--service", ToolMode::Serving, OptionValue::None, "", nullptr, nullptr},
    {Option::OpenPage, "--open-page", ToolMode::OpenPage, OptionValue::Optional, "[[ADDRESS:]PORT]",
        "open the board's page of the exporter there in the default browser (0.0.0.0 opens 127.0.0.1), as the "
        "Start menu's page does", nullptr},
    {Option::FromInstaller, "--from-installer", ToolMode::Installer, OptionValue::None, "", nullptr, nullptr},
    {Option::CheckService, "--check-service", ToolMode::Installer, OptionValue::None, "", nullptr, nullptr},
    {Option::RestoreService, "--restore-service", ToolMode::Installer, OptionValue::None, "", nullptr, nullptr},
    {Option::ForgetServiceRecord, "--forget-service-record", ToolMode::Installer, OptionValue::None, "", nullptr, nullptr},
};

// clang-format on

// The option's row; every option has one.
const OptionRow& RowOf(Option option)
{
    for (const OptionRow& row : kOptions) {
        if (row.id == option)
            return row;
    }
    return kOptions[0];  // not reached: the table has a row for each
}

// clang-format off
// The forms of the command line, as the usage's first lines give them.
const char* const kForms[] = {
    "[--count N] [--interval MS] [--format {FORMAT_NAMES}] [--simulated]",
    "--serve [[ADDRESS:]PORT] [--allow CIDR[,CIDR...]] [--simulated [--drill NAME[:SECONDS]]]",
    "--install-service [--serve [ADDRESS:]PORT] [--allow CIDR,...] [--simulated]",
    "--uninstall-service",
    "--open-page [[ADDRESS:]PORT]",
    "--help",
};

// Printed without WithLimits, unlike kWhatItNeeds, so a {NAME} written in here would appear as it
// stands.
const char kWhatItReads[] =
    "Reads the board's hardware monitor as the Vantoro dialog shows it: CPU and system temperature, CPU, "
    "memory, chipset and +12 V voltages, CPU and system fan speeds. Read-only: it never changes a voltage "
    "setting.";
const char kWhatItNeeds[] =
    "Needs WinIo32.dll (or WinIo.dll) and its driver in the program's own folder. Other programs reading the "
    "same chip and SMBus are waited for (up to {BUS_WAIT} per bus); a reading they keep the bus from is "
    "reported on standard error and not printed.";
// clang-format on

constexpr std::size_t kUsageWidth
    = 79;  // a line of an 80-column console, without its wrap  // characters a usage line holds at most
constexpr std::size_t kOptionColumn = 18;  // where an option's text starts
// Neither starts with "--", so SplitWord leaves them whole for FindOption to compare.
const char* const kHelpAliases[] = {"-h", "/?"};

// The text with each {NAME} replaced by the limit it names.
std::string WithLimits(std::string text)
{
    // Built anew on each call. The bus wait is divided as whole numbers: 2000 ms gives "2 s", and
    // 2500 would also give "2 s".
    const struct {
        const char* name;
        std::string value;
    } limits[] = {
        {"{INTERVAL}", std::to_string(kDefaultIntervalMs)},
        {"{MIN_INTERVAL}", std::to_string(kMinIntervalMs)},
        {"{LISTEN}",
            exporter::Ipv4Text(exporter::kDefaultListenAddress) + ":" + std::to_string(exporter::kDefaultListenPort)},
        {"{BUS_WAIT}", std::to_string(kToolLockWaitMs / 1000) + " s"},
        {"{FORMAT_NAMES}", FormatNames("|", "|")},
    };
    for (const auto& limit : limits) {
        // Each search starts at the beginning again, so a value must not contain its own {NAME}:
        // the loop would not end.
        for (std::string::size_type at = text.find(limit.name); at != std::string::npos; at = text.find(limit.name))
            text.replace(at, std::string(limit.name).size(), limit.value);
    }
    return text;
}

// "  --count N       take N readings, ...": the option, then its text from the column on,
// wrapped there.
std::string OptionLines(const std::string& option, const std::string& text)
{
    const std::string indent(kOptionColumn, ' ');
    std::string head = "  " + option;
    // Pads to the column while at least two spaces remain, else uses two spaces. "  --count N" has
    // 11 characters and gets 7 more, up to 18; "  --serve [[ADDRESS:]PORT]" has 26, so its text
    // starts after 28.
    head += head.size() + 1 < kOptionColumn ? std::string(kOptionColumn - head.size(), ' ') : "  ";
    return Wrapped(text, kUsageWidth, indent, head);
}

std::string FormatLines()
{
    std::string lines;
    for (const FormatRow& row : kFormats) {
        // Cut to six characters so the texts line up: "text:" keeps one space of the padding,
        // "csv:" two. A name of six letters or more would lose its colon.
        const std::string name = (std::string(row.name) + ":" + std::string(5, kUnbreakableSpace)).substr(0, 6);
        lines += OptionLines(&row == kFormats ? "--format F" : "", name + row.usage);
    }
    return lines;
}

// The option's name in a word: "--count" of "--count=3", with "3" as its value; a word
// without '=' (or not starting "--") is the name itself, without a value.
std::string SplitWord(const std::string& word, std::string& value, bool& hasValue)
{
    const std::string::size_type equals = word.find('=');
    // Only the first '=' splits, so "--x=a=b" has the value "a=b". "--count=" counts as having a
    // value, an empty one.
    hasValue = word.compare(0, 2, "--") == 0 && equals != std::string::npos;
    value = hasValue ? word.substr(equals + 1) : std::string();
    return hasValue ? word.substr(0, equals) : word;
}

}  // namespace

std::string FormatNames(const char* separator, const char* last)
{
    const std::size_t count = sizeof kFormats / sizeof kFormats[0];
    std::string names = kFormats[0].name;
    // With three formats, i = 1 puts separator before "csv" and i = 2 puts last before "json". A
    // single format would come out alone.
    for (std::size_t i = 1; i < count; ++i)
        names += std::string(i + 1 < count ? separator : last) + kFormats[i].name;
    return names;
}

// Compares whole names, case included, and accepts no shortened ones; "--count=3" has to go
// through SplitWord first. The pointer leads into the constant table, so an Argument can keep it.
const OptionRow* FindOption(const std::string& name)
{
    for (const char* alias : kHelpAliases) {
        if (name == alias)
            return &RowOf(Option::Help);
    }
    for (const OptionRow& row : kOptions) {
        if (name == row.name)
            return &row;
    }
    return nullptr;
}

const char* OptionName(Option option) { return RowOf(option).name; }

bool IsOption(const std::string& word, Option option) { return word == OptionName(option); }

bool IsHelpOption(const std::string& word)
{
    // Looks the word up unsplit, so "--help=x" is no request for help.
    const OptionRow* row = FindOption(word);
    return row != nullptr && row->id == Option::Help;
}

bool ReadArguments(const std::vector<std::string>& words, std::vector<Argument>& arguments, std::string& problem)
{
    // Starts empty on each call. After a failure it holds the options read before the bad one, and
    // problem is set only then.
    arguments.clear();
    for (std::size_t i = 0; i < words.size(); ++i) {
        Argument argument;
        argument.word = words[i];
        const std::string name = SplitWord(words[i], argument.value, argument.hasValue);
        argument.option = FindOption(name);
        if (argument.option == nullptr) {
            problem = "unknown argument: " + words[i];
            return false;
        }
        const OptionValue kind = argument.option->value;
        if (kind == OptionValue::None && argument.hasValue) {
            problem = name + " takes no value: " + words[i];
            return false;
        }
        // A required value takes the next word even if it looks like an option: "--count
        // --interval" gives --count the value "--interval". An optional one leaves a word starting
        // with '-' for the next round; an empty word is taken.
        const bool nextIsValue = i + 1 < words.size()
            && (kind == OptionValue::Required
                || (kind == OptionValue::Optional && words[i + 1].compare(0, 1, "-") != 0));
        if (!argument.hasValue && nextIsValue) {
            argument.value = words[++i];
            argument.hasValue = true;
        }
        if (kind == OptionValue::Required && !argument.hasValue) {
            // A last word "--count" gives "--count needs a value"; --allow has its own sentence in
            // the table.
            problem = argument.option->missing != nullptr ? argument.option->missing : name + " needs a value";
            return false;
        }
        arguments.push_back(argument);
    }
    return true;
}

ToolMode ModeOf(const std::vector<std::string>& words)
{
    const OptionRow* first = words.empty() ? nullptr : FindOption(words[0]);
    if (first != nullptr && first->mode == ToolMode::OpenPage)
        return ToolMode::OpenPage;
    for (const std::string& word : words) {
        std::string value;
        bool hasValue = false;
        const OptionRow* row = FindOption(SplitWord(word, value, hasValue));
        if (row != nullptr && row->mode == ToolMode::Serving)
            return ToolMode::Serving;
    }
    return ToolMode::Readings;
}

std::string ToolUsage()
{
    std::string usage;
    // "Usage: " and the blank prefix are both seven characters, so the forms line up.
    for (const char* form : kForms)
        usage += (usage.empty() ? "Usage: " : "       ") + std::string(kToolName) + " " + WithLimits(form) + "\n";
    usage += "\n" + Wrapped(kWhatItReads, kUsageWidth, "") + "\n";
    bool servingShown = false;
    for (const OptionRow& row : kOptions) {
        // nullptr hides a row, an empty text does not: --format has "" here and gets its lines
        // from FormatLines.
        if (row.usage == nullptr)
            continue;
        const bool forReadings = row.mode == ToolMode::Readings || row.mode == ToolMode::Any;
        // Relies on the table's order: a readings option placed after --serve would be printed
        // among the serving ones.
        if (!forReadings && !servingShown) {
            usage += "\n";  // the serving options after a blank line
            servingShown = true;
        }
        // valueName has to be a string, "" for a flag; nullptr would be dereferenced here.
        const std::string option = *row.valueName ? std::string(row.name) + " " + row.valueName : row.name;
        usage += row.id == Option::Format ? FormatLines() : OptionLines(option, WithLimits(row.usage));
    }
    return usage + "\n" + Wrapped(WithLimits(kWhatItNeeds), kUsageWidth, "") + ExitCodesUsage(kUsageWidth);
}
