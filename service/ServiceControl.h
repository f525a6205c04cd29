// Registering and removing the exporter's Windows service (not built yet).
#pragma once
#include "sensors/SensorsRun.h"
#include "server/ServeOptions.h"

int InstallExporterService(const ServeOptions& options, SensorsOutput& out, SensorsOutput& err);
int UninstallExporterService(SensorsOutput& out, SensorsOutput& err);
