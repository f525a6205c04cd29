#include "service/WindowsServiceSystem.h"
#include <vector>
#include "platform/ProgramPath.h"

namespace {

// What the service is opened for: everything installing, removing and restoring it does.
constexpr DWORD kServiceRights
    = SERVICE_CHANGE_CONFIG | SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS | SERVICE_START | SERVICE_STOP | DELETE;
// Event types the source reports: error, warning and information.
constexpr DWORD kEventTypes = EVENTLOG_ERROR_TYPE | EVENTLOG_WARNING_TYPE | EVENTLOG_INFORMATION_TYPE;

// Windows Vista's information level SERVICE_CONFIG_FAILURE_ACTIONS_FLAG and its structure,
// which the Windows XP headers this program builds with leave out.
constexpr DWORD kConfigFailureActionsFlag = 4;
struct FailureActionsFlag {
    BOOL onNonCrashFailures;  // a stop with an exit code counts as a failure
};

DWORD Outcome(BOOL succeeded) { return succeeded ? NO_ERROR : GetLastError(); }

DWORD Describe(SC_HANDLE service, const std::wstring& description)
{
    if (description.empty())  // a definition restored from its record: the description stays as it is
        return NO_ERROR;
    std::wstring text = description;  // the structure takes a writable string
    SERVICE_DESCRIPTIONW info {&text[0]};
    return Outcome(ChangeServiceConfig2W(service, SERVICE_CONFIG_DESCRIPTION, &info));
}

}  // namespace

WindowsServiceSystem::~WindowsServiceSystem()
{
    CloseService();
    if (m_manager != nullptr)
        CloseServiceHandle(m_manager);
}

void WindowsServiceSystem::CloseService()
{
    if (m_service != nullptr)
        CloseServiceHandle(m_service);
    m_service = nullptr;
}

std::wstring WindowsServiceSystem::EventSourceKey(const std::wstring& name)
{
    return L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\" + name;
}

DWORD WindowsServiceSystem::Connect(bool toCreate)
{
    const DWORD rights = SC_MANAGER_CONNECT | (toCreate ? SC_MANAGER_CREATE_SERVICE : 0);
    m_manager = OpenSCManagerW(nullptr, nullptr, rights);
    return m_manager != nullptr ? NO_ERROR : GetLastError();
}

DWORD WindowsServiceSystem::Create(const ServiceDefinition& service)
{
    CloseService();
    m_service = CreateServiceW(m_manager, service.name.c_str(), service.displayName.c_str(), kServiceRights,
        SERVICE_WIN32_OWN_PROCESS, service.startType, SERVICE_ERROR_NORMAL, service.commandLine.c_str(), nullptr,
        nullptr, nullptr, nullptr /* LocalSystem */, nullptr);
    if (m_service == nullptr)
        return GetLastError();
    return Describe(m_service, service.description);
}

DWORD WindowsServiceSystem::Open(const std::wstring& name)
{
    CloseService();
    m_service = OpenServiceW(m_manager, name.c_str(), kServiceRights);
    return m_service != nullptr ? NO_ERROR : GetLastError();
}

DWORD WindowsServiceSystem::Configure(const ServiceDefinition& service)
{
    const DWORD error
        = Outcome(ChangeServiceConfigW(m_service, SERVICE_WIN32_OWN_PROCESS, service.startType, SERVICE_ERROR_NORMAL,
            service.commandLine.c_str(), nullptr, nullptr, nullptr, L"LocalSystem", L"", service.displayName.c_str()));
    return error != NO_ERROR ? error : Describe(m_service, service.description);
}

SERVICE_FAILURE_ACTIONSW WindowsServiceSystem::FailureActions(const RecoveryPlan& plan, std::vector<SC_ACTION>& actions)
{
    actions.assign(plan.restarts, SC_ACTION {SC_ACTION_RESTART, plan.delayMs});
    SERVICE_FAILURE_ACTIONSW failure {};
    failure.dwResetPeriod = plan.resetSeconds;
    failure.lpRebootMsg = nullptr;  // unchanged: nothing to say, and no reboot
    failure.lpCommand = nullptr;    // unchanged: no program is run
    failure.cActions = static_cast<DWORD>(actions.size());
    failure.lpsaActions = actions.empty() ? nullptr : actions.data();
    return failure;
}

