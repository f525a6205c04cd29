/*
 * Both functions write one line to err and return kExitServiceFailed; they touch no service and
 * ignore the other parameters.
 */
#include "service/ServiceControl.h"
#include "sensors/SensorsOptions.h"

int InstallExporterService(const ServeOptions&, SensorsOutput&, SensorsOutput& err)
{
    err.Write("VantoroSensors: the service is not built yet\n");
    return kExitServiceFailed;
}

int UninstallExporterService(SensorsOutput&, SensorsOutput& err)
{
    err.Write("VantoroSensors: the service is not built yet\n");
    return kExitServiceFailed;
}
