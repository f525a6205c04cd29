// VantoroSensors: the board's readings on the console, for logs and scripts, or served
// over HTTP for Prometheus, from the console or as a Windows service. Read-only. The
// entry point reads the command line and runs on the one port bus the options choose
// (tool/ChosenBus.h).
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "sensors/ConsolePacing.h"
#include "sensors/SensorsOptions.h"
#include "sensors/SensorsRun.h"
#include "server/OpenPage.h"
#include "server/ServeOptions.h"
#include "server/ServeRun.h"
#include "service/InstallerCommand.h"
#include "service/ServiceCommand.h"
#include "service/ServiceMain.h"
#include "tool/ChosenBus.h"
#include "tool/CommandLine.h"
#include "tool/ConsoleStop.h"
#include "tool/FileOutput.h"
#include "tool/ToolLine.h"

namespace {

// The exporter on the console: Ctrl+C, Ctrl+Break or the console's closing stop it, with
// its connections closed and the reading under way finished.
class ConsoleServeHost : public ServeHost {
public:
    ConsoleServeHost(OutputSink& out, OutputSink& err, bool simulated, const SimDrill& drill) :
        m_out(out), m_err(err), m_simulated(simulated), m_drill(drill)
    {
    }
    void Listening(ExporterServer& server, const std::string& address) override
    {
        m_console = std::make_unique<ConsoleStop>([&server] { server.RequestStop(); });
        m_out.Write(ToolLine("serving the " + std::string(m_simulated ? "simulated board's" : "board's")
            + " readings at http://" + address + "/metrics (Ctrl+C stops)"));
        if (m_drill.fault != DrillFault::None)
            m_out.Write(ToolLine("drill " + DrillText(m_drill)));
    }
    void Stopped() override { m_console.reset(); }  // the run is over: a closing console may go on
    void Warning(const std::string& line) override { m_err.Write(line); }

private:
    OutputSink& m_out;
    OutputSink& m_err;
    bool m_simulated;
    SimDrill m_drill;
    std::unique_ptr<ConsoleStop> m_console;
};

int ServeMain(const std::vector<std::string>& args, FileOutput& out, FileOutput& err)
{
    for (const std::string& arg : args) {
        if (IsHelpOption(arg))
            return out.Write(ToolUsage()) ? kExitDone : kExitOutputFailed;
    }
    ServeOptions options;
    std::string problem;
    if (!ParseServeOptions(args, options, problem)) {
        err.Write(ToolLine(problem) + "\n" + ToolUsage());
        return kExitBadArguments;
    }
    switch (options.mode) {
    case ServeMode::InstallService:
        return InstallExporterService(options, out, err);
    case ServeMode::UninstallService:
        return UninstallExporterService(out, err);
    case ServeMode::RunService:
        return RunExporterService(options, err);
    default:
        break;
    }
    return RunOnChosenBus(
        options.simulated,
        [&](PortBus& bus, const std::string& folder, const SharedBusLocks* locks) {
            ConsoleServeHost host(out, err, options.simulated, options.drill);
            return Serve(options.settings, bus, folder, locks, err, host);
        },
        options.drill);
}

}  // namespace

int main(int argc, char* argv[])
{
    FileOutput out(STD_OUTPUT_HANDLE);
    FileOutput err(STD_ERROR_HANDLE);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (IsInstallerCommand(args))  // the installer's own forms, checked against the raw command line
        return RunInstallerCommand(args, GetCommandLineW(), out, err);
    if (AsksToOpenPage(args))
        return OpenPage(args, err);
    if (AsksToServe(args))
        return ServeMain(args, out, err);

    SensorsOptions options;
    std::string problem;
    if (!ParseSensorsOptions(args, options, problem)) {
        err.Write(ToolLine(problem) + "\n" + ToolUsage());
        return kExitBadArguments;
    }
    if (options.help)
        return out.Write(ToolUsage()) ? kExitDone : kExitOutputFailed;
    return RunOnChosenBus(options.simulated, [&](PortBus& bus, const std::string& folder, const SharedBusLocks* locks) {
        ConsolePacing console;  // Ctrl+C or closing the console ends the run after the reading under way
        return RunSensors(options, bus, folder, console, out, err, locks);
    });
}
