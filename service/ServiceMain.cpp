#include "service/ServiceMain.h"
#include "sensors/SensorsOptions.h"

int RunExporterService(const ServeOptions&) { return kExitServiceFailed; }
