/*
 * Turns the argument list into SensorsOptions in two passes: ReadArguments matches the words to
 * option rows, then the loop checks each option's mode and converts its value. The first failure
 * ends the parse with problem set, and options may then hold the values accepted before it, so
 * callers use options only after true.
 */
#include "sensors/SensorsOptions.h"
#include <climits>
#include <cstdlib>

namespace {

// A whole decimal number within [low, high].
bool ParseNumber(const std::string& text, long long low, long long high, long long& value)
{
    // Twelve digits fit easily in a long long, so strtoll cannot overflow. Leading zeros count
    // towards the length.
    if (text.empty() || text.size() > 12)
        return false;
    // Digits only: a sign, a space or a decimal point is refused, where strtoll alone would skip
    // or stop at it.
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    value = std::strtoll(text.c_str(), nullptr, 10);
    return value >= low && value <= high;
}

bool ParseFormat(const std::string& text, OutputFormat& format)
{
    for (const FormatRow& row : kFormats) {
        if (text == row.name) {
            format = row.format;
            return true;
        }
    }
    return false;
}

}  // namespace

bool ParseSensorsOptions(const std::vector<std::string>& args, SensorsOptions& options, std::string& problem)
{
    // Starts from the defaults, so nothing from an earlier parse survives.
    options = SensorsOptions();
    std::vector<Argument> arguments;
    if (!ReadArguments(args, arguments, problem))
        return false;
    for (const Argument& argument : arguments) {
        long long number = 0;
        if (argument.option->mode != ToolMode::Readings && argument.option->mode != ToolMode::Any) {
            problem = "unknown argument: " + argument.word;
            return false;
        }
        switch (argument.option->id) {
        case Option::Help:
            options.help = true;
            break;
        case Option::Simulated:
            options.simulated = true;
            break;
        case Option::Count:
            // An explicit 0 is refused although the field uses 0 for an endless run: that is had
            // by leaving --count out. The INT_MAX bound keeps the cast below lossless.
            if (!ParseNumber(argument.value, 1, INT_MAX, number)) {
                problem = "--count takes a whole number of readings, at least 1: " + argument.value;
                return false;
            }
            options.count = static_cast<int>(number);
            break;
        case Option::Interval:
            if (!ParseNumber(argument.value, kMinIntervalMs, kMaxIntervalMs, number)) {
                problem = "--interval takes whole milliseconds from " + std::to_string(kMinIntervalMs) + " to "
                    + std::to_string(kMaxIntervalMs) + ": " + argument.value;
                return false;
            }
            options.intervalMs = static_cast<unsigned>(number);
            break;
        case Option::Format:
            if (!ParseFormat(argument.value, options.format)) {
                problem = "--format is " + FormatNames(", ", " or ") + ": " + argument.value;
                return false;
            }
            break;
        default:  // an option of the readings that this reading does not know
            problem = "unknown argument: " + argument.word;
            return false;
        }
    }
    return true;
}
