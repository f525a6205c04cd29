// The sensors tool's readings on the console: how many, how far apart, in which format,
// on which board. The options themselves are rows of tool/CommandLine.h.
#pragma once
#include <string>
#include <vector>
#include "tool/CommandLine.h"
#include "tool/ExitCodes.h"

struct SensorsOptions {
    int count = 0;                             // readings to take; 0: until Ctrl+C
    unsigned intervalMs = kDefaultIntervalMs;  // from the start of one reading to the start of the next
    OutputFormat format = OutputFormat::Text;
    bool simulated = false;  // the simulated board instead of the driver library
    bool help = false;
};

// Reads the arguments that follow the program name. On a bad one: false, and what was
// wrong with it in problem.
bool ParseSensorsOptions(const std::vector<std::string>& args, SensorsOptions& options, std::string& problem);
