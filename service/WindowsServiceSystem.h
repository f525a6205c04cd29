// The ServiceSystem of a real Windows: the service control manager's functions, the
// Application log's registry key of an event source, and a wait on a process handle.
// Only functions that Windows XP SP3's advapi32 and kernel32 export.
#pragma once
#include <vector>
#include "service/ServiceSystem.h"

class WindowsServiceSystem : public ServiceSystem {
public:
    WindowsServiceSystem() = default;
    ~WindowsServiceSystem() override;
    WindowsServiceSystem(const WindowsServiceSystem&) = delete;
    WindowsServiceSystem& operator=(const WindowsServiceSystem&) = delete;

    DWORD Connect(bool toCreate) override;
    DWORD Create(const ServiceDefinition& service) override;
    DWORD Open(const std::wstring& name) override;
    DWORD Configure(const ServiceDefinition& service) override;
    DWORD SetRecovery(const RecoveryPlan& plan) override;
    DWORD Query(ServiceState& state) override;
    DWORD QueryConfig(ServiceDefinition& service) override;
    DWORD Start() override;
    DWORD Stop() override;
    DWORD Delete() override;
    DWORD RegisterEventSource(const std::wstring& name, const std::wstring& messageFile) override;
    DWORD QueryEventSource(const std::wstring& name, std::wstring& messageFile) override;
    DWORD RemoveEventSource(const std::wstring& name) override;
    DWORD WaitForProcessEnd(DWORD processId, DWORD ms) override;
    void Pause(DWORD ms) override;

    // The registry key of an event source in the Application log, under HKLM.
    static std::wstring EventSourceKey(const std::wstring& name);
    // The failure actions that carry out a recovery plan, in actions' storage.
    static SERVICE_FAILURE_ACTIONSW FailureActions(const RecoveryPlan& plan, std::vector<SC_ACTION>& actions);

private:
    void CloseService();

    SC_HANDLE m_manager = nullptr;
    SC_HANDLE m_service = nullptr;
};
