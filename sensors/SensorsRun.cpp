#include "sensors/SensorsRun.h"
#include "hw/SensorReader.h"
#include "hw/VoltageControl.h"
#include "sensors/ReadingFormat.h"

SensorReadings ReadBoard(PortAccess& ports)
{
    const float chipsetVolts = VoltageControl(SmbusHost(ports)).ReadChipsetVolts();
    return SensorReader(SensorChip(ports), chipsetVolts).Read();
}

void TakeReadings(const SensorsOptions& options, PortAccess& ports, SensorsPacing& pacing, std::ostream& out)
{
    out << FormatHeader(options.format) << std::flush;
    std::uint64_t due = pacing.NowMs();
    for (int taken = 0; options.count == 0 || taken < options.count; ++taken) {
        if (pacing.StopRequested())
            break;
        const std::uint64_t now = pacing.NowMs();
        if (now < due && pacing.Pause(static_cast<unsigned>(due - now)))
            break;
        due = pacing.NowMs() + options.intervalMs;
        const SYSTEMTIME time = pacing.UtcNow();
        const SensorReadings readings = ReadBoard(ports);
        out << FormatReading(options.format, time, readings, options.simulated) << std::flush;
    }
}

int RunSensors(const SensorsOptions& options, PortBus& bus, const std::string& libraryFolder, SensorsPacing& pacing,
    std::ostream& out, std::ostream& err)
{
    PortAccess ports(&bus);
    if (!ports.Grant()) {
        err << "VantoroSensors: port access refused (the port-driver library is missing, did not load, lacks an "
               "export, or refused access); looked for WinIo32.dll, then WinIo.dll, only in "
            << libraryFolder << std::endl;
        return kExitNoPortAccess;
    }
    TakeReadings(options, ports, pacing, out);
    return kExitDone;
}
