/*
 * Takes port access first, then writes the header once and loops: wait until due, note the time,
 * read the board, write the result. Readings go to out and failures to err, so piped output holds
 * only data.
 */
#include "sensors/SensorsRun.h"
#include "sensors/ReadingFormat.h"
#include "tool/SystemTime.h"
#include "tool/ToolLine.h"

namespace {
std::string NotTakenLine(const SYSTEMTIME& time, HeldBus heldBus)
{
    return ToolLine("reading at " + IsoTime(ToUtcTime(time)) + " not taken: another program held the "
        + HeldBusName(heldBus) + " for " + std::to_string(kToolLockWaitMs) + " ms");
}

// Said once the output has failed; standard error may still reach someone.
std::string OutputFailedLine()
{
    return ToolLine("the output could not be written (closed pipe or full disk); stopped");
}
}  // namespace

int TakeReadings(const SensorsOptions& options, PortAccess& ports, SensorsPacing& pacing, OutputSink& out,
    OutputSink& err, const SharedBusLocks* locks)
{
    const std::string header = FormatHeader(options.format);
    if (!header.empty() && !out.Write(header)) {
        err.Write(OutputFailedLine());
        return kExitOutputFailed;
    }
    int exitCode = kExitDone;
    std::uint64_t due = pacing.NowMs();
    for (int taken = 0; options.count == 0 || taken < options.count; ++taken) {
        // Checked even when the reading is overdue, since Pause is then skipped and could not
        // report the stop.
        if (pacing.StopRequested())
            break;
        const std::uint64_t now = pacing.NowMs();
        // The comparison also keeps the unsigned subtraction from wrapping.
        if (now < due && pacing.Pause(static_cast<unsigned>(due - now)))
            break;
        // Counted from this start, so lost time is not caught up. With 1000 ms and a start at
        // 5000, a reading ending at 5300 pauses 700; one ending at 6400 is followed at once, and
        // the next is due at 7400.
        due = pacing.NowMs() + options.intervalMs;
        const SYSTEMTIME time = pacing.UtcNow();
        const BoardReading reading = ReadBoard(ports, locks);
        if (!reading.taken) {
            err.Write(NotTakenLine(time, reading.heldBus));
            // Later successes do not clear this code, and the missed reading still counts towards
            // options.count.
            exitCode = kExitReadingNotTaken;
            continue;
        }
        if (!out.Write(FormatReading(options.format, ToUtcTime(time), reading.readings, options.simulated))) {
            err.Write(OutputFailedLine());
            return kExitOutputFailed;
        }
    }
    return exitCode;
}

int RunSensors(const SensorsOptions& options, PortBus& bus, const std::string& libraryFolder, SensorsPacing& pacing,
    OutputSink& out, OutputSink& err, const SharedBusLocks* locks)
{
    PortAccess ports(&bus);
    if (!ports.Grant()) {
        err.Write(PortAccessRefusedLine(libraryFolder));
        return kExitNoPortAccess;
    }
    return TakeReadings(options, ports, pacing, out, err, locks);
}
