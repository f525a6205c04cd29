/*
 * Installs and removes the service as a fixed sequence of calls on a ServiceSystem, turning the
 * Windows error code of a failed step into one printed line and an exit code. Both runs connect
 * first and then get the service open through Create or Open, since the later calls act on the
 * service held open. Both call StopAndWait before they reconfigure or delete a service that is
 * already there. Nothing already done is undone when a later step fails, so a second install finds
 * the service registered and updates it.
 */
#include "service/ServiceSetup.h"
#include "platform/CodePageText.h"
#include "tool/ExitCodes.h"
#include "tool/ToolLine.h"

namespace {

// What the run does, as its lines say it: "installing the service needs ...", "could not
// install the service".
struct Action {
    const char* doing;
    const char* verb;
};
constexpr Action kInstall {"installing", "install"};
constexpr Action kRemove {"removing", "remove"};

// Whole seconds, rounded down: 30000 gives "30 s", 1500 gives "1 s".
std::string Seconds(DWORD ms) { return std::to_string(ms / 1000) + " s"; }

// One step the system refused: the line and the exit code.
int StepFailed(const Action& action, const std::string& step, DWORD error, OutputSink& err)
{
    // Access denied has the same cure at every step, so this line leaves out the step and the
    // error number.
    if (error == ERROR_ACCESS_DENIED) {
        err.Write(ToolLine(std::string(action.doing)
            + " the service needs an administrator: on Windows Vista and later run this from a prompt started "
              "with \"Run as administrator\", on Windows XP from an administrator's account"));
        return kExitNotAdministrator;
    }
    err.Write(ToolLine(std::string("could not ") + action.verb + " the service: " + step + " failed (Windows error "
        + std::to_string(error) + ")"));
    return kExitServiceFailed;
}

}  // namespace

// Works on the service that system holds open, so Open must have succeeded before. The time waited
// is the sum of the pauses, not a clock reading: with the defaults of 100 ms and 30000 ms it gives
// up after 300 pauses. pollMs must be above 0, or the count never grows and the timeout never
// comes.
StopResult StopAndWait(ServiceSystem& system, const std::string& name, const ServiceWaits& waits)
{
    ServiceState state;
    DWORD error = system.Query(state);
    if (error != NO_ERROR)
        return {error, "asking for its state"};
    // Kept apart from state, because a stopped service reports process id 0 and the wait after the
    // loop needs the last id seen.
    DWORD processId = state.processId;
    bool asked = false;
    for (DWORD waited = 0; state.state != SERVICE_STOPPED; waited += waits.pollMs) {
        // A service between two states is only watched; one found stopping already needs no
        // request.
        const bool canAsk = state.state != SERVICE_STOP_PENDING && state.state != SERVICE_START_PENDING;
        if (!asked && canAsk) {
            error = system.Stop();
            // A service that is no longer active counts as asked: the loop just goes on to look at
            // its state again.
            if (error == NO_ERROR || error == ERROR_SERVICE_NOT_ACTIVE)
                asked = true;
            else if (error != ERROR_SERVICE_CANNOT_ACCEPT_CTRL)  // between two states: asked again next time
                return {error, "asking it to stop"};
        }
        if (waited >= waits.stopMs)
            return {WAIT_TIMEOUT, "the service " + name + " did not stop within " + Seconds(waits.stopMs)};
        system.Pause(waits.pollMs);
        error = system.Query(state);
        if (error != NO_ERROR)
            return {error, "asking for its state"};
        if (state.processId != 0)
            processId = state.processId;
    }
    // The process can outlive the STOPPED report, and while it runs its program file stays in use.
    // When no id was seen, as with a service stopped all along, there is nothing to wait for.
    if (processId != 0 && system.WaitForProcessEnd(processId, waits.processEndMs) != NO_ERROR)
        return {WAIT_TIMEOUT,
            "the service " + name + " stopped, but its process (id " + std::to_string(processId) + ") still ran "
                + Seconds(waits.processEndMs) + " later"};
    return {};
}

namespace {

std::string MarkedForDeletionLine(const std::string& name)
{
    return ToolLine("could not install the service: the service " + name
        + " is marked for deletion and a program still holds it open (the Services window, for one): close "
          "that program, or restart Windows, then install again");
}

}  // namespace

