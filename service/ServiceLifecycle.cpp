#include "service/ServiceLifecycle.h"

namespace {

// Holds the lock for one block.
class Locked {
public:
    explicit Locked(CRITICAL_SECTION& lock) : m_lock(lock) { EnterCriticalSection(&m_lock); }
    ~Locked() { LeaveCriticalSection(&m_lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    CRITICAL_SECTION& m_lock;
};

bool Pending(DWORD state)
{
    return state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING || state == SERVICE_CONTINUE_PENDING
        || state == SERVICE_PAUSE_PENDING;
}

}  // namespace

ServiceLifecycle::ServiceLifecycle(ServiceStatusSink& sink) : m_sink(sink)
{
    InitializeCriticalSection(&m_lock);
    m_status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    m_status.dwCurrentState = SERVICE_STOPPED;
}

ServiceLifecycle::~ServiceLifecycle() { DeleteCriticalSection(&m_lock); }

SERVICE_STATUS ServiceLifecycle::Next(DWORD state, DWORD waitHintMs)
{
    // A pending state counts its reports up, so the manager sees progress; others count 0.
    m_status.dwCheckPoint = Pending(state) ? (m_status.dwCurrentState == state ? m_status.dwCheckPoint + 1 : 1) : 0;
    m_status.dwCurrentState = state;
    m_status.dwWaitHint = waitHintMs;
    m_status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
    return m_status;
}

void ServiceLifecycle::Report(DWORD state, DWORD waitHintMs) { m_sink.Report(Next(state, waitHintMs)); }

void ServiceLifecycle::Starting()
{
    const Locked locked(m_lock);
    Report(SERVICE_START_PENDING, kStartWaitHintMs);
}

void ServiceLifecycle::Running(std::function<void()> stop)
{
    const Locked locked(m_lock);
    m_stop = std::move(stop);
    if (m_stopAsked) {
        Report(SERVICE_STOP_PENDING, kStopWaitHintMs);
        m_stop();
        return;
    }
    Report(SERVICE_RUNNING, 0);
}

void ServiceLifecycle::Stopping()
{
    const Locked locked(m_lock);
    m_stop = nullptr;
    Report(SERVICE_STOP_PENDING, kStopWaitHintMs);
}

void ServiceLifecycle::Finished(int exitCode)
{
    SERVICE_STATUS last;
    {
        const Locked locked(m_lock);
        m_stop = nullptr;
        m_status.dwWin32ExitCode = exitCode == 0 ? NO_ERROR : ERROR_SERVICE_SPECIFIC_ERROR;
        m_status.dwServiceSpecificExitCode = exitCode == 0 ? 0 : static_cast<DWORD>(exitCode);
        last = Next(SERVICE_STOPPED, 0);
    }
    // Once the manager has STOPPED, the dispatcher returns on the main thread and the
    // process ends, with this object on that thread's stack: the report goes out with the
    // lock let go, and nothing of this object is touched after it.
    ServiceStatusSink& sink = m_sink;
    sink.Report(last);
}

DWORD ServiceLifecycle::HandleControl(DWORD control)
{
    const Locked locked(m_lock);
    switch (control) {
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN:
        if (m_stopAsked || m_status.dwCurrentState == SERVICE_STOPPED)
            return NO_ERROR;
        m_stopAsked = true;
        if (m_stop) {  // running: the server stops; the run reports the rest
            Report(SERVICE_STOP_PENDING, kStopWaitHintMs);
            m_stop();
        }
        return NO_ERROR;
    case SERVICE_CONTROL_INTERROGATE:
        m_sink.Report(m_status);
        return NO_ERROR;
    default:
        return ERROR_CALL_NOT_IMPLEMENTED;
    }
}
