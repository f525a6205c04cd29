// Registering and removing the exporter's Windows service from the command line:
//   --install-service [--serve [ADDRESS:]PORT] [--allow CIDR,...] [--simulated]
//   --uninstall-service
// The service VantoroSensors runs this program with --service and the serving options,
// starts automatically as LocalSystem, and reports a failed start in the Application event
// log from the event source of its name. The steps are service/ServiceSetup.h's.
#pragma once
#include "server/ServeOptions.h"
#include "service/ServiceSystem.h"
#include "tool/OutputSink.h"

// The service as this program registers it with these options.
ServiceDefinition ExporterServiceDefinition(const std::wstring& programPath, const ServeOptions& options);

// Registers (or updates) the service, starts it and waits until it runs or stops; the
// exit code (service/ServiceSetup.h).
int InstallExporterService(const ServeOptions& options, OutputSink& out, OutputSink& err);
// Stops the service, waits for its process to end, and removes it and its event source.
int UninstallExporterService(OutputSink& out, OutputSink& err);
