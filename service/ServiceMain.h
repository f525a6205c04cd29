// The exporter started by the service control manager (not built yet).
#pragma once
#include "server/ServeOptions.h"

int RunExporterService(const ServeOptions& options);
