// The exporter started by the service control manager (--service, on the command line
// the installed service is started with): the same run as on the console, on the port bus
// the options choose, reported to the manager as service/ServiceLifecycle.h says. A start
// that fails writes its one line to the Application event log, from the source the
// installation registered, and ends the service with the tool's exit code as its
// service-specific code.
#pragma once
#include "server/ServeOptions.h"
#include "tool/OutputSink.h"

// The exit code of the run. Started by hand from a console, says on err that the option
// is for the service control manager and gives kExitBadArguments.
int RunExporterService(const ServeOptions& options, OutputSink& err);
