/*
 * Writes a reading as text, CSV or JSON by walking kSensors, so the three forms share the table's
 * order and the CSV header matches its rows column for column. Each value comes from its row's
 * function and is printed with the decimals of its kind; the forms differ in what stands for a
 * missing number. Both kinds of JSON object begin with JsonStart, which leaves the object open for
 * its caller to close.
 */
#include "readings/ReadingText.h"
#include <cstdio>
#include "readings/SensorTable.h"

namespace {

const char kSimulatedMark[] = "模拟主板 (simulated board)";
constexpr int kLabelColumns = 24;  // GBK: each Chinese character is two bytes and two columns

// A number as the dialog shows it: the kind's decimals, fixed.
std::string Shown(double number, const SensorKindRow& kind)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", kind.shownDecimals, number);
    return text;
}

// The number, or the given text for none.
std::string NumberOr(const Sensor& sensor, const SensorReadings& r, const char* none)
{
    const SensorValue value = sensor.of(r);
    return value.number ? Shown(*value.number, sensor.kind) : std::string(none);
}

const char* TrueOrFalse(bool value) { return value ? "true" : "false"; }

}  // namespace

std::string TextReading(const UtcTime& time, const SensorReadings& r, bool simulated)
{
    std::string text = IsoTime(time);
    if (simulated)
        text += std::string("  ") + kSimulatedMark;
    text += "\n";
    for (const Sensor& sensor : kSensors) {
        const SensorValue value = sensor.of(r);
        // Dereferencing number relies on a rule of the table: a value without a number carries a
        // dialog text. A fan at rest has both, and the text wins.
        const std::string shown
            = value.dialogText.empty() ? Shown(*value.number, sensor.kind) + " " + sensor.kind.unit : value.dialogText;
        char line[96];
        // A line has to fit in 95 bytes, or snprintf cuts off its end, line break included.
        std::snprintf(line, sizeof line, "  %-*s %s\n", kLabelColumns, sensor.label, shown.c_str());
        text += line;
    }
    return text + "\n";
}

std::string CsvHeader()
{
    std::string header = "time,simulated";
    for (const Sensor& sensor : kSensors)
        header += std::string(",") + sensor.key;
    return header + "\n";
}

std::string CsvReading(const UtcTime& time, const SensorReadings& r, bool simulated)
{
    std::string row = IsoTime(time) + "," + TrueOrFalse(simulated);
    // A fan without a reading still adds its comma, so later values stay in their columns.
    for (const Sensor& sensor : kSensors)
        row += "," + NumberOr(sensor, r, "");
    return row + "\n";
}

namespace {
std::string JsonStart(const UtcTime& time, bool simulated)
{
    return "{\"time\": \"" + IsoTime(time) + "\", \"simulated\": " + TrueOrFalse(simulated);
}
}  // namespace

std::string JsonReading(const UtcTime& time, const SensorReadings& r, bool simulated)
{
    std::string object = JsonStart(time, simulated);
    // The numbers go in unquoted, and null keeps the key present when a fan has no reading.
    for (const Sensor& sensor : kSensors)
        object += std::string(", \"") + sensor.key + "\": " + NumberOr(sensor, r, "null");
    return object + "}\n";
}

std::string JsonNotTaken(const UtcTime& time, HeldBus heldBus, bool simulated)
{
    return JsonStart(time, simulated) + ", \"error\": \"reading not taken: another program held the "
        + HeldBusLabel(heldBus) + " bus past the wait\"}\n";
}
