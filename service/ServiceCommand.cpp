/*
 * Turns the serving options into a registered service, or removes that service, and returns the
 * tool's exit code. Installing goes in a fixed order: find the program's own path, check its
 * folder, then hand the definition to InstallService, so a refusal at either check leaves the
 * service system untouched.
 */
#include "service/ServiceCommand.h"
#include "platform/ProgramPath.h"
#include "service/FolderSecurity.h"
#include "service/ServiceNames.h"
#include "service/ServiceSetup.h"
#include "service/WindowsServiceSystem.h"
#include "tool/ExitCodes.h"
#include "tool/ToolLine.h"

ServiceDefinition ExporterServiceDefinition(const std::wstring& programPath, const ServeOptions& options)
{
    const std::string arguments = ServeArguments(options);  // ASCII: addresses, numbers, options
    ServiceDefinition service;
    service.name = kServiceName;
    service.displayName = kServiceDisplayName;
    service.description = kServiceDescription;
    // The quotes keep a path with spaces, such as C:\Program Files\x.exe, one argument when
    // Windows splits the command line. Widening character by character is right only while the
    // arguments are ASCII.
    service.commandLine = L"\"" + programPath + L"\" --service " + std::wstring(arguments.begin(), arguments.end());
    service.programPath = programPath;
    service.recovery = {kRestartDelayMs, kRestartsPerDay, kRestartCountResetSeconds};
    return service;
}

int InstallExporterService(const ServeOptions& options, OutputSink& out, OutputSink& err)
{
    std::wstring program(kLongestPath, L'\0');
    // Cuts the buffer to the returned length; a length of 0 leaves it empty, which the next check
    // takes as failure.
    program.resize(RunningProgramPath(program.data(), kLongestPath));
    if (program.empty()) {
        err.Write(ToolLine("could not install the service: the program's own path is unknown"));
        return kExitServiceFailed;
    }
    // The service runs as the system account: only the system and administrators may be
    // able to change what it runs.
    const FolderCheck folder = CheckProgramFolder(program);
    if (!folder.Trusted()) {
        err.Write(ToolLine("the service was not installed: " + FolderFindingText(folder)
            + ", and the service would run what is there as the system account; install it with the Vantoro "
              "installer, or copy the programs into a folder under Program Files and install from there"));
        return kExitFolderNotTrusted;
    }
    const ServerSettings& settings = options.settings;
    const std::string served = "http://" + exporter::Ipv4Text(settings.listen.address) + ":"
        + std::to_string(settings.listen.port) + "/metrics";
    WindowsServiceSystem system;
    return InstallService(system, ExporterServiceDefinition(program, options), served, out, err);
}

int UninstallExporterService(OutputSink& out, OutputSink& err)
{
    WindowsServiceSystem system;
    return UninstallService(system, kServiceName, out, err);
}
