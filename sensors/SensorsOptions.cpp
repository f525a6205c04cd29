#include "sensors/SensorsOptions.h"
#include <climits>
#include <cstdlib>

namespace {

// The output formats: the name --format takes, and what the usage says of it.
const struct {
    const char* name;
    OutputFormat format;
    const char* usage;
} kFormats[] = {
    {"text", OutputFormat::Text, "the dialog's labels with units (default)"},
    {"csv", OutputFormat::Csv, "a header line, then one row per reading"},
    {"json", OutputFormat::Json, "one object per line"},
};
constexpr size_t kFormatCount = sizeof kFormats / sizeof kFormats[0];

// The format names: "text|csv|json" with separator and last "|", "text, csv or json" with
// ", " and " or ".
std::string FormatNames(const char* separator, const char* last)
{
    std::string names = kFormats[0].name;
    for (size_t i = 1; i < kFormatCount; ++i)
        names += std::string(i + 1 < kFormatCount ? separator : last) + kFormats[i].name;
    return names;
}

// The usage around the formats' names (kUsageStart) and their lines.
const char kUsageStart[] = "Usage: VantoroSensors [--count N] [--interval MS] [--format ";
const char kUsageBeforeFormats[]
    = "] [--simulated]\n"
      "       VantoroSensors --serve [[ADDRESS:]PORT] [--allow CIDR[,CIDR...]] [--simulated [--drill NAME[:SECONDS]]]\n"
      "       VantoroSensors --install-service [--serve [ADDRESS:]PORT] [--allow CIDR,...] [--simulated]\n"
      "       VantoroSensors --uninstall-service\n"
      "       VantoroSensors --open-page [[ADDRESS:]PORT]\n"
      "       VantoroSensors --help\n"
      "\n"
      "Reads the board's hardware monitor as the Vantoro dialog shows it: CPU and system\n"
      "temperature, CPU, memory, chipset and +12 V voltages, CPU and system fan speeds.\n"
      "Read-only: it never changes a voltage setting.\n"
      "\n"
      "  --count N       take N readings, then end (default: until Ctrl+C)\n"
      "  --interval MS   milliseconds from one reading to the next (default 500, at least 100)\n";
const char kUsageAfterFormats[]
    = "  --simulated     read the simulated board; every reading says \"simulated\"\n"
      "  --help          this text\n"
      "\n"
      "  --serve [[ADDRESS:]PORT]  serve the readings over HTTP for Prometheus until Ctrl+C:\n"
      "                  /metrics, /readings.json and /; default 127.0.0.1:10410 (this\n"
      "                  machine only); 0.0.0.0 listens on every interface\n"
      "  --allow CIDR,...  serve only clients in these networks (e.g. 192.168.1.0/24)\n"
      "  --drill NAME[:SECONDS]  with --serve --simulated: the simulated board fails for a\n"
      "                  while (SECONDS if given) to try the alarms: fan-stop (the CPU fan\n"
      "                  stands still), cpu-hot (the CPU overheats), 12v-sag (the +12 V rail sags)\n"
      "  --install-service  run the same exporter as the Windows service VantoroSensors,\n"
      "                  started at boot with no one logged on (needs an administrator, and\n"
      "                  a folder only administrators can change, such as Program Files)\n"
      "  --uninstall-service  stop the service and remove it (needs an administrator)\n"
      "  --open-page [[ADDRESS:]PORT]  open the board's page of the exporter there in the\n"
      "                  default browser (0.0.0.0 opens 127.0.0.1), as the Start menu's page does\n"
      "\n"
      "Needs WinIo32.dll (or WinIo.dll) and its driver in the program's own folder.\n"
      "Other programs reading the same chip and SMBus are waited for (up to 2 s per bus); a\n"
      "reading they keep the bus from is reported on standard error and not printed.\n"
      "Exit codes: 0 done or stopped with Ctrl+C, 2 port access refused, 64 bad arguments,\n"
      "68 the address is not this machine's, 69 the port is taken, 70 the service could not\n"
      "be installed or removed, 71 the network could not be started, 72 no browser was started,\n"
      "74 the output could not be written (stopped at once), 75 a reading was not taken, 77 an\n"
      "administrator is needed, 78 others than the administrators can change the program's\n"
      "folder (the service).\n";

}  // namespace

bool IsHelpOption(const std::string& argument) { return argument == "--help" || argument == "-h" || argument == "/?"; }

std::string SensorsUsage()
{
    std::string usage = kUsageStart + FormatNames("|", "|") + kUsageBeforeFormats;
    for (size_t i = 0; i < kFormatCount; ++i)
        usage += (i == 0 ? "  --format F      " : "                  ")
            + (std::string(kFormats[i].name) + ":     ").substr(0, 6) + kFormats[i].usage + "\n";
    return usage + kUsageAfterFormats;
}

namespace {

// A whole decimal number within [low, high].
bool ParseNumber(const std::string& text, long long low, long long high, long long& value)
{
    if (text.empty() || text.size() > 12)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    value = std::strtoll(text.c_str(), nullptr, 10);
    return value >= low && value <= high;
}

bool ParseFormat(const std::string& text, OutputFormat& format)
{
    for (const auto& f : kFormats) {
        if (text == f.name) {
            format = f.format;
            return true;
        }
    }
    return false;
}

}  // namespace

bool ParseSensorsOptions(const std::vector<std::string>& args, SensorsOptions& options, std::string& problem)
{
    options = SensorsOptions();
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        const std::string::size_type equals = name.find('=');
        if (name.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            hasValue = true;
        }
        if (IsHelpOption(name)) {
            options.help = true;
            continue;
        }
        if (name == "--simulated" && !hasValue) {
            options.simulated = true;
            continue;
        }
        if (name != "--count" && name != "--interval" && name != "--format") {
            problem = "unknown argument: " + args[i];
            return false;
        }
        if (!hasValue) {
            if (i + 1 >= args.size()) {
                problem = name + " needs a value";
                return false;
            }
            value = args[++i];
        }
        long long number = 0;
        if (name == "--count") {
            if (!ParseNumber(value, 1, INT_MAX, number)) {
                problem = "--count takes a whole number of readings, at least 1: " + value;
                return false;
            }
            options.count = static_cast<int>(number);
        } else if (name == "--interval") {
            if (!ParseNumber(value, kMinIntervalMs, kMaxIntervalMs, number)) {
                problem = "--interval takes whole milliseconds from 100 to 86400000: " + value;
                return false;
            }
            options.intervalMs = static_cast<unsigned>(number);
        } else if (!ParseFormat(value, options.format)) {
            problem = "--format is " + FormatNames(", ", " or ") + ": " + value;
            return false;
        }
    }
    return true;
}
