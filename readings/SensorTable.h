// The board's eight sensors, in the dialog's order: the one table every writer of a
// reading takes (the console's text, CSV and JSON, the /metrics page, the board's own page
// and its history). A new sensor is one row of kSensors, and the value it is read from in
// hw/SensorReadings.h.
// Each row: its key in JSON and CSV, the dialog's label (in the program's narrow
// character set for the console's text, code page 936, and in UTF-8 for the pages), its
// kind (unit, decimals and Prometheus family come with the kind), its name and English
// label as Linux's hardware monitors name an input, and its value in a reading.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include "hw/SensorReadings.h"

enum class SensorKind { Temperature, Fan, Voltage };

// What a kind of sensor shares: its unit after a number in text, the decimals the dialog
// shows and the finest step a reading has (volts: 0.01 V shown, the chip's 0.1 mV kept),
// and the node_exporter family its series go in, with that family's HELP.
struct SensorKindRow {
    SensorKind kind;
    const char* unit;  // "°C", "V", "rpm" (the program's narrow character set)
    int shownDecimals;
    int finestDecimals;
    const char* family;  // "node_hwmon_temp_celsius", ...
    const char* help;
};

// A sensor's value in one reading: its number, if it has one (a fan without a reading
// has none; a fan at rest is 0), and for a fan that is not turning the dialog's text,
// which the console's text shows instead of number and unit.
struct SensorValue {
    std::optional<double> number;
    std::string dialogText;
};

struct Sensor {
    const char* key;        // in JSON and CSV: "cpu_temp_c", ...
    const char* label;      // the dialog's, in the program's narrow character set: "CPU温度(摄氏度)"
    const char* labelUtf8;  // the same, UTF-8, for the pages
    const SensorKindRow& kind;
    const char* hwmonName;   // the input as Linux names it: "temp1", "in0", "fan1", ...
    const char* hwmonLabel;  // its English label: "CPU", "CPU core", ...
    SensorValue (*of)(const SensorReadings&);

    // The value as a plain number; NaN for none.
    double Number(const SensorReadings& readings) const;
};

// The kinds in the order of the /metrics page's families.
constexpr std::size_t kSensorKindCount = 3;
extern const SensorKindRow kSensorKinds[kSensorKindCount];

constexpr std::size_t kSensorCount = 8;
extern const Sensor kSensors[kSensorCount];
