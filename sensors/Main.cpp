// VantoroSensors: the board's readings on the console, for logs and scripts. Read-only.
// The entry point chooses the port bus: the WinIo-compatible driver library from this
// program's own folder, with the machine-wide bus locks it shares with the main dialog
// and other programs; or with --simulated the simulated board on the real clock, which
// is this process's own and needs no lock.
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "hw/DriverBus.h"
#include "sensors/ConsolePacing.h"
#include "sensors/FileOutput.h"
#include "sensors/SensorsOptions.h"
#include "sensors/SensorsRun.h"
#include "sim/SimBoard.h"

namespace {
// A folder name for a console line, in the program's code page; characters the code page
// lacks show as '?'.
std::string ForConsole(const std::wstring& text)
{
    const int size
        = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &out[0], size, nullptr, nullptr);
    return out;
}
}  // namespace

int main(int argc, char* argv[])
{
    FileOutput out(STD_OUTPUT_HANDLE);
    FileOutput err(STD_ERROR_HANDLE);
    SensorsOptions options;
    std::string problem;
    if (!ParseSensorsOptions(std::vector<std::string>(argv + 1, argv + argc), options, problem)) {
        err.Write("VantoroSensors: " + problem + "\n\n" + kSensorsUsage);
        return kExitBadArguments;
    }
    if (options.help)
        return out.Write(kSensorsUsage) ? kExitDone : kExitOutputFailed;

    DriverBus driver;  // WinIo32.dll, else WinIo.dll, from this program's folder only
    RealClock clock;
    SimBoard board(clock, GetTickCount());
    PortBus& bus = options.simulated ? static_cast<PortBus&>(board) : driver;
    std::unique_ptr<SharedBusLocks> locks;
    if (!options.simulated)
        locks.reset(new SharedBusLocks);

    ConsolePacing console;  // Ctrl+C or closing the console ends the run after the reading under way
    return RunSensors(options, bus, ForConsole(driver.Folder()), console, out, err, locks.get());
}
