#include "tool/ReadBoard.h"
#include "hw/SensorChip.h"
#include "hw/SensorReader.h"
#include "hw/VoltageControl.h"
#include "tool/ToolLine.h"

namespace {
const SharedBusMutex* Isa(const SharedBusLocks* locks) { return locks ? &locks->isa : nullptr; }
const SharedBusMutex* Smbus(const SharedBusLocks* locks) { return locks ? &locks->smbus : nullptr; }

// The bus of a hold that may not proceed: held past the wait, or none when cancelled.
HeldBus HeldOr(const SharedBusHold& hold, HeldBus bus)
{
    return hold.Result() == SharedBusHold::Outcome::TimedOut ? bus : HeldBus::None;
}
}  // namespace

SensorReadings ReadBoard(PortAccess& ports) { return ReadBoard(ports, nullptr).readings; }

BoardReading ReadBoard(PortAccess& ports, const SharedBusLocks* locks, HANDLE cancel)
{
    BoardReading reading;
    int voltageCodes = 0;
    {
        const SharedBusHold smbus(Smbus(locks), kToolLockWaitMs, cancel);
        if (!smbus.MayProceed()) {
            reading.heldBus = HeldOr(smbus, HeldBus::Smbus);
            return reading;
        }
        // Register 0x12, as the dialog reads it at its start: the chipset setting, and the
        // memory setting in the same byte.
        voltageCodes = VoltageControl(SmbusHost(ports)).ReadCodes();
    }
    const SharedBusHold isa(Isa(locks), kToolLockWaitMs, cancel);
    if (!isa.MayProceed()) {
        reading.heldBus = HeldOr(isa, HeldBus::SensorChip);
        return reading;
    }
    // The chip's seven values and the voltage device's settings make the reading.
    SensorChip chip(ports);
    reading.readings = SensorReader(chip).Read();
    reading.readings.chipsetVolts = vdev::ChipsetVolts(vdev::FieldCode(vdev::kChipsetField, voltageCodes));
    reading.readings.voltageCodes = voltageCodes;
    reading.taken = true;
    return reading;
}

std::string PortAccessRefusedLine(const std::string& libraryFolder)
{
    return ToolLine("port access refused (the port-driver library is missing, did not load, lacks an export, or "
                    "refused access; loading its driver needs an administrator: on Windows Vista and later run "
                    "this from a prompt started with \"Run as administrator\"); looked for WinIo32.dll, then "
                    "WinIo.dll, only in "
        + libraryFolder);
}
