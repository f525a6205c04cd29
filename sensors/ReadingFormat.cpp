/*
 * Picks the writer by format. CSV alone has a header, so an empty header means nothing to write; a
 * format without its own case prints as text.
 */
#include "sensors/ReadingFormat.h"
#include "readings/ReadingText.h"

std::string FormatHeader(OutputFormat format) { return format == OutputFormat::Csv ? CsvHeader() : std::string(); }

std::string FormatReading(OutputFormat format, const UtcTime& utc, const SensorReadings& readings, bool simulated)
{
    switch (format) {
    case OutputFormat::Csv:
        return CsvReading(utc, readings, simulated);
    case OutputFormat::Json:
        return JsonReading(utc, readings, simulated);
    default:
        return TextReading(utc, readings, simulated);
    }
}
