// The sensors tool's command line: how many readings, how far apart, in which format,
// on which board; the usage text and the exit codes.
#pragma once
#include <string>
#include <vector>

enum class OutputFormat { Text, Csv, Json };

struct SensorsOptions {
    int count = 0;              // readings to take; 0: until Ctrl+C
    unsigned intervalMs = 500;  // from the start of one reading to the start of the next
    OutputFormat format = OutputFormat::Text;
    bool simulated = false;  // the simulated board instead of the driver library
    bool help = false;
};

constexpr unsigned kMinIntervalMs = 100;
constexpr unsigned kMaxIntervalMs = 86400000;  // one day

// Exit codes.
constexpr int kExitDone = 0;              // readings taken, or stopped with Ctrl+C
constexpr int kExitNoPortAccess = 2;      // the port-driver library refused access
constexpr int kExitBadArguments = 64;     // the command line was not understood
constexpr int kExitOutputFailed = 74;     // a write of the output failed (closed pipe, full disk): stopped there
constexpr int kExitReadingNotTaken = 75;  // a bus stayed held by another program: a reading was not taken
// The exporter (--serve) and its service.
constexpr int kExitAddressNotLocal = 68;   // the address to listen on is not one of this machine's
constexpr int kExitPortTaken = 69;         // another program listens on the port, or the system keeps it
constexpr int kExitServiceFailed = 70;     // the service control manager refused for another reason
constexpr int kExitNetworkFailed = 71;     // Winsock could not be started or a socket had
constexpr int kExitNotAdministrator = 77;  // installing or removing the service needs an administrator
constexpr int kExitFolderNotTrusted = 78;  // others than the administrators can change the service's program or folder
constexpr int kExitNoBrowser = 72;         // --open-page: the system started no browser for the board's page

std::string SensorsUsage();

// Whether an argument asks for the usage: --help, -h or /?.
bool IsHelpOption(const std::string& argument);

// Reads the arguments that follow the program name. On a bad one: false, and what was
// wrong with it in problem.
bool ParseSensorsOptions(const std::vector<std::string>& args, SensorsOptions& options, std::string& problem);
