// The sensors tool's output formats. Every value is the one the main dialog shows for the
// same registers: the same conversions, voltages rounded to two decimals as the dialog
// rounds them. A stopped fan is 0 rpm; a fan with no reading has no number (null in
// JSON, an empty field in CSV, the dialog's text in text). Readings of the simulated
// board say so in every format.
// No Windows header: the exporter's readings page, which also builds natively, is the JSON
// format's object.
#pragma once
#include <string>
#include "hw/SensorReadings.h"
#include "sensors/SensorsOptions.h"
#include "sensors/UtcTime.h"

// What comes before the first reading: CSV's header line; nothing for text and JSON.
std::string FormatHeader(OutputFormat format);

// One reading taken at the given time, ending with a line break.
std::string FormatReading(OutputFormat format, const UtcTime& utc, const SensorReadings& readings, bool simulated);
