// The sensors tool's command line when it serves its readings over HTTP or looks after its
// Windows service:
//   VantoroSensors --serve [[ADDRESS:]PORT] [--allow CIDR[,CIDR...]] [--simulated [--drill NAME[:SECONDS]]]
//   VantoroSensors --install-service [--serve [ADDRESS:]PORT] [--allow CIDR,...] [--simulated]
//   VantoroSensors --uninstall-service
// and --service, with the serving options, on the command line the service control manager
// starts the service with. The readings options (--count, --interval, --format) do not go
// with them.
#pragma once
#include <string>
#include <vector>
#include "server/ExporterServer.h"
#include "sim/SimDrill.h"

enum class ServeMode {
    Serve,             // serve until Ctrl+C or the console's closing
    InstallService,    // register the service with these options, and start it
    UninstallService,  // stop the service and remove it
    RunService,        // started by the service control manager
};

struct ServeOptions {
    ServeMode mode = ServeMode::Serve;
    ServerSettings settings;  // where to listen and whom to serve
    bool simulated = false;
    SimDrill drill;  // --drill: a fault the simulated board plays (console serving only)
};

// Whether the arguments are the serving kind: any of --serve, --allow, --install-service,
// --uninstall-service or --service among them.
bool AsksToServe(const std::vector<std::string>& args);

// Reads them; on a bad one false, and what was wrong in problem.
bool ParseServeOptions(const std::vector<std::string>& args, ServeOptions& options, std::string& problem);

// The arguments that give the same settings again (after --service, in the service's
// command line): "--serve 127.0.0.1:10410 --allow 10.0.0.0/8 --simulated".
std::string ServeArguments(const ServeOptions& options);

// The line a run gives at its start when it listens on every interface (0.0.0.0) without
// --allow, and so serves any client that reaches the machine; empty otherwise.
std::string OpenToEveryClientWarning(const ServerSettings& settings);
