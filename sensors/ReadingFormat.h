// The sensors tool's output formats, chosen with --format: the readings' writers
// (readings/ReadingText.h) by format.
#pragma once
#include <string>
#include "hw/SensorReadings.h"
#include "readings/UtcTime.h"
#include "sensors/SensorsOptions.h"

// What comes before the first reading: CSV's header line; nothing for text and JSON.
std::string FormatHeader(OutputFormat format);

// One reading taken at the given time, ending with a line break.
std::string FormatReading(OutputFormat format, const UtcTime& utc, const SensorReadings& readings, bool simulated);