DWORD WindowsServiceSystem::SetRecovery(const RecoveryPlan& plan)
{
    std::vector<SC_ACTION> actions;
    SERVICE_FAILURE_ACTIONSW failure = FailureActions(plan, actions);
    const DWORD error = Outcome(ChangeServiceConfig2W(m_service, SERVICE_CONFIG_FAILURE_ACTIONS, &failure));
    if (error != NO_ERROR)
        return error;
    // From Windows Vista on, a start that ends with an exit code counts as a failure too
    // (an address that DHCP gives late, for one); Windows XP knows only a process that
    // ends without reporting STOPPED, and refuses the setting.
    FailureActionsFlag flag {TRUE};
    const DWORD flagError = Outcome(ChangeServiceConfig2W(m_service, kConfigFailureActionsFlag, &flag));
    return flagError == ERROR_INVALID_LEVEL || flagError == ERROR_INVALID_PARAMETER ? NO_ERROR : flagError;
}

DWORD WindowsServiceSystem::Query(ServiceState& state)
{
    SERVICE_STATUS_PROCESS status {};
    DWORD needed = 0;
    if (!QueryServiceStatusEx(
            m_service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof status, &needed))
        return GetLastError();
    state.state = status.dwCurrentState;
    state.win32ExitCode = status.dwWin32ExitCode;
    state.specificExitCode = status.dwServiceSpecificExitCode;
    state.processId = status.dwProcessId;
    return NO_ERROR;
}

DWORD WindowsServiceSystem::QueryConfig(ServiceDefinition& service)
{
    DWORD needed = 0;
    QueryServiceConfigW(m_service, nullptr, 0, &needed);  // asks only how much room the answer takes
    std::vector<BYTE> buffer(needed);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    if (buffer.empty() || !QueryServiceConfigW(m_service, config, needed, &needed))
        return GetLastError();
    service.commandLine = config->lpBinaryPathName != nullptr ? config->lpBinaryPathName : L"";
    service.displayName = config->lpDisplayName != nullptr ? config->lpDisplayName : L"";
    service.startType = config->dwStartType;
    return NO_ERROR;
}

DWORD WindowsServiceSystem::Start() { return Outcome(StartServiceW(m_service, 0, nullptr)); }

DWORD WindowsServiceSystem::Stop()
{
    SERVICE_STATUS status {};
    return Outcome(ControlService(m_service, SERVICE_CONTROL_STOP, &status));
}

DWORD WindowsServiceSystem::Delete() { return Outcome(DeleteService(m_service)); }

DWORD WindowsServiceSystem::RegisterEventSource(const std::wstring& name, const std::wstring& messageFile)
{
    HKEY key = nullptr;
    DWORD error = RegCreateKeyExW(
        HKEY_LOCAL_MACHINE, EventSourceKey(name).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (error != ERROR_SUCCESS)
        return error;
    const DWORD bytes = static_cast<DWORD>((messageFile.size() + 1) * sizeof(wchar_t));
    error = RegSetValueExW(
        key, L"EventMessageFile", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(messageFile.c_str()), bytes);
    if (error == ERROR_SUCCESS)
        error = RegSetValueExW(
            key, L"TypesSupported", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&kEventTypes), sizeof kEventTypes);
    RegCloseKey(key);
    return error;
}

DWORD WindowsServiceSystem::QueryEventSource(const std::wstring& name, std::wstring& messageFile)
{
    HKEY key = nullptr;
    DWORD error = RegOpenKeyExW(HKEY_LOCAL_MACHINE, EventSourceKey(name).c_str(), 0, KEY_QUERY_VALUE, &key);
    if (error != ERROR_SUCCESS)
        return error;
    std::vector<wchar_t> text(kLongestPath + 1, L'\0');  // one more for the ending the value may lack
    DWORD type = 0, bytes = kLongestPath * sizeof(wchar_t);
    error = RegQueryValueExW(key, L"EventMessageFile", nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &bytes);
    RegCloseKey(key);
    if (error == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ)
        error = ERROR_FILE_NOT_FOUND;
    if (error == ERROR_SUCCESS)
        messageFile = text.data();
    return error;
}

DWORD WindowsServiceSystem::RemoveEventSource(const std::wstring& name)
{
    const DWORD error = RegDeleteKeyW(HKEY_LOCAL_MACHINE, EventSourceKey(name).c_str());
    return error == ERROR_FILE_NOT_FOUND ? NO_ERROR : error;
}

DWORD WindowsServiceSystem::WaitForProcessEnd(DWORD processId, DWORD ms)
{
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (process == nullptr)  // no such process: it ended and is gone (the installer may always wait on one)
        return NO_ERROR;
    const DWORD waited = WaitForSingleObject(process, ms);
    CloseHandle(process);
    return waited == WAIT_OBJECT_0 ? NO_ERROR : WAIT_TIMEOUT;
}

void WindowsServiceSystem::Pause(DWORD ms) { Sleep(ms); }
