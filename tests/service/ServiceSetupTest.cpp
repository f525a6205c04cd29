// Installing and removing the exporter's service over a scripted service control manager:
// the steps in order, the waits, the exit codes and the lines, for what Wine cannot show
// (it always runs as an administrator): access denied at every step, a service already
// there or marked for deletion, one that is not there, a start that ends stopped with the
// tool's code, a stop that does not come.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "service/ServiceCommand.h"
#include "service/ServiceSetup.h"
#include "service/WindowsServiceSystem.h"
#include "tests/service/ScriptedServiceSystem.h"
#include "tool/ExitCodes.h"

namespace {

using Steps = std::vector<std::string>;

// Calling this twice gives equal definitions, so a test can install one and compare what the
// system was given against a fresh one.
ServiceDefinition Definition()
{
    ServeOptions options;
    options.settings.listen = {0x0A000005, 9100};  // 10.0.0.5
    options.simulated = true;
    // The path has a space in it on purpose: the command line must put it in quotes, while
    // programPath keeps it bare.
    return ExporterServiceDefinition(L"C:\\Program Files\\Vantoro\\VantoroSensors.exe", options);
}

// InstallService gets this text separately from the definition, so it must be changed together
// with the address and port set in Definition().
const char kServed[] = "http://10.0.0.5:9100/metrics";

struct Outcome {
    int exitCode;
    std::string out, err;
};

// The caller scripts the system beforehand and, as it is passed by reference, reads the steps and
// pauses from it afterwards. Each run gets its own outputs, so a test can also check that one of
// them stayed empty.
Outcome Install(ScriptedSystem& system)
{
    StringOutput out, err;
    const int exitCode = InstallService(system, Definition(), kServed, out, err);
    return {exitCode, out.str(), err.str()};
}

// Removal works from the name alone, which has to be the one Definition() installs under.
Outcome Uninstall(ScriptedSystem& system)
{
    StringOutput out, err;
    const int exitCode = UninstallService(system, L"VantoroSensors", out, err);
    return {exitCode, out.str(), err.str()};
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// ---------------------------------------------------------------- the definition

TEST(ServiceDefinition, RunsThisProgramWithTheServingOptions)
{
    const ServiceDefinition service = Definition();
    EXPECT_EQ(L"VantoroSensors", service.name);
    EXPECT_EQ(L"\"C:\\Program Files\\Vantoro\\VantoroSensors.exe\" --service --serve 10.0.0.5:9100 --simulated",
        service.commandLine);
    EXPECT_EQ(L"C:\\Program Files\\Vantoro\\VantoroSensors.exe", service.programPath);
    EXPECT_EQ(L"Vantoro 主板读数导出服务", service.displayName);
    EXPECT_NE(std::wstring::npos, service.description.find(L"Prometheus"));
}

// ---------------------------------------------------------------- installing

TEST(InstallService, RegistersStartsAndWaitsUntilItRuns)
{
    ScriptedSystem system;
    // The states are what successive looks at the service find, and 40 is its process id. Two
    // looks find it still starting, each followed by a pause of 100 ms, and the third ends the
    // wait: 200 ms in all.
    system.states = {State(SERVICE_START_PENDING, 40), State(SERVICE_START_PENDING, 40), State(SERVICE_RUNNING, 40)};
    const Outcome run = Install(system);
    EXPECT_EQ(kExitDone, run.exitCode) << run.err;
    // Recovery actions and event source come before Start, so they are in place for the service's
    // first run. Looks at the state are not recorded as steps.
    EXPECT_EQ((Steps {"Connect to create", "Create", "SetRecovery", "RegisterEventSource", "Start"}), system.steps);
    EXPECT_EQ(Definition().commandLine, system.given.commandLine);
    EXPECT_EQ(200u, system.pausedMs) << "two looks at a starting service, 100 ms apart";
    EXPECT_TRUE(Has(run.out, "installed and running: it serves http://10.0.0.5:9100/metrics")) << run.out;
    EXPECT_EQ("", run.err);
}

TEST(InstallService, OverOneInstalledBeforeStopsItAndUpdatesItsConfiguration)
{
    ScriptedSystem system;
    // This error is not a failure of the installation: it turns the run to opening, stopping and
    // reconfiguring the service that is there.
    system.errors["Create"] = ERROR_SERVICE_EXISTS;
    // One list serves both waits. The first three states are the old process 40 being stopped, the
    // last two the new process 52 starting.
    system.states = {State(SERVICE_RUNNING, 40), State(SERVICE_STOP_PENDING, 40), State(SERVICE_STOPPED),
        State(SERVICE_START_PENDING, 52), State(SERVICE_RUNNING, 52)};
    const Outcome run = Install(system);
    EXPECT_EQ(kExitDone, run.exitCode) << run.err;
    // The process id must be read while the service still runs, since the stopped state carries
    // none. Configure and Start come only after process 40 has ended.
    EXPECT_EQ((Steps {"Connect to create", "Create", "Open", "Stop", "WaitForProcessEnd 40", "Configure", "SetRecovery",
                  "RegisterEventSource", "Start"}),
        system.steps);
    EXPECT_EQ(Definition().commandLine, system.given.commandLine);
    EXPECT_TRUE(Has(run.out, "installed before: its configuration is updated")) << run.out;
}

// A service that fails is started again: an address that DHCP gives late is there for a
// later start. Wine keeps no recovery actions, so the call and its values are held here.
TEST(InstallService, GivesTheServiceItsRecoveryActions)
{
    // Both ways to install are run, a new service and one there before, because each must end with
    // the same recovery actions.
    for (const DWORD createError : {DWORD(NO_ERROR), DWORD(ERROR_SERVICE_EXISTS)}) {
        ScriptedSystem system;
        system.errors["Create"] = createError;
        system.states = {State(SERVICE_RUNNING, 40)};
        // With the stopped state put in front, the look before the update needs no stop, and the
        // look after Start finds the service running.
        if (createError == ERROR_SERVICE_EXISTS)  // the one there before is stopped first
            system.states.insert(system.states.begin(), State(SERVICE_STOPPED));
        const Outcome run = Install(system);
        EXPECT_EQ(kExitDone, run.exitCode) << run.err;
        // The units differ: the delay is in milliseconds (30 s), the reset period in seconds
        // (86400 is one day).
        EXPECT_EQ(30000u, system.recovery.delayMs);
        EXPECT_EQ(3u, system.recovery.restarts);
        EXPECT_EQ(86400u, system.recovery.resetSeconds);
    }
}

TEST(InstallService, RecoveryActionsAreRestartsAfterTheDelayAndNothingElse)
{
    // The returned structure only points to its actions, so this vector has to outlive each use of
    // it.
    std::vector<SC_ACTION> actions;
    const SERVICE_FAILURE_ACTIONSW failure = WindowsServiceSystem::FailureActions({30000, 3, 86400}, actions);
    EXPECT_EQ(86400u, failure.dwResetPeriod);
    ASSERT_EQ(3u, failure.cActions);
    for (DWORD i = 0; i < failure.cActions; ++i) {
        EXPECT_EQ(SC_ACTION_RESTART, failure.lpsaActions[i].Type) << i;
        EXPECT_EQ(30000u, failure.lpsaActions[i].Delay) << i;
    }
    EXPECT_EQ(nullptr, failure.lpCommand) << "no program is run on a failure";
    EXPECT_EQ(nullptr, failure.lpRebootMsg) << "nor is the machine restarted";
}

TEST(InstallService, AServiceMarkedForDeletionIsNamedWithTheWayOut)
{
    ScriptedSystem system;
    system.errors["Create"] = ERROR_SERVICE_MARKED_FOR_DELETE;
    const Outcome run = Install(system);
    EXPECT_EQ(kExitServiceFailed, run.exitCode);
    // Unlike a service that merely exists, one marked for deletion is not opened or updated: the
    // run ends at Create.
    EXPECT_EQ((Steps {"Connect to create", "Create"}), system.steps);
    EXPECT_TRUE(Has(run.err, "is marked for deletion")) << run.err;
    EXPECT_TRUE(Has(run.err, "restart Windows")) << run.err;
}

// A start that ends stopped: the service's own exit code, with what it means, is the
// installation's.
TEST(InstallService, AStartThatEndsStoppedGivesTheServicesCode)
{
    // The last argument of a stopped state is the service's own code, which counts only beside
    // ERROR_SERVICE_SPECIFIC_ERROR. The last row has error 1067 and no code of its own, so the
    // general kExitServiceFailed is expected.
    const struct {
        ServiceState stopped;
        int exitCode;
        const char* says;
    } cases[] = {
        {State(SERVICE_STOPPED, 0, ERROR_SERVICE_SPECIFIC_ERROR, kExitPortTaken), kExitPortTaken,
            "exit code 69 (another program listens on the port"},
        {State(SERVICE_STOPPED, 0, ERROR_SERVICE_SPECIFIC_ERROR, kExitNoPortAccess), kExitNoPortAccess,
            "exit code 2 (port access refused"},
        {State(SERVICE_STOPPED, 0, ERROR_SERVICE_SPECIFIC_ERROR, kExitAddressNotLocal), kExitAddressNotLocal,
            "exit code 68 (the address to listen on is not one of this machine's"},
        {State(SERVICE_STOPPED, 0, ERROR_PROCESS_ABORTED), kExitServiceFailed, "(Windows error 1067)"},
    };
    for (const auto& c : cases) {
        ScriptedSystem system;
        system.states = {State(SERVICE_START_PENDING, 40), c.stopped};
        const Outcome run = Install(system);
        EXPECT_EQ(c.exitCode, run.exitCode) << c.says;
        EXPECT_TRUE(Has(run.err, "installed but stopped at its start")) << run.err;
        EXPECT_TRUE(Has(run.err, c.says)) << run.err;
        // The service stays installed after a failed start, so the message gives the command that
        // starts it again.
        EXPECT_TRUE(Has(run.err, "sc start VantoroSensors")) << run.err;
        EXPECT_EQ("", run.out);
    }
}

TEST(InstallService, AStartThatNeverEndsIsGivenUpAfterTheWait)
{
    ScriptedSystem system;
    // The last scripted state holds for every later look, so this service starts forever and only
    // the time limit can end the wait.
    system.states = {State(SERVICE_START_PENDING, 40)};
    const Outcome run = Install(system);
    EXPECT_EQ(kExitServiceFailed, run.exitCode);
    // Time is the sum of the scripted pauses, so the test does not really wait, and the total must
    // meet the limit exactly.
    EXPECT_EQ(ServiceWaits().startMs, system.pausedMs);
    EXPECT_TRUE(Has(run.err, "did not report running within 60 s")) << run.err;
}

// Without an administrator's rights any step may be refused; each refusal is exit code 77
// and one line that says so, and nothing after it is tried.
TEST(InstallService, ARefusalAtAnyStepSaysAnAdministratorIsNeeded)
{
    // stepsTaken includes the refused step. Configure is the sixth, after Connect to create,
    // Create, Open, Stop and WaitForProcessEnd. Query is not recorded, so its refusal right after
    // Start leaves five.
    const struct {
        const char* step;
        bool installedBefore;
        size_t stepsTaken;
    } cases[] = {
        {"Connect to create", false, 1},
        {"Create", false, 2},
        {"Open", true, 3},
        {"Stop", true, 4},
        {"Configure", true, 6},
        {"SetRecovery", false, 3},
        {"RegisterEventSource", false, 4},
        {"Start", false, 5},
        {"Query", false, 5},
    };
    for (const auto& c : cases) {
        ScriptedSystem system;
        // A service there before is found running and then stopped, which leads through Stop to
        // Configure. For a new one, the first look after Start already finds it running.
        system.states = {State(SERVICE_RUNNING, 40), State(SERVICE_STOPPED)};
        if (c.installedBefore)
            system.errors["Create"] = ERROR_SERVICE_EXISTS;
        system.errors[c.step] = ERROR_ACCESS_DENIED;
        const Outcome run = Install(system);
        EXPECT_EQ(kExitNotAdministrator, run.exitCode) << c.step;
        EXPECT_EQ("VantoroSensors: installing the service needs an administrator: on Windows Vista and later run "
                  "this from a prompt started with \"Run as administrator\", on Windows XP from an administrator's "
                  "account\n",
            run.err)
            << c.step;
        EXPECT_EQ(c.stepsTaken, system.steps.size()) << c.step;
        EXPECT_EQ("", run.out) << c.step;
    }
}

TEST(InstallService, AnotherRefusalNamesTheStepAndTheError)
{
    ScriptedSystem system;
    // An error with no handling of its own falls to the general message, which names the step and
    // gives the number: ERROR_INVALID_NAME is 123.
    system.errors["Create"] = ERROR_INVALID_NAME;
    const Outcome run = Install(system);
    EXPECT_EQ(kExitServiceFailed, run.exitCode);
    EXPECT_EQ("VantoroSensors: could not install the service: registering it failed (Windows error 123)\n", run.err);
}

// ---------------------------------------------------------------- removing

TEST(UninstallService, StopsWaitsForTheProcessAndRemovesServiceAndSource)
{
    ScriptedSystem system;
    system.states = {State(SERVICE_RUNNING, 40), State(SERVICE_STOP_PENDING, 40), State(SERVICE_STOPPED)};
    const Outcome run = Uninstall(system);
    EXPECT_EQ(kExitDone, run.exitCode) << run.err;
    // Delete waits for the end of the process, not just for the stopped state, and the event
    // source goes last.
    EXPECT_EQ((Steps {"Connect", "Open", "Stop", "WaitForProcessEnd 40", "Delete", "RemoveEventSource"}), system.steps);
    EXPECT_EQ("VantoroSensors: the service VantoroSensors is stopped and removed\n", run.out);
}

TEST(UninstallService, AStartingServiceIsAskedToStopOnceItRuns)
{
    ScriptedSystem system;
    // The stop is held back while the service is starting, so the steps show a single Stop, the
    // same as for a service found running.
    system.states = {State(SERVICE_START_PENDING, 40), State(SERVICE_RUNNING, 40), State(SERVICE_STOP_PENDING, 40),
        State(SERVICE_STOPPED)};
    const Outcome run = Uninstall(system);
    EXPECT_EQ(kExitDone, run.exitCode) << run.err;
    EXPECT_EQ((Steps {"Connect", "Open", "Stop", "WaitForProcessEnd 40", "Delete", "RemoveEventSource"}), system.steps);
}

TEST(UninstallService, AStoppedServiceIsRemovedWithoutAStop)
{
    // With no states scripted the service is found stopped, so neither Stop nor a wait for a
    // process is expected.
    ScriptedSystem system;
    const Outcome run = Uninstall(system);
    EXPECT_EQ(kExitDone, run.exitCode) << run.err;
    EXPECT_EQ((Steps {"Connect", "Open", "Delete", "RemoveEventSource"}), system.steps);
}

TEST(UninstallService, NotInstalledIsNoFaultAndItsLeftOverSourceGoes)
{
    ScriptedSystem system;
    system.errors["Open"] = ERROR_SERVICE_DOES_NOT_EXIST;
    const Outcome run = Uninstall(system);
    EXPECT_EQ(kExitDone, run.exitCode);
    EXPECT_EQ((Steps {"Connect", "Open", "RemoveEventSource"}), system.steps);
    EXPECT_EQ("VantoroSensors: the service VantoroSensors is not installed: nothing to remove\n", run.out);
    EXPECT_EQ("", run.err);
}

TEST(UninstallService, OneMarkedForDeletionAlreadyIsNoFault)
{
    ScriptedSystem system;
    system.errors["Delete"] = ERROR_SERVICE_MARKED_FOR_DELETE;
    const Outcome run = Uninstall(system);
    EXPECT_EQ(kExitDone, run.exitCode) << run.err;
    EXPECT_TRUE(Has(run.out, "marked for deletion already")) << run.out;
}

// A service that does not stop in time, or whose process outlives its stop, is deleted
// all the same (it goes once it ends); the run says what did not end, with its own code.
TEST(UninstallService, WhatDoesNotEndInTimeIsMarkedForDeletion)
{
    {
        ScriptedSystem system;
        // The service stays at stop pending, so the wait runs to its limit. It never reports
        // stopped, hence no WaitForProcessEnd among the steps, yet Delete and RemoveEventSource
        // still follow.
        system.states = {State(SERVICE_RUNNING, 40), State(SERVICE_STOP_PENDING, 40)};
        const Outcome run = Uninstall(system);
        EXPECT_EQ(kExitServiceFailed, run.exitCode);
        EXPECT_EQ(ServiceWaits().stopMs, system.pausedMs);
        EXPECT_EQ((Steps {"Connect", "Open", "Stop", "Delete", "RemoveEventSource"}), system.steps);
        EXPECT_TRUE(Has(run.err, "did not stop within 30 s: it is marked for deletion")) << run.err;
    }
    {
        ScriptedSystem system;
        system.states = {State(SERVICE_RUNNING, 40), State(SERVICE_STOPPED)};
        // Here the service does report stopped, but the wait for its process 40 times out: a
        // second limit, of 10 s, apart from the one for the stop.
        system.processEnd = WAIT_TIMEOUT;
        const Outcome run = Uninstall(system);
        EXPECT_EQ(kExitServiceFailed, run.exitCode);
        EXPECT_TRUE(Has(run.err, "its process (id 40) still ran 10 s later")) << run.err;
    }
}

TEST(UninstallService, ARefusalAtAnyStepSaysAnAdministratorIsNeeded)
{
    // RemoveEventSource is listed twice because it is reached by two paths: after a deletion, and
    // when the service was not installed.
    const struct {
        const char* step;
        bool installed;
    } cases[] = {
        {"Connect", true},
        {"Open", true},
        {"Query", true},
        {"Stop", true},
        {"Delete", true},
        {"RemoveEventSource", true},
        {"RemoveEventSource", false},
    };
    for (const auto& c : cases) {
        ScriptedSystem system;
        system.states = {State(SERVICE_RUNNING, 40), State(SERVICE_STOPPED)};
        if (!c.installed)
            system.errors["Open"] = ERROR_SERVICE_DOES_NOT_EXIST;
        system.errors[c.step] = ERROR_ACCESS_DENIED;
        const Outcome run = Uninstall(system);
        EXPECT_EQ(kExitNotAdministrator, run.exitCode) << c.step;
        EXPECT_TRUE(Has(run.err, "VantoroSensors: removing the service needs an administrator")) << run.err;
        EXPECT_TRUE(Has(run.err, "\"Run as administrator\"")) << run.err;
        // This holds even when only RemoveEventSource is refused, with the service already
        // deleted: the success line may be printed only after the last step.
        EXPECT_EQ("", run.out) << c.step;
    }
}

}  // namespace
