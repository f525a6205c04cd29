// The sensors tool once its bus is chosen: the grant, then readings at the interval until
// the count is reached or a stop is requested. One reading is what the main dialog does:
// the chipset setting read from the voltage-control device (as at its start-up), then
// one refresh cycle of the sensor chip, which leaves the bank select exactly as found.
// Nothing here writes the voltage-control device.
#pragma once
#include <windows.h>
#include <cstdint>
#include <ostream>
#include <string>
#include "hw/PortAccess.h"
#include "hw/PortBus.h"
#include "hw/SensorReadings.h"
#include "sensors/SensorsOptions.h"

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

// One reading: the chipset setting, then one refresh cycle.
SensorReadings ReadBoard(PortAccess& ports);

// The readings of a granted port access, written to out as they are taken; each one is
// finished before a stop request is looked at.
void TakeReadings(const SensorsOptions& options, PortAccess& ports, SensorsPacing& pacing, std::ostream& out);

// Asks the bus for port access, then takes the readings; the exit code. A refused grant
// is one line on err naming the folder where the library was looked for.
int RunSensors(const SensorsOptions& options, PortBus& bus, const std::string& libraryFolder, SensorsPacing& pacing,
    std::ostream& out, std::ostream& err);
