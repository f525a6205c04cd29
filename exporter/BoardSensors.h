// The board's eight sensors as its own page shows them, in the dialog's order: the name of
// each in the readings' JSON (whose dialog label the page shows), its kind (one plot per
// kind), the decimals of its numbers, and its value in a reading.
#pragma once
#include <cstddef>
#include "hw/SensorReadings.h"

namespace exporter {

enum class SensorKind { Temperature, Fan, Voltage };

struct BoardSensor {
    const char* name;  // as in /readings.json and /history.json: "cpu_temp_c", ...
    SensorKind kind;
    int decimals;                         // shown on the page: whole degrees and rpm, volts to 0.01 V as the dialog
    int kept;                             // in /history.json: volts to the chip's 0.1 mV steps
    double (*of)(const SensorReadings&);  // NaN: no value (a fan without a reading)
};

constexpr std::size_t kBoardSensorCount = 8;
extern const BoardSensor kBoardSensors[kBoardSensorCount];

// The dialog's label of a sensor, its unit in it: "CPU温度(摄氏度)".
const char* LabelOf(const BoardSensor& sensor);

}  // namespace exporter
