// The sensors tool once its bus is chosen: the grant, then readings at the interval until
// the count is reached, a stop is requested or the output fails. One reading is the
// tool's (tool/ReadBoard.h), as the main dialog takes it.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include "hw/PortBus.h"
#include "sensors/SensorsOptions.h"
#include "tool/OutputSink.h"
#include "tool/ReadBoard.h"

// Time and stopping, as the loop sees them: the console's (sensors/ConsolePacing.h) or a
// test's.
class SensorsPacing {
public:
    virtual ~SensorsPacing() = default;
    virtual SYSTEMTIME UtcNow() = 0;
    // A steady count of milliseconds.
    virtual std::uint64_t NowMs() = 0;
    // Waits the milliseconds, or less once a stop is requested; true when a stop ended it.
    virtual bool Pause(unsigned milliseconds) = 0;
    virtual bool StopRequested() = 0;
};

// The readings of a granted port access, written to out as they are taken; each one is
// finished before a stop request is looked at. A reading whose bus stayed taken is one
// line on err and nothing on out. Gives the exit code: done, a reading not taken, or
// output failed (at the first failed write, nothing more is read or written).
int TakeReadings(const SensorsOptions& options, PortAccess& ports, SensorsPacing& pacing, OutputSink& out,
    OutputSink& err, const SharedBusLocks* locks = nullptr);

// Asks the bus for port access, then takes the readings; the exit code. A refused grant
// is one line on err naming the folder where the library was looked for.
int RunSensors(const SensorsOptions& options, PortBus& bus, const std::string& libraryFolder, SensorsPacing& pacing,
    OutputSink& out, OutputSink& err, const SharedBusLocks* locks = nullptr);