int InstallService(ServiceSystem& system, const ServiceDefinition& service, const std::string& served, OutputSink& out,
    OutputSink& err, const ServiceWaits& waits)
{
    const std::string name = ToCodePage(service.name);
    DWORD error = system.Connect(true);
    if (error != NO_ERROR)
        return StepFailed(kInstall, "connecting to the service control manager", error, err);
    // The result of Create, or of Configure in the branch below, goes to the shared checks after
    // the branch; the branch's other failures return at once.
    error = system.Create(service);
    if (error == ERROR_SERVICE_EXISTS) {
        // Installed before: stopped, so that its next start takes the new command line.
        error = system.Open(service.name);
        if (error != NO_ERROR)
            return StepFailed(kInstall, "opening the service installed before", error, err);
        const StopResult stopped = StopAndWait(system, name, waits);
        // On a timeout, what is already a whole sentence, so it cannot go through StepFailed,
        // which expects the name of a step.
        if (stopped.error == WAIT_TIMEOUT) {
            err.Write(ToolLine("could not install the service: " + stopped.what));
            return kExitServiceFailed;
        }
        if (stopped.error != NO_ERROR)
            return StepFailed(kInstall, stopped.what, stopped.error, err);
        error = system.Configure(service);
        if (error == NO_ERROR)
            out.Write(ToolLine("the service " + name + " was installed before: its configuration is updated"));
    }
    if (error == ERROR_SERVICE_MARKED_FOR_DELETE) {
        err.Write(MarkedForDeletionLine(name));
        return kExitServiceFailed;
    }
    if (error != NO_ERROR)
        return StepFailed(kInstall, "registering it", error, err);
    // Recovery and event source are set before the start, so that they are in place should this
    // first start fail.
    error = system.SetRecovery(service.recovery);
    if (error != NO_ERROR)
        return StepFailed(kInstall, "setting its recovery actions", error, err);
    error = system.RegisterEventSource(service.name, service.programPath);
    if (error != NO_ERROR)
        return StepFailed(kInstall, "registering its event source in the Application log", error, err);

    error = system.Start();
    if (error != NO_ERROR && error != ERROR_SERVICE_ALREADY_RUNNING)
        return StepFailed(kInstall, "starting it", error, err);
    ServiceState state;
    for (DWORD waited = 0;; waited += waits.pollMs) {
        error = system.Query(state);
        if (error != NO_ERROR)
            return StepFailed(kInstall, "asking for its state", error, err);
        // STOPPED ends the wait as well: the start has failed, and waiting out startMs would tell
        // nothing more.
        if (state.state == SERVICE_RUNNING || state.state == SERVICE_STOPPED)
            break;
        if (waited >= waits.startMs) {
            err.Write(ToolLine("the service " + name + " is installed and was started, but it did not "
                + "report running within " + Seconds(waits.startMs)));
            return kExitServiceFailed;
        }
        system.Pause(waits.pollMs);
    }
    if (state.state == SERVICE_RUNNING) {
        out.Write(ToolLine("the service " + name + " is installed and running: it serves " + served));
        return kExitDone;
    }
    const std::string again = "; when that is mended, start it with: sc start " + name;
    // A specific code of 0 takes the general line below, because returned as the exit code it
    // would read as success.
    if (state.win32ExitCode == ERROR_SERVICE_SPECIFIC_ERROR && state.specificExitCode != 0) {
        err.Write(ToolLine("the service " + name + " is installed but stopped at its start with exit code "
            + std::to_string(state.specificExitCode) + " (" + ExitCodeMeaning(state.specificExitCode)
            + "; the Application event log has its line)" + again));
        return static_cast<int>(state.specificExitCode);
    }
    err.Write(ToolLine("the service " + name + " is installed but stopped at its start (Windows error "
        + std::to_string(state.win32ExitCode) + ")" + again));
    return kExitServiceFailed;
}

// A timeout of the stop does not end the run: the service is still deleted and its event source
// removed, and only then is the timeout reported with kExitServiceFailed.
int UninstallService(
    ServiceSystem& system, const std::wstring& serviceName, OutputSink& out, OutputSink& err, const ServiceWaits& waits)
{
    const std::string name = ToCodePage(serviceName);
    DWORD error = system.Connect(false);
    if (error != NO_ERROR)
        return StepFailed(kRemove, "connecting to the service control manager", error, err);
    error = system.Open(serviceName);
    if (error == ERROR_SERVICE_DOES_NOT_EXIST) {
        error = system.RemoveEventSource(serviceName);  // left behind by an earlier removal cut short
        if (error != NO_ERROR)
            return StepFailed(kRemove, "removing its event source from the Application log", error, err);
        out.Write(ToolLine("the service " + name + " is not installed: nothing to remove"));
        return kExitDone;
    }
    if (error != NO_ERROR)
        return StepFailed(kRemove, "opening it", error, err);
    const StopResult stopped = StopAndWait(system, name, waits);
    if (stopped.error != NO_ERROR && stopped.error != WAIT_TIMEOUT)
        return StepFailed(kRemove, stopped.what, stopped.error, err);
    error = system.Delete();
    // An earlier deletion still pending is no failure here; it only adds a remark to the closing
    // line.
    const bool markedBefore = error == ERROR_SERVICE_MARKED_FOR_DELETE;
    if (error != NO_ERROR && !markedBefore)
        return StepFailed(kRemove, "deleting it", error, err);
    error = system.RemoveEventSource(serviceName);
    if (error != NO_ERROR)
        return StepFailed(kRemove, "removing its event source from the Application log", error, err);
    if (stopped.error == WAIT_TIMEOUT) {
        err.Write(ToolLine(stopped.what + ": it is marked for deletion and goes once it has ended"));
        return kExitServiceFailed;
    }
    out.Write(ToolLine("the service " + name + " is stopped and removed"
        + (markedBefore ? " (it was marked for deletion already: it goes once no program holds it open)" : "")));
    return kExitDone;
}
