/*
 * Records a service's state before an installation and puts it back afterwards. RecordService
 * copies what it finds into the store; RestoreService loads that copy and either removes the
 * service, when none was recorded, or has PutBack compare, reconfigure and restart it. The store
 * is the only link between the two, so they may run in different processes. PutBack settles the
 * configuration and event source before it starts anything, because the started process depends on
 * both.
 */
#include "service/ServiceRollback.h"
#include "platform/CodePageText.h"
#include "tool/ExitCodes.h"
#include "tool/ToolLine.h"

namespace {

int RestoreFailed(const std::string& step, DWORD error, OutputSink& err)
{
    err.Write(ToolLine("could not restore the service as it was before the installation: " + step
        + " failed (Windows error " + std::to_string(error) + ")"));
    // Only a refused access gets an exit code of its own, since running as administrator can cure
    // it.
    return error == ERROR_ACCESS_DENIED ? kExitNotAdministrator : kExitServiceFailed;
}

// The open service's configuration and state as they are now.
DWORD QueryNow(ServiceSystem& system, ServiceDefinition& now, ServiceState& state)
{
    const DWORD error = system.QueryConfig(now);
    return error != NO_ERROR ? error : system.Query(state);
}

bool SameConfiguration(const ServiceDefinition& a, const ServiceDefinition& b)
{
    // Compares just the configuration a ServiceRecord holds; a difference in the description or
    // recovery settings doesn't count.
    return a.commandLine == b.commandLine && a.displayName == b.displayName && a.startType == b.startType;
}

// Waits until the started service runs (or stops); whether it runs.
bool RunsAfterStart(ServiceSystem& system, const ServiceWaits& waits)
{
    ServiceState state;
    // The time is counted in pauses, not measured, so pollMs must be above 0. With pollMs 250 and
    // startMs 1000 the state is asked at 0, 250, 500, 750 and 1000, and the fifth answer is final.
    for (DWORD waited = 0;; waited += waits.pollMs) {
        if (system.Query(state) != NO_ERROR || state.state == SERVICE_STOPPED || waited >= waits.startMs)
            return state.state == SERVICE_RUNNING;
        if (state.state == SERVICE_RUNNING)
            return true;
        system.Pause(waits.pollMs);
    }
}

// The service was there: put back as recorded.
int PutBack(ServiceSystem& system, const ServiceRecord& record, const std::wstring& serviceName, OutputSink& out,
    OutputSink& err, const ServiceWaits& waits)
{
    const std::string name = ToCodePage(serviceName);
    ServiceDefinition recorded;
    recorded.name = serviceName;
    recorded.displayName = record.displayName;
    recorded.commandLine = record.commandLine;
    recorded.startType = record.startType;
    DWORD error = system.Connect(true);
    if (error != NO_ERROR)
        return RestoreFailed("connecting to the service control manager", error, err);
    error = system.Open(serviceName);
    // Stays false for a service created anew, so the code below goes on to start it if it ran
    // before.
    bool asBefore = false;
    if (error == ERROR_SERVICE_DOES_NOT_EXIST) {
        error = system.Create(recorded);
        if (error != NO_ERROR)
            return RestoreFailed("registering it again", error, err);
    } else if (error != NO_ERROR) {
        return RestoreFailed("opening it", error, err);
    } else {
        ServiceDefinition now;
        ServiceState state;
        error = QueryNow(system, now, state);
        if (error != NO_ERROR)
            return RestoreFailed("asking for its configuration and state", error, err);
        // A service with the recorded configuration that ran before but is stopped now gives
        // false, and goes through the whole restore.
        asBefore = SameConfiguration(now, recorded) && (state.state == SERVICE_RUNNING) == record.running;
        if (!asBefore) {
            // Stopped before it is reconfigured: a running process keeps the command line it was
            // started with, and only a new start takes up the restored one.
            const StopResult stopped = StopAndWait(system, name, waits);
            if (stopped.error != NO_ERROR)
                return RestoreFailed(stopped.what, stopped.error, err);
            error = system.Configure(recorded);
            if (error != NO_ERROR)
                return RestoreFailed("giving it its configuration back", error, err);
        }
    }
    // Done even when asBefore is true, because the comparison above doesn't cover the event
    // source. An empty message file means there was none, so one found now is removed.
    error = record.eventMessageFile.empty() ? system.RemoveEventSource(serviceName)
                                            : system.RegisterEventSource(serviceName, record.eventMessageFile);
    if (error != NO_ERROR)
        return RestoreFailed("putting its event source back", error, err);
    if (asBefore) {
        out.Write(ToolLine("the service " + name + " is as it was before the installation"));
        return kExitDone;
    }
    if (!record.running) {
        out.Write(ToolLine("the service " + name + " is restored as it was before the installation, stopped"));
        return kExitDone;
    }
    error = system.Start();
    // Already running is no failure here, as running is the goal; the wait below still confirms
    // it.
    if (error != NO_ERROR && error != ERROR_SERVICE_ALREADY_RUNNING)
        return RestoreFailed("starting it", error, err);
    if (!RunsAfterStart(system, waits)) {
        err.Write(ToolLine("the service " + name
            + " is restored as it was before the installation, but it "
              "did not run again: the Application event log says why"));
        return kExitServiceFailed;
    }
    out.Write(ToolLine("the service " + name + " is restored as it was before the installation, and runs again"));
    return kExitDone;
}

}  // namespace

DWORD RecordService(ServiceSystem& system, ServiceRecordStore& store, const std::wstring& name)
{
    // existed starts as false and is saved that way when the service isn't found; that record is
    // what later tells RestoreService to uninstall.
    ServiceRecord record;
    DWORD error = system.Connect(false);
    if (error != NO_ERROR)
        return error;
    error = system.Open(name);
    if (error == NO_ERROR) {
        ServiceDefinition now;
        ServiceState state;
        error = QueryNow(system, now, state);
        if (error != NO_ERROR)
            return error;
        record.existed = true;
        record.commandLine = now.commandLine;
        record.displayName = now.displayName;
        record.startType = now.startType;
        // Any state but stopped counts, so a service caught in START_PENDING is recorded as
        // running.
        record.running = state.state != SERVICE_STOPPED;
        error = system.QueryEventSource(name, record.eventMessageFile);
        // A missing event source is a normal finding, not a failure.
        if (error != NO_ERROR && error != ERROR_FILE_NOT_FOUND)
            return error;
    } else if (error != ERROR_SERVICE_DOES_NOT_EXIST) {
        return error;
    }
    // Saved last, so a failed query leaves the store untouched.
    return store.Save(record);
}

int RestoreService(ServiceSystem& system, ServiceRecordStore& store, const std::wstring& name, OutputSink& out,
    OutputSink& err, const ServiceWaits& waits)
{
    ServiceRecord record;
    const DWORD error = store.Load(record);
    if (error == ERROR_FILE_NOT_FOUND) {
        out.Write(ToolLine("no record of the service before an installation: nothing to restore"));
        return kExitDone;
    }
    // An unreadable or incomplete record ends the restore before the service is touched: without
    // existed there is no telling whether to put it back or remove it.
    if (error != NO_ERROR)
        return RestoreFailed("reading the record of the service", error, err);
    // Not there before: whatever is there now is the installation's, and goes.
    const int exitCode = record.existed ? PutBack(system, record, name, out, err, waits)
                                        : UninstallService(system, name, out, err, waits);
    store.Forget();
    return exitCode;
}
