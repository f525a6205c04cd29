/*
 * Takes one serving run from port access to exit code. Each step must succeed before the next
 * begins: the port grant, Winsock, then the listener; a failure writes its line and returns at
 * once. The host hears of a warning first, then that the server listens, and after Run returns
 * that it has stopped. Locals are destroyed in reverse order, so the server goes before the clock,
 * Winsock and port access it relies on.
 */
#include "server/ServeRun.h"
#include "hw/PortAccess.h"
#include "platform/TickClock.h"
#include "server/MachineName.h"
#include "server/ServeOptions.h"
#include "tool/ExitCodes.h"
#include "tool/ToolLine.h"

// Maps a listen failure to its message and exit code. A taken port and a denied one share an exit
// code and differ only in the text.
int ListenFailureExit(const ListenResult& result, const std::string& address, std::string& line)
{
    const std::string code = " (Winsock error " + std::to_string(result.error) + ")";
    switch (result.failure) {
    case ListenFailure::PortTaken:
        line = ToolLine("cannot listen on " + address + ": another program already listens on that port" + code);
        return kExitPortTaken;
    case ListenFailure::AccessDenied:
        line = ToolLine("cannot listen on " + address + ": the system keeps that port from this program" + code);
        return kExitPortTaken;
    case ListenFailure::AddressNotLocal:
        line = ToolLine("cannot listen on " + address + ": the address is not one of this machine's" + code);
        return kExitAddressNotLocal;
    // Here result.error is a Windows error, not a Winsock one, so the line is built without the
    // shared suffix.
    case ListenFailure::NoReadingThread:
        // Nothing would ever answer a scrape: the run ends before it listens.
        line = ToolLine("cannot serve on " + address
            + ": the thread that takes the board's readings could not be started (Windows error "
            + std::to_string(result.error) + ")");
        return kExitNetworkFailed;
    default:
        line = ToolLine("cannot listen on " + address + code);
        return kExitNetworkFailed;
    }
}

int Serve(const ServerSettings& settings, PortBus& bus, const std::string& libraryFolder, const SharedBusLocks* locks,
    OutputSink& err, ServeHost& host)
{
    PortAccess ports(&bus);
    if (!ports.Grant()) {
        err.Write(PortAccessRefusedLine(libraryFolder));
        return kExitNoPortAccess;
    }
    // Must outlive the server, whose sockets have to be closed before WSACleanup runs.
    const WinsockSession winsock;
    if (!winsock.Started()) {
        err.Write(ToolLine("the network could not be started (Winsock error " + std::to_string(winsock.Error()) + ")"));
        return kExitNetworkFailed;
    }
    const std::string address
        = exporter::Ipv4Text(settings.listen.address) + ":" + std::to_string(settings.listen.port);
    // Only the reading thread touches the ports, one reading at a time.
    TickClock clock;
    // A copy, because the caller's settings are const and the machine's names have to be added.
    ServerSettings served = settings;
    served.identity.machine = ReadMachineName();  // once: what the machine is does not change while it runs
    // The reader holds ports by reference and locks as a plain pointer, so both must last as long
    // as the server.
    ExporterServer server(
        served, [&ports, locks](HANDLE cancel) { return ReadBoard(ports, locks, cancel); }, clock);
    const ListenResult listening = server.Listen();
    if (listening.failure != ListenFailure::None) {
        std::string line;
        const int exitCode = ListenFailureExit(listening, address, line);
        err.Write(line);
        return exitCode;
    }
    const std::string warning = OpenToEveryClientWarning(settings);
    if (!warning.empty())
        host.Warning(warning);
    host.Listening(server, address);
    // Blocks this thread until a stop is asked for through the server that the host was given.
    server.Run();
    host.Stopped();
    return kExitDone;
}
