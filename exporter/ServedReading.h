// What a page is made from: one reading of the board as the exporter serves it, with the
// exporter's own counts, and what the exporter is.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include "readings/BoardReading.h"
#include "readings/UtcTime.h"

namespace exporter {

// The reading itself (taken, or the bus another program held), and what the server adds.
struct ServedReading : BoardReading {
    UtcTime takenAt;                 // when the reading began
    std::uint64_t ageMs = 0;         // from its beginning to the moment it is served
    std::uint64_t skippedIsa = 0;    // readings not taken so far: the sensor chip's bus held
    std::uint64_t skippedSmbus = 0;  // ... the SMBus held
};

// The machine the exporter runs on, as Windows reports it, in the form of the fields of
// Linux's uname that node_exporter's node_uname_info carries (the system's name,
// "Windows", is fixed). Read once at start (server/MachineName.h); UTF-8.
struct MachineName {
    std::string nodename;    // the computer's name
    std::string release;     // the version number, e.g. "5.1"
    std::string version;     // the version, build and service pack, e.g. "5.1.2600 Service Pack 3"
    std::string machine;     // the processor architecture as Windows names it: "x86", "AMD64", ...
    std::string domainname;  // the workgroup or domain the machine is in; "(none)" when none
};

struct ExporterIdentity {
    ExporterIdentity(bool simulated = false, std::string version = std::string(), MachineName machine = MachineName()) :
        simulated(simulated), version(std::move(version)), machine(std::move(machine))
    {
    }
    bool simulated;       // the simulated board, not the driver's
    std::string version;  // the program's version, e.g. "1.0.0.1"
    MachineName machine;  // what the machine is
};

}  // namespace exporter
