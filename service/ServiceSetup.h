// Installing and removing the exporter's service, step by step over a ServiceSystem:
//   install: register it (or give the one already there the new definition, stopping it
//            first), register its event source, start it and wait until it runs or stops;
//   remove:  stop it, wait until it has stopped and its process has ended, delete it and
//            its event source; a service that is not there is no fault.
// A refusal of the system at any step (access denied: no administrator's rights) ends the
// run with kExitNotAdministrator and one line that says an administrator is needed.
#pragma once
#include <string>
#include "service/ServiceSystem.h"
#include "tool/OutputSink.h"

// How long the steps wait, ms.
struct ServiceWaits {
    DWORD pollMs = 100;          // between two looks at the service's state
    DWORD startMs = 60000;       // for a start: the grant may load the port driver
    DWORD stopMs = 30000;        // for a stop: the exporter needs under 3 s
    DWORD processEndMs = 10000;  // for the stopped service's process to end
};

// A stop and the waits for it: NO_ERROR; WAIT_TIMEOUT with the line that says what did not
// end in time; or the step the system refused and its error.
struct StopResult {
    DWORD error = NO_ERROR;
    std::string what;  // the step, or the line for a timeout
};

// Asks the open service to stop (once it can take the request: a starting one is waited
// for) and waits until it has stopped and its process has ended.
StopResult StopAndWait(ServiceSystem& system, const std::string& name, const ServiceWaits& waits);

// served: what the running service serves ("http://127.0.0.1:10410/metrics"), for the
// line that says it runs. The exit code: 0 running; the service's own exit code when it
// stopped at its start (kExitPortTaken, ...); kExitNotAdministrator; kExitServiceFailed.
int InstallService(ServiceSystem& system, const ServiceDefinition& service, const std::string& served, OutputSink& out,
    OutputSink& err, const ServiceWaits& waits = ServiceWaits());

// The exit code: 0 removed or not installed; kExitNotAdministrator; kExitServiceFailed
// when it did not stop in time (it is then marked for deletion) or a step failed.
int UninstallService(ServiceSystem& system, const std::wstring& name, OutputSink& out, OutputSink& err,
    const ServiceWaits& waits = ServiceWaits());
