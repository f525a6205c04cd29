// What a page is made from: one reading of the board as the exporter serves it, with the
// exporter's own counts, and what the exporter is.
#pragma once
#include <cstdint>
#include <string>
#include "hw/SensorReadings.h"
#include "sensors/UtcTime.h"

namespace exporter {

struct ServedReading {
    bool ok = false;                 // the reading was taken; else another program held a bus
    SensorReadings readings;         // when ok
    UtcTime takenAt;                 // when the reading began
    std::uint64_t ageMs = 0;         // from its beginning to the moment it is served
    const char* heldBus = nullptr;   // when not ok: "isa" (the sensor chip) or "smbus"
    std::uint64_t skippedIsa = 0;    // readings not taken so far: the sensor chip's bus held
    std::uint64_t skippedSmbus = 0;  // ... the SMBus held
};

struct ExporterIdentity {
    bool simulated = false;  // the simulated board, not the driver's
    std::string version;     // the program's version, e.g. "1.0.0.1"
};

}  // namespace exporter
