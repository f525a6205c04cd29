// What the exporter's service tells the service control manager over one run, and how it
// answers its controls:
//   START_PENDING  from the start until the server listens (the grant, Winsock, the socket)
//   RUNNING        once it listens; it then takes STOP and SHUTDOWN
//   STOP_PENDING   from the stop request until the run is over (connections closed, the
//                  last reading finished, the port-driver library let go)
//   STOPPED        last; a run that ended with a non-zero exit code reports
//                  ERROR_SERVICE_SPECIFIC_ERROR with that code, which `sc query` shows.
// The control handler runs on the dispatcher's thread, the run on the service's own:
// every change is made under one lock.
#pragma once
#include <windows.h>
#include <functional>

// Where the reports go: SetServiceStatus, or a test's list.
class ServiceStatusSink {
public:
    virtual ~ServiceStatusSink() = default;
    virtual void Report(const SERVICE_STATUS& status) = 0;
};

// How long the service control manager may wait for the next report, ms.
constexpr DWORD kStartWaitHintMs = 10000;  // the grant may load the port driver
constexpr DWORD kStopWaitHintMs = 3000;    // the exporter stops well within it

class ServiceLifecycle {
public:
    explicit ServiceLifecycle(ServiceStatusSink& sink);
    ~ServiceLifecycle();
    ServiceLifecycle(const ServiceLifecycle&) = delete;
    ServiceLifecycle& operator=(const ServiceLifecycle&) = delete;

    // The run begins: START_PENDING.
    void Starting();
    // The server listens; stop() makes it stop from any thread. RUNNING, or at once a stop
    // when one was asked for while it started.
    void Running(std::function<void()> stop);
    // The server has stopped: stop() is not called again. STOP_PENDING while the rest of
    // the run is let go.
    void Stopping();
    // The run is over with this exit code: STOPPED. The last report of the run, made with
    // the lock let go: once it is made, the process may end and this object with it.
    void Finished(int exitCode);

    // The control handler: STOP and SHUTDOWN stop the server, INTERROGATE reports the
    // state again; NO_ERROR, or ERROR_CALL_NOT_IMPLEMENTED for any other control.
    DWORD HandleControl(DWORD control);

private:
    SERVICE_STATUS Next(DWORD state, DWORD waitHintMs);  // the status in that state, with the lock held
    void Report(DWORD state, DWORD waitHintMs);          // with the lock held

    ServiceStatusSink& m_sink;
    CRITICAL_SECTION m_lock;
    SERVICE_STATUS m_status {};
    std::function<void()> m_stop;  // while the server runs
    bool m_stopAsked = false;
};
