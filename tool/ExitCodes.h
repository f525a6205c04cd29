// VantoroSensors' exit codes, and what each one means: one row each in kExitCodes, which
// the usage's list and the service's failure line are both written from.
#pragma once
#include <cstddef>
#include <string>

constexpr int kExitDone = 0;               // readings taken, or stopped with Ctrl+C
constexpr int kExitNoPortAccess = 2;       // the port-driver library refused access
constexpr int kExitBadArguments = 64;      // the command line was not understood
constexpr int kExitAddressNotLocal = 68;   // the address to listen on is not one of this machine's
constexpr int kExitPortTaken = 69;         // another program listens on the port, or the system keeps it
constexpr int kExitServiceFailed = 70;     // the service control manager refused for another reason
constexpr int kExitNetworkFailed = 71;     // Winsock could not be started or a socket had
constexpr int kExitNoBrowser = 72;         // --open-page: the system started no browser for the board's page
constexpr int kExitOutputFailed = 74;      // a write of the output failed (closed pipe, full disk): stopped there
constexpr int kExitReadingNotTaken = 75;   // a bus stayed held by another program: a reading was not taken
constexpr int kExitNotAdministrator = 77;  // installing or removing the service needs an administrator
constexpr int kExitFolderNotTrusted = 78;  // others than the administrators can change the service's program or folder

struct ExitCodeRow {
    int code;
    const char* usage;    // the usage's few words for it
    const char* meaning;  // the service's failure line for it; nullptr: the event log says why
};

// Lowest first, as the usage lists them.
inline constexpr ExitCodeRow kExitCodes[] = {
    {kExitDone, "done or stopped with Ctrl+C", nullptr},
    {kExitNoPortAccess, "port access refused",
        "port access refused: the port-driver library in the program's folder is missing or refused access"},
    {kExitBadArguments, "bad arguments", "its command line was not understood"},
    {kExitAddressNotLocal, "the address is not this machine's",
        "the address to listen on is not one of this machine's"},
    {kExitPortTaken, "the port is taken", "another program listens on the port, or the system keeps it"},
    {kExitServiceFailed, "the service could not be installed or removed", nullptr},
    {kExitNetworkFailed, "the network could not be started", "the network could not be started"},
    {kExitNoBrowser, "no browser was started", nullptr},
    {kExitOutputFailed, "the output could not be written (stopped at once)", nullptr},
    {kExitReadingNotTaken, "a reading was not taken", nullptr},
    {kExitNotAdministrator, "an administrator is needed", nullptr},
    {kExitFolderNotTrusted, "others than the administrators can change the program's folder (the service)",
        "others than the administrators can change the program's folder"},
};

// "Exit codes: 0 done or stopped with Ctrl+C, 2 port access refused, ...", in lines of at
// most width characters.
std::string ExitCodesUsage(std::size_t width);

// What a service that stopped with this exit code met, for the line that reports it.
std::string ExitCodeMeaning(int exitCode);
