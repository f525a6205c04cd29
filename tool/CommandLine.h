// VantoroSensors' command line: every option it takes, in one table (kOptions) that both
// the one reader of the words (ReadArguments) and the usage text (ToolUsage) are built
// from. What the values mean is for the mode that takes them: the readings on the
// console (sensors/SensorsOptions.h), serving and the service (server/ServeOptions.h),
// the board's page (server/OpenPage.h) and the installer's own forms
// (service/InstallerCommand.h).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Which kind of run an option belongs to.
enum class ToolMode {
    Readings,   // the readings on the console
    Serving,    // the exporter, on the console or as the service, and its installation
    OpenPage,   // the board's page in the default browser
    Installer,  // the forms only the Windows Installer package runs
    Any,        // goes with every mode (--simulated, --help)
};

// How an option takes its value: "--name=value" or the next word.
enum class OptionValue {
    None,      // a flag: "--name=value" is refused
    Required,  // the next word whatever it is; none left is refused
    Optional,  // the next word unless it is another option ("-...")
};

// Every option, as the code that reads one tells it from another: its name is written
// once, in its row.
enum class Option {
    Count,
    Interval,
    Format,
    Simulated,
    Help,
    Serve,
    Allow,
    Drill,
    InstallService,
    UninstallService,
    Service,
    OpenPage,
    FromInstaller,
    CheckService,
    RestoreService,
    ForgetServiceRecord,
};

struct OptionRow {
    Option id;
    const char* name;       // "--count"
    ToolMode mode;          // the run it belongs to
    OptionValue value;      // how it takes a value
    const char* valueName;  // the value in the usage: "N", "[[ADDRESS:]PORT]"; "" for none
    // Its text in the usage; nullptr: not shown (the service control manager's and the
    // installer's forms). {NAME} stands for a limit, written from its constant.
    const char* usage;
    const char* missing;  // the problem when a required value is missing; nullptr: "NAME needs a value"
};

// The readings' interval, ms: from the start of one reading to the start of the next.
constexpr unsigned kDefaultIntervalMs = 500;
constexpr unsigned kMinIntervalMs = 100;
constexpr unsigned kMaxIntervalMs = 86400000;  // one day

enum class OutputFormat { Text, Csv, Json };

struct FormatRow {
    const char* name;  // what --format takes
    OutputFormat format;
    const char* usage;
};
inline constexpr FormatRow kFormats[] = {
    {"text", OutputFormat::Text, "the dialog's labels with units (default)"},
    {"csv", OutputFormat::Csv, "a header line, then one row per reading"},
    {"json", OutputFormat::Json, "one object per line"},
};

// The format names joined: "text|csv|json" with ("|", "|"), "text, csv or json" with
// (", ", " or ").
std::string FormatNames(const char* separator, const char* last);

// One option as the command line gave it.
struct Argument {
    const OptionRow* option = nullptr;
    std::string word;   // as typed ("--count=3", or "--count" when the value followed)
    std::string value;  // empty when none was given
    bool hasValue = false;
};

// The words after the program's name, option by option. False on a word that is no
// option ("unknown argument: WORD"), a flag given a value ("NAME takes no value: WORD")
// or a required value missing; the problem says which.
bool ReadArguments(const std::vector<std::string>& words, std::vector<Argument>& arguments, std::string& problem);

// The row of an option's name ("--count"; "-h" and "/?" are --help), or nullptr.
const OptionRow* FindOption(const std::string& name);

// An option's name: "--count".
const char* OptionName(Option option);

// Whether the word is the option's name itself (not "NAME=VALUE", nor an alias).
bool IsOption(const std::string& word, Option option);

// Whether a word asks for the usage: --help, -h or /?.
bool IsHelpOption(const std::string& word);

// The mode the words ask for: the installer's forms and --open-page by their first word,
// serving when any word names a serving option, else the readings.
ToolMode ModeOf(const std::vector<std::string>& words);

// The usage text: the forms, what the tool reads, every shown option, and the exit codes.
std::string ToolUsage();
