// One run of the exporter, the same from the console and as a service: port access from
// the bus, Winsock, the listening socket, then serving until a stop is asked for; the exit
// code. A refused grant, a port another program holds or an address that is not this
// machine's each end the run before it serves, with one line on err and a code of its own.
#pragma once
#include <string>
#include "hw/PortBus.h"
#include "hw/SharedBusLock.h"
#include "server/ExporterServer.h"
#include "tool/OutputSink.h"
#include "tool/ReadBoard.h"

// What starts a run and stops it: the console (Ctrl+C, its closing) or the service
// control manager.
class ServeHost {
public:
    virtual ~ServeHost() = default;
    // The server listens: from now on a stop goes through server.RequestStop().
    virtual void Listening(ExporterServer& server, const std::string& address) = 0;
    // The server has stopped: every connection closed, the last reading finished.
    virtual void Stopped() = 0;
    // A warning at the start, before Listening: one line, "VantoroSensors: warning: ...".
    virtual void Warning(const std::string& line) = 0;
};

// locks: the machine-wide bus locks of the real board; null for the simulated one.
int Serve(const ServerSettings& settings, PortBus& bus, const std::string& libraryFolder, const SharedBusLocks* locks,
    OutputSink& err, ServeHost& host);

// The line that says why the server could not listen (with its end), and the exit code for it.
int ListenFailureExit(const ListenResult& result, const std::string& address, std::string& line);
