// VantoroSensors: the board's readings on the console, for logs and scripts. Read-only.
// The entry point builds the one port bus the options choose: the WinIo-compatible
// driver library from this program's own folder, with the machine-wide bus locks it
// shares with the main dialog and other programs; or with --simulated the simulated board
// on the machine's tick clock, which is this process's own and needs no lock.
#include <windows.h>
#include <string>
#include <vector>
#include "hw/DriverBus.h"
#include "platform/CodePageText.h"
#include "platform/TickClock.h"
#include "sensors/ConsolePacing.h"
#include "sensors/FileOutput.h"
#include "sensors/SensorsOptions.h"
#include "sensors/SensorsRun.h"
#include "sim/SimBoard.h"

namespace {
// The run on the chosen bus, until its count, Ctrl+C or the console's closing; the exit
// code. libraryFolder names where the driver library was looked for.
int Run(const SensorsOptions& options, PortBus& bus, const std::string& libraryFolder, const SharedBusLocks* locks,
    FileOutput& out, FileOutput& err)
{
    ConsolePacing console;  // Ctrl+C or closing the console ends the run after the reading under way
    return RunSensors(options, bus, libraryFolder, console, out, err, locks);
}
}  // namespace

int main(int argc, char* argv[])
{
    FileOutput out(STD_OUTPUT_HANDLE);
    FileOutput err(STD_ERROR_HANDLE);
    SensorsOptions options;
    std::string problem;
    if (!ParseSensorsOptions(std::vector<std::string>(argv + 1, argv + argc), options, problem)) {
        err.Write("VantoroSensors: " + problem + "\n\n" + SensorsUsage());
        return kExitBadArguments;
    }
    if (options.help)
        return out.Write(SensorsUsage()) ? kExitDone : kExitOutputFailed;

    if (options.simulated) {
        TickClock clock;
        SimBoard board(clock, GetTickCount());
        return Run(options, board, std::string(), nullptr, out, err);
    }
    DriverBus driver;  // WinIo32.dll, else WinIo.dll, from this program's folder only
    const SharedBusLocks locks;
    // The folder for a console line, in the program's code page ('?' for what it lacks).
    return Run(options, driver, ToCodePage(driver.Folder()), &locks, out, err);
}
