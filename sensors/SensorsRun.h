// The sensors tool once its bus is chosen: the grant, then readings at the interval until
// the count is reached, a stop is requested or the output fails. One reading is what the
// main dialog does: the chipset setting read from the voltage-control device (as at its
// start-up), then one refresh cycle of the sensor chip, which leaves the bank select
// exactly as found. On the real board each part holds its bus's machine-wide lock, so
// the dialog and other programs reading the same chip are never cut into. Nothing here
// writes the voltage-control device.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include "hw/PortAccess.h"
#include "hw/PortBus.h"
#include "hw/SensorReadings.h"
#include "hw/SharedBusLock.h"
#include "sensors/SensorsOptions.h"
#include "tool/BusWait.h"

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

// Where text goes: standard output or error (sensors/FileOutput.h), or a test's string.
class SensorsOutput {
public:
    virtual ~SensorsOutput() = default;
    // False when the text could not all be written (a closed pipe, a full disk).
    virtual bool Write(const std::string& text) = 0;
};

// One reading, or the bus that another program kept past the wait.
struct BoardReading {
    bool taken = false;
    const char* heldBus = nullptr;  // when not taken: "SMBus" or "sensor chip" (none: cancelled)
    SensorReadings readings;
};

// One reading without locks: the chipset setting, then one refresh cycle.
SensorReadings ReadBoard(PortAccess& ports);
// One reading holding the SMBus lock for the chipset read, then the sensor chip's lock
// for the refresh cycle; locks null: uncoordinated. cancel, when signalled, ends a wait
// for a lock at once and the reading is not taken.
BoardReading ReadBoard(PortAccess& ports, const SharedBusLocks* locks, HANDLE cancel = nullptr);

// The readings of a granted port access, written to out as they are taken; each one is
// finished before a stop request is looked at. A reading whose bus stayed taken is one
// line on err and nothing on out. Gives the exit code: done, a reading not taken, or
// output failed (at the first failed write, nothing more is read or written).
int TakeReadings(const SensorsOptions& options, PortAccess& ports, SensorsPacing& pacing, SensorsOutput& out,
    SensorsOutput& err, const SharedBusLocks* locks = nullptr);

// The one line that says port access was refused: why that may be, and the folder where
// the library was looked for.
std::string PortAccessRefusedLine(const std::string& libraryFolder);

// Asks the bus for port access, then takes the readings; the exit code. A refused grant
// is one line on err naming the folder where the library was looked for.
int RunSensors(const SensorsOptions& options, PortBus& bus, const std::string& libraryFolder, SensorsPacing& pacing,
    SensorsOutput& out, SensorsOutput& err, const SharedBusLocks* locks = nullptr);
