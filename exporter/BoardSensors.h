// The board's eight sensors as its own page shows them, in the dialog's order: the name of
// each in the readings' JSON, the dialog's label (its unit in it, as the sensors tool's
// text format writes it: a test holds the two alike), its kind (one plot per kind), the
// decimals of its numbers, and its value in a reading. The labels are UTF-8 whatever the
// compiler's narrow character set (the page's is UTF-8; the tool's console text is code
// page 936).
#pragma once
#include <cstddef>
#include "hw/SensorReadings.h"

namespace exporter {

enum class SensorKind { Temperature, Fan, Voltage };

struct BoardSensor {
    const char* name;   // as in /readings.json and /history.json: "cpu_temp_c", ...
    const char* label;  // the dialog's, UTF-8: "CPU温度(摄氏度)"
    SensorKind kind;
    int decimals;                         // shown on the page: whole degrees and rpm, volts to 0.01 V as the dialog
    int kept;                             // in /history.json: volts to the chip's 0.1 mV steps
    double (*of)(const SensorReadings&);  // NaN: no value (a fan without a reading)
};

constexpr std::size_t kBoardSensorCount = 8;
extern const BoardSensor kBoardSensors[kBoardSensorCount];

}  // namespace exporter
