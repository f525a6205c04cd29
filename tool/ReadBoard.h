// One reading of the board as the tool takes it, from the console, the exporter or the
// service: the chipset setting read from the voltage-control device (as the main dialog
// does at its start-up), then one refresh cycle of the sensor chip, which leaves the bank
// select exactly as found. On the real board each part holds its bus's machine-wide lock,
// so the dialog and other programs reading the same chip are never cut into. Nothing here
// writes the voltage-control device.
#pragma once
#include <windows.h>
#include <string>
#include "hw/PortAccess.h"
#include "hw/SensorReadings.h"
#include "hw/SharedBusLock.h"
#include "readings/BoardReading.h"

// How long the tool waits for each bus lock, ms: longer than any whole command of the
// main dialog holds the SMBus (its longest, a memory or chipset choice, 380 ms), with
// room for the waits of a busy machine to run long.
constexpr DWORD kToolLockWaitMs = 2000;

// One reading without locks: the chipset setting, then one refresh cycle.
SensorReadings ReadBoard(PortAccess& ports);
// One reading holding the SMBus lock for the chipset read, then the sensor chip's lock
// for the refresh cycle; locks null: uncoordinated. A bus another program keeps past
// kToolLockWaitMs leaves the reading not taken, naming that bus. cancel, when signalled,
// ends a wait for a lock at once, and the reading is not taken with no bus named.
BoardReading ReadBoard(PortAccess& ports, const SharedBusLocks* locks, HANDLE cancel = nullptr);

// The one line that says port access was refused: why that may be, and the folder where
// the library was looked for.
std::string PortAccessRefusedLine(const std::string& libraryFolder);
