#include "exporter/BoardSensors.h"
#include <cmath>
#include "sensors/ReadingFormat.h"

namespace exporter {

namespace {

double FanValue(const hwm::FanSpeed& fan)
{
    if (fan.state == hwm::FanSpeed::NoReading)
        return std::nan("");
    return fan.state == hwm::FanSpeed::Turning ? fan.rpm : 0;
}

}  // namespace

const BoardSensor kBoardSensors[kBoardSensorCount] = {
    {"cpu_temp_c", SensorKind::Temperature, 0, 0, [](const SensorReadings& r) { return double(r.cpuTempC); }},
    {"system_temp_c", SensorKind::Temperature, 0, 0, [](const SensorReadings& r) { return double(r.sysTempC); }},
    {"cpu_volts", SensorKind::Voltage, 2, 4, [](const SensorReadings& r) { return r.cpuVolts; }},
    {"memory_volts", SensorKind::Voltage, 2, 4, [](const SensorReadings& r) { return r.memVolts; }},
    {"chipset_volts", SensorKind::Voltage, 2, 4, [](const SensorReadings& r) { return double(r.chipsetVolts); }},
    {"rail_12v_volts", SensorKind::Voltage, 2, 4, [](const SensorReadings& r) { return r.rail12Volts; }},
    {"cpu_fan_rpm", SensorKind::Fan, 0, 0, [](const SensorReadings& r) { return FanValue(r.cpuFan); }},
    {"system_fan_rpm", SensorKind::Fan, 0, 0, [](const SensorReadings& r) { return FanValue(r.sysFan); }},
};

const char* LabelOf(const BoardSensor& sensor)
{
    const char* label = DialogLabelOf(sensor.name);
    return label != nullptr ? label : sensor.name;
}

}  // namespace exporter
