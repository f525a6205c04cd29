#include "service/ServiceMain.h"
#include <windows.h>
#include <string>
#include "ServiceEvents.h"  // the message table's numbers, made by windmc from ServiceEvents.mc
#include "platform/CodePageText.h"
#include "platform/ProgramPath.h"
#include "server/ServeRun.h"
#include "service/FolderSecurity.h"
#include "service/ServiceLifecycle.h"
#include "service/ServiceNames.h"
#include "tool/ChosenBus.h"
#include "tool/ExitCodes.h"
#include "tool/ToolLine.h"

namespace {

// The lines a run writes (a failed start's one), kept for the event log: a service has
// no console.
class KeptLines : public OutputSink {
public:
    bool Write(const std::string& text) override
    {
        m_text += text;
        return true;
    }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

class ManagerStatus : public ServiceStatusSink {
public:
    void Attach(SERVICE_STATUS_HANDLE handle) { m_handle = handle; }
    void Report(const SERVICE_STATUS& status) override
    {
        SERVICE_STATUS copy = status;
        SetServiceStatus(m_handle, &copy);
    }

private:
    SERVICE_STATUS_HANDLE m_handle = nullptr;
};

// One event from the installed source with a line of the run, without the program's name
// (the source names it) and the line's end.
void ReportLine(WORD type, DWORD message, const std::string& lines)
{
    const std::string line = ToolLineWords(lines);
    const std::wstring text = FromCodePage(line.empty() ? "no reason was given" : line);
    HANDLE source = RegisterEventSourceW(nullptr, kServiceName);
    if (source == nullptr)
        return;
    const wchar_t* strings[] = {text.c_str()};
    ReportEventW(source, type, 0, message, nullptr, 1, 0, strings, nullptr);
    DeregisterEventSource(source);
}

// The run, as the service sees it: the lifecycle hears when the server listens and when
// it has stopped; a warning at the start goes to the event log.
class ServiceServeHost : public ServeHost {
public:
    explicit ServiceServeHost(ServiceLifecycle& lifecycle) : m_lifecycle(lifecycle) { }
    void Listening(ExporterServer& server, const std::string&) override
    {
        m_lifecycle.Running([&server] { server.RequestStop(); });
    }
    void Stopped() override { m_lifecycle.Stopping(); }
    void Warning(const std::string& line) override
    {
        const std::string warning = "warning: ";
        std::string words = ToolLineWords(line);
        if (words.compare(0, warning.size(), warning) == 0)
            words.erase(0, warning.size());
        ReportLine(EVENTLOG_WARNING_TYPE, MSG_SERVES_EVERY_CLIENT, words);
    }

private:
    ServiceLifecycle& m_lifecycle;
};

// The process's one service. It lives on the stack of RunExporterService, whose call to
// the dispatcher returns only after the service has stopped, so the control handler,
// which runs inside that call, never outlives it.
struct ServiceProcess {
    explicit ServiceProcess(const ServeOptions& serve) : options(serve), lifecycle(status) { }
    const ServeOptions& options;
    ManagerStatus status;
    ServiceLifecycle lifecycle;
    int exitCode = kExitServiceFailed;  // until the run gives its own
};
ServiceProcess* g_process = nullptr;

// The run, with everything it made let go before it returns: the port bus (the driver
// library, the bank select as every reading leaves it), the server, the kept lines.
int ServeAsService(ServiceProcess& process)
{
    // The folder may have been given to others since the installation: then nothing of
    // it is run as the system account, the port-driver library least of all.
    std::wstring program(kLongestPath, L'\0');
    program.resize(RunningProgramPath(&program[0], kLongestPath));
    const FolderCheck folder = CheckProgramFolder(program);
    if (!folder.Trusted()) {
        ReportLine(EVENTLOG_ERROR_TYPE, MSG_START_FAILED,
            "the port-driver library was not loaded, nor anything else run as the system account: "
                + FolderFindingText(folder) + "; install the programs into a folder under Program Files");
        return kExitFolderNotTrusted;
    }
    KeptLines lines;
    const ServeOptions& options = process.options;
    const int exitCode
        = RunOnChosenBus(options.simulated, [&](PortBus& bus, const std::string& folder, const SharedBusLocks* locks) {
              ServiceServeHost host(process.lifecycle);
              return Serve(options.settings, bus, folder, locks, lines, host);
          });
    if (exitCode != kExitDone)
        ReportLine(EVENTLOG_ERROR_TYPE, MSG_START_FAILED, lines.Text());  // why the start failed
    return exitCode;
}

DWORD WINAPI ControlHandler(DWORD control, DWORD, void*, void* context)
{
    return static_cast<ServiceLifecycle*>(context)->HandleControl(control);
}

void WINAPI ServiceEntry(DWORD, LPWSTR*)
{
    ServiceProcess& process = *g_process;
    const SERVICE_STATUS_HANDLE handle
        = RegisterServiceCtrlHandlerExW(kServiceName, ControlHandler, &process.lifecycle);
    if (handle == nullptr)
        return;  // the manager has no channel to it: nothing to report to
    process.status.Attach(handle);
    process.lifecycle.Starting();
    const int exitCode = ServeAsService(process);
    process.exitCode = exitCode;
    // The last thing this thread does with the process: once the manager has STOPPED, the
    // dispatcher returns on the main thread and the process ends.
    process.lifecycle.Finished(exitCode);
}

}  // namespace

int RunExporterService(const ServeOptions& options, OutputSink& err)
{
    ServiceProcess process(options);
    g_process = &process;
    std::wstring name = kServiceName;
    SERVICE_TABLE_ENTRYW table[] = {{&name[0], ServiceEntry}, {nullptr, nullptr}};
    if (StartServiceCtrlDispatcherW(table))
        return process.exitCode;
    const DWORD error = GetLastError();
    if (error == ERROR_FAILED_SERVICE_CONTROLLER_CONNECT) {
        err.Write(ToolLine("--service is for the service control manager, which starts the installed service "
                           "with it; serve from this console with --serve, or install the service with "
                           "--install-service"));
        return kExitBadArguments;
    }
    err.Write(ToolLine(
        "the service control manager refused the service's start (Windows error " + std::to_string(error) + ")"));
    return kExitServiceFailed;
}
