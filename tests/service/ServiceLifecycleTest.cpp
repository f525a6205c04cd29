// What the exporter's service reports to the service control manager over a run, and how
// it answers the manager's controls: each report in full (state, controls taken, codes,
// check point, wait hint), against tables.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "service/ServiceLifecycle.h"
#include "tool/ExitCodes.h"

namespace {

struct Report {
    DWORD state, accepted, win32ExitCode, specificExitCode, checkPoint, waitHint;
    bool operator==(const Report& o) const
    {
        return state == o.state && accepted == o.accepted && win32ExitCode == o.win32ExitCode
            && specificExitCode == o.specificExitCode && checkPoint == o.checkPoint && waitHint == o.waitHint;
    }
};

std::ostream& operator<<(std::ostream& out, const Report& r)
{
    return out << "{state " << r.state << ", accepts " << r.accepted << ", exit " << r.win32ExitCode << "/"
               << r.specificExitCode << ", check point " << r.checkPoint << ", hint " << r.waitHint << "}";
}

class RecordedStatus : public ServiceStatusSink {
public:
    void Report(const SERVICE_STATUS& s) override
    {
        EXPECT_EQ(DWORD(SERVICE_WIN32_OWN_PROCESS), s.dwServiceType);
        reports.push_back({s.dwCurrentState, s.dwControlsAccepted, s.dwWin32ExitCode, s.dwServiceSpecificExitCode,
            s.dwCheckPoint, s.dwWaitHint});
    }
    std::vector<::Report> reports;
};

constexpr DWORD kTakes = SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN;

// Each table names the run that produces it.
const Report kStarting {SERVICE_START_PENDING, 0, NO_ERROR, 0, 1, kStartWaitHintMs};
const Report kRunning {SERVICE_RUNNING, kTakes, NO_ERROR, 0, 0, 0};
const Report kStopAsked {SERVICE_STOP_PENDING, 0, NO_ERROR, 0, 1, kStopWaitHintMs};
const Report kServerStopped {SERVICE_STOP_PENDING, 0, NO_ERROR, 0, 2, kStopWaitHintMs};
const Report kStopped {SERVICE_STOPPED, 0, NO_ERROR, 0, 0, 0};

// A stop or a shutdown: running only once the server listens, stopping, stopped.
TEST(ServiceLifecycle, StopAndShutdownStopTheServerAndTheRunReportsTheRest)
{
    for (DWORD control : {DWORD(SERVICE_CONTROL_STOP), DWORD(SERVICE_CONTROL_SHUTDOWN)}) {
        RecordedStatus status;
        ServiceLifecycle lifecycle(status);
        int stops = 0;
        lifecycle.Starting();
        lifecycle.Running([&stops] { ++stops; });
        EXPECT_EQ(0, stops);
        EXPECT_EQ(DWORD(NO_ERROR), lifecycle.HandleControl(control));
        EXPECT_EQ(1, stops);
        EXPECT_EQ(DWORD(NO_ERROR), lifecycle.HandleControl(control)) << "a second request";
        EXPECT_EQ(1, stops) << "the server is asked to stop once";
        lifecycle.Stopping();
        lifecycle.Finished(kExitDone);
        EXPECT_EQ((std::vector<Report> {kStarting, kRunning, kStopAsked, kServerStopped, kStopped}), status.reports)
            << "control " << control;
    }
}

// A start that fails (the port taken, the driver refused): straight from starting to
// stopped, with the tool's exit code as the service's own.
TEST(ServiceLifecycle, AFailedStartStopsWithTheToolsExitCode)
{
    for (int exitCode : {kExitPortTaken, kExitNoPortAccess, kExitAddressNotLocal, kExitNetworkFailed}) {
        RecordedStatus status;
        ServiceLifecycle lifecycle(status);
        lifecycle.Starting();
        lifecycle.Finished(exitCode);
        const Report failed {SERVICE_STOPPED, 0, ERROR_SERVICE_SPECIFIC_ERROR, DWORD(exitCode), 0, 0};
        EXPECT_EQ((std::vector<Report> {kStarting, failed}), status.reports) << "exit code " << exitCode;
    }
}

// Once the manager has STOPPED, the dispatcher returns on the process's main thread and
// the process ends, the lifecycle with it: the STOPPED report is made with the lock let go.
// Here the main thread is another thread's control, made while the report is being made;
// with the lock held it would wait for the report to end.
class ControlWhileStoppedIsReported : public ServiceStatusSink {
public:
    void Report(const SERVICE_STATUS& s) override
    {
        if (s.dwCurrentState != SERVICE_STOPPED || lifecycle == nullptr || thread != nullptr)
            return;
        thread = CreateThread(nullptr, 0, Interrogate, lifecycle, 0, nullptr);
        ASSERT_NE(nullptr, thread);
        answeredDuringReport = WaitForSingleObject(thread, kPatienceMs) == WAIT_OBJECT_0;
    }
    static DWORD WINAPI Interrogate(void* context)
    {
        return static_cast<ServiceLifecycle*>(context)->HandleControl(SERVICE_CONTROL_INTERROGATE);
    }
    static constexpr DWORD kPatienceMs = 30000;  // far beyond a thread's start on a loaded machine
    ServiceLifecycle* lifecycle = nullptr;
    HANDLE thread = nullptr;
    bool answeredDuringReport = false;
};

TEST(ServiceLifecycle, TheStoppedReportIsMadeWithTheLockLetGo)
{
    for (int exitCode : {kExitDone, kExitNoPortAccess}) {
        ControlWhileStoppedIsReported status;
        ServiceLifecycle lifecycle(status);
        status.lifecycle = &lifecycle;
        lifecycle.Starting();
        lifecycle.Finished(exitCode);
        ASSERT_NE(nullptr, status.thread) << "STOPPED was reported";
        WaitForSingleObject(status.thread, INFINITE);  // it ends once the lock is let go
        CloseHandle(status.thread);
        EXPECT_TRUE(status.answeredDuringReport)
            << "exit code " << exitCode << ": a control from another thread waited "
            << ControlWhileStoppedIsReported::kPatienceMs << " ms for the STOPPED report to end";
    }
}

// A stop that comes while the server is not listening yet ends the run as soon as it
// does, without reporting it running.
TEST(ServiceLifecycle, AStopWhileStartingEndsTheRunOnceItListens)
{
    RecordedStatus status;
    ServiceLifecycle lifecycle(status);
    int stops = 0;
    lifecycle.Starting();
    EXPECT_EQ(DWORD(NO_ERROR), lifecycle.HandleControl(SERVICE_CONTROL_STOP));
    EXPECT_EQ((std::vector<Report> {kStarting}), status.reports);
    lifecycle.Running([&stops] { ++stops; });
    EXPECT_EQ(1, stops);
    const Report stopAtOnce {SERVICE_STOP_PENDING, 0, NO_ERROR, 0, 1, kStopWaitHintMs};
    EXPECT_EQ((std::vector<Report> {kStarting, stopAtOnce}), status.reports);
}

TEST(ServiceLifecycle, InterrogateReportsTheStateAgainAndOtherControlsAreRefused)
{
    RecordedStatus status;
    ServiceLifecycle lifecycle(status);
    lifecycle.Starting();
    lifecycle.Running([] {});
    EXPECT_EQ(DWORD(NO_ERROR), lifecycle.HandleControl(SERVICE_CONTROL_INTERROGATE));
    for (DWORD control :
        {DWORD(SERVICE_CONTROL_PAUSE), DWORD(SERVICE_CONTROL_CONTINUE), DWORD(SERVICE_CONTROL_PARAMCHANGE)})
        EXPECT_EQ(DWORD(ERROR_CALL_NOT_IMPLEMENTED), lifecycle.HandleControl(control)) << "control " << control;
    EXPECT_EQ((std::vector<Report> {kStarting, kRunning, kRunning}), status.reports);
}

}  // namespace
