/*
 * Ties each sensor's names, kind and decimals to a function that picks its value out of a reading,
 * so callers can loop over the rows without knowing the reading's fields. The lambdas capture
 * nothing, which lets them convert to the plain function pointer in the row.
 */
#include "exporter/BoardSensors.h"
#include <cmath>

namespace exporter {

namespace {

double FanValue(const hwm::FanSpeed& fan)
{
    // NaN keeps an unread fan apart from a stopped one: any state other than NoReading and Turning
    // gives a real 0.
    if (fan.state == hwm::FanSpeed::NoReading)
        return std::nan("");
    return fan.state == hwm::FanSpeed::Turning ? fan.rpm : 0;
}

}  // namespace

// A ninth row would not compile, but a missing one would leave a null function pointer at the end.
const BoardSensor kBoardSensors[kBoardSensorCount] = {
    {"cpu_temp_c", u8"CPU温度(摄氏度)", SensorKind::Temperature, 0, 0,
        [](const SensorReadings& r) { return double(r.cpuTempC); }},
    {"system_temp_c", u8"系统温度(摄氏度)", SensorKind::Temperature, 0, 0,
        [](const SensorReadings& r) { return double(r.sysTempC); }},
    {"cpu_volts", u8"CPU电压(伏)", SensorKind::Voltage, 2, 4, [](const SensorReadings& r) { return r.cpuVolts; }},
    {"memory_volts", u8"内存电压(伏)", SensorKind::Voltage, 2, 4, [](const SensorReadings& r) { return r.memVolts; }},
    {"chipset_volts", u8"芯片组电压(伏)", SensorKind::Voltage, 2, 4,
        [](const SensorReadings& r) { return double(r.chipsetVolts); }},
    {"rail_12v_volts", u8"+12伏电压(伏)", SensorKind::Voltage, 2, 4,
        [](const SensorReadings& r) { return r.rail12Volts; }},
    {"cpu_fan_rpm", u8"CPU风扇转速(转/分钟)", SensorKind::Fan, 0, 0,
        [](const SensorReadings& r) { return FanValue(r.cpuFan); }},
    {"system_fan_rpm", u8"系统风扇转速(转/分钟)", SensorKind::Fan, 0, 0,
        [](const SensorReadings& r) { return FanValue(r.sysFan); }},
};

}  // namespace exporter
