// What registering and removing the exporter's service asks of Windows: the service
// control manager, the event log's registration of a source, and a process's end. Each
// step gives the system's error code, so that the steps' logic (service/ServiceSetup.h)
// meets refusals, a service that is already there or marked for deletion, and a start
// that ends stopped, in tests as on Windows. WindowsServiceSystem is the real one.
#pragma once
#include <windows.h>
#include <string>

// What the service control manager does when the service fails, a start that ends with an
// exit code included: restart it after delayMs, at most restarts times; the count of
// failures starts again after resetSeconds without one.
struct RecoveryPlan {
    DWORD delayMs = 0;
    DWORD restarts = 0;
    DWORD resetSeconds = 0;
};

// The service as it is registered: its key name, what the Services window shows, and the
// command line the service control manager starts it with. Started automatically, as
// LocalSystem, in a process of its own.
struct ServiceDefinition {
    std::wstring name;
    std::wstring displayName;
    std::wstring description;
    std::wstring commandLine;              // "C:\...\VantoroSensors.exe" --service --serve ...
    std::wstring programPath;              // the program itself: the event source's message file
    DWORD startType = SERVICE_AUTO_START;  // SERVICE_AUTO_START, SERVICE_DEMAND_START or SERVICE_DISABLED
    RecoveryPlan recovery;
};

// A service's state as the service control manager reports it.
struct ServiceState {
    DWORD state = SERVICE_STOPPED;  // SERVICE_STOPPED, SERVICE_START_PENDING, SERVICE_RUNNING, ...
    DWORD win32ExitCode = NO_ERROR;
    DWORD specificExitCode = 0;  // with win32ExitCode ERROR_SERVICE_SPECIFIC_ERROR: the program's own exit code
    DWORD processId = 0;         // while it runs
};

class ServiceSystem {
public:
    virtual ~ServiceSystem() = default;

    // The service control manager: to create services too, or only to open them.
    virtual DWORD Connect(bool toCreate) = 0;
    // Registers the service with its description and keeps it open; ERROR_SERVICE_EXISTS
    // when one of that name is there, ERROR_SERVICE_MARKED_FOR_DELETE when the one there
    // awaits its removal.
    virtual DWORD Create(const ServiceDefinition& service) = 0;
    // Opens the service of that name to configure, start, stop, query and delete it;
    // ERROR_SERVICE_DOES_NOT_EXIST when there is none.
    virtual DWORD Open(const std::wstring& name) = 0;
    // Gives the open service this definition's command line, names, start and account (its
    // description only when the definition has one).
    virtual DWORD Configure(const ServiceDefinition& service) = 0;
    // Gives the open service its recovery actions.
    virtual DWORD SetRecovery(const RecoveryPlan& plan) = 0;
    virtual DWORD Query(ServiceState& state) = 0;
    // The open service's command line, display name and start type, as registered.
    virtual DWORD QueryConfig(ServiceDefinition& service) = 0;
    virtual DWORD Start() = 0;
    // Asks the open service to stop (and returns at once).
    virtual DWORD Stop() = 0;
    virtual DWORD Delete() = 0;

    // The event source of that name in the Application log, its messages in messageFile.
    virtual DWORD RegisterEventSource(const std::wstring& name, const std::wstring& messageFile) = 0;
    // Its message file; ERROR_FILE_NOT_FOUND when there is no such source.
    virtual DWORD QueryEventSource(const std::wstring& name, std::wstring& messageFile) = 0;
    // Removes it; NO_ERROR when there is none.
    virtual DWORD RemoveEventSource(const std::wstring& name) = 0;

    // Waits up to ms for the process to end: NO_ERROR once it has (or when there is no
    // such process), WAIT_TIMEOUT while it runs on.
    virtual DWORD WaitForProcessEnd(DWORD processId, DWORD ms) = 0;
    // Lets ms pass between two looks at the service's state.
    virtual void Pause(DWORD ms) = 0;
};
