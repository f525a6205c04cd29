// The installer's record of the service and its rollback, over a ServiceSystem and a
// ServiceRecordStore:
//   record:  what the service is now (or that there is none), kept before the installer's
//            action installs, updates or removes it;
//   restore: exactly that put back, then forgotten: a service that was there gets its
//            command line, display name, start type and event source again (created anew
//            when it is gone) and runs again if it ran; a service that was not there is
//            removed, since only the installer's own action can have made it. Nothing
//            recorded: nothing is touched.
#pragma once
#include <string>
#include "service/ServiceRecord.h"
#include "service/ServiceSetup.h"
#include "service/ServiceSystem.h"
#include "tool/OutputSink.h"

// NO_ERROR, or the error of the step that failed (nothing is then kept).
DWORD RecordService(ServiceSystem& system, ServiceRecordStore& store, const std::wstring& name);

// The exit code: 0 restored, or nothing recorded; kExitNotAdministrator; kExitServiceFailed.
int RestoreService(ServiceSystem& system, ServiceRecordStore& store, const std::wstring& name, OutputSink& out,
    OutputSink& err, const ServiceWaits& waits = ServiceWaits());
