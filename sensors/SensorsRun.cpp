#include "sensors/SensorsRun.h"
#include "hw/SensorChip.h"
#include "hw/SensorReader.h"
#include "hw/VoltageControl.h"
#include "sensors/ReadingFormat.h"
#include "sensors/SystemTime.h"

namespace {
const SharedBusMutex* Isa(const SharedBusLocks* locks) { return locks ? &locks->isa : nullptr; }
const SharedBusMutex* Smbus(const SharedBusLocks* locks) { return locks ? &locks->smbus : nullptr; }

std::string NotTakenLine(const SYSTEMTIME& time, const char* heldBus)
{
    return "VantoroSensors: reading at " + IsoTime(ToUtcTime(time)) + " not taken: another program held the " + heldBus
        + " for " + std::to_string(kToolLockWaitMs) + " ms\n";
}

// Said once the output has failed; standard error may still reach someone.
const char kOutputFailedLine[]
    = "VantoroSensors: the output could not be written (closed pipe or full disk); stopped\n";
}  // namespace

SensorReadings ReadBoard(PortAccess& ports) { return ReadBoard(ports, nullptr).readings; }

BoardReading ReadBoard(PortAccess& ports, const SharedBusLocks* locks, HANDLE cancel)
{
    BoardReading reading;
    int voltageCodes = 0;
    {
        const SharedBusHold smbus(Smbus(locks), kToolLockWaitMs, cancel);
        if (!smbus.MayProceed()) {
            reading.heldBus = smbus.Result() == SharedBusHold::Outcome::TimedOut ? "SMBus" : nullptr;
            return reading;
        }
        // Register 0x12, as the dialog reads it at its start: the chipset setting, and the
        // memory setting in the same byte.
        voltageCodes = VoltageControl(SmbusHost(ports)).ReadCodes();
    }
    const SharedBusHold isa(Isa(locks), kToolLockWaitMs, cancel);
    if (!isa.MayProceed()) {
        reading.heldBus = isa.Result() == SharedBusHold::Outcome::TimedOut ? "sensor chip" : nullptr;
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

int TakeReadings(const SensorsOptions& options, PortAccess& ports, SensorsPacing& pacing, SensorsOutput& out,
    SensorsOutput& err, const SharedBusLocks* locks)
{
    const std::string header = FormatHeader(options.format);
    if (!header.empty() && !out.Write(header)) {
        err.Write(kOutputFailedLine);
        return kExitOutputFailed;
    }
    int exitCode = kExitDone;
    std::uint64_t due = pacing.NowMs();
    for (int taken = 0; options.count == 0 || taken < options.count; ++taken) {
        if (pacing.StopRequested())
            break;
        const std::uint64_t now = pacing.NowMs();
        if (now < due && pacing.Pause(static_cast<unsigned>(due - now)))
            break;
        due = pacing.NowMs() + options.intervalMs;
        const SYSTEMTIME time = pacing.UtcNow();
        const BoardReading reading = ReadBoard(ports, locks);
        if (!reading.taken) {
            err.Write(NotTakenLine(time, reading.heldBus));
            exitCode = kExitReadingNotTaken;
            continue;
        }
        if (!out.Write(FormatReading(options.format, ToUtcTime(time), reading.readings, options.simulated))) {
            err.Write(kOutputFailedLine);
            return kExitOutputFailed;
        }
    }
    return exitCode;
}

std::string PortAccessRefusedLine(const std::string& libraryFolder)
{
    return "VantoroSensors: port access refused (the port-driver library is missing, did not load, lacks an "
           "export, or refused access; loading its driver needs an administrator: on Windows Vista and later "
           "run this from a prompt started with \"Run as administrator\"); looked for WinIo32.dll, then "
           "WinIo.dll, only in "
        + libraryFolder + "\n";
}

int RunSensors(const SensorsOptions& options, PortBus& bus, const std::string& libraryFolder, SensorsPacing& pacing,
    SensorsOutput& out, SensorsOutput& err, const SharedBusLocks* locks)
{
    PortAccess ports(&bus);
    if (!ports.Grant()) {
        err.Write(PortAccessRefusedLine(libraryFolder));
        return kExitNoPortAccess;
    }
    return TakeReadings(options, ports, pacing, out, err, locks);
}
