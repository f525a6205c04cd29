// One snapshot of the board's readings: the eight values the main dialog shows, as
// numbers, and the texts the dialog shows for them. Seven come from the sensor chip
// (hw/SensorReader.h); the chipset voltage comes from the voltage-control device on the
// SMBus, and whoever takes the whole reading sets it, with the byte of register 0x12 it
// came from (which also holds the memory setting in force).
#pragma once
#include <string>
#include "hw/SensorConversions.h"

struct SensorReadings {
    int cpuTempC = 0;           // CPU temperature, whole degrees Celsius, 0 to 255
    int sysTempC = 0;           // system temperature, whole degrees Celsius, 0 to 255
    double cpuVolts = 0.0;      // CPU core voltage, volts, as converted (the texts round it)
    double memVolts = 0.0;      // memory voltage, volts
    double rail12Volts = 0.0;   // +12 V rail, volts
    float chipsetVolts = 0.0f;  // chipset voltage of the setting in force (voltage device, not the chip)
    int voltageCodes = -1;      // register 0x12 as that read found it (memory and chipset codes); -1: not read
    hwm::FanSpeed cpuFan;
    hwm::FanSpeed sysFan;

    // "%.2f" of each voltage; the fans' texts are their own (FanSpeed::Text).
    std::string CpuVoltText() const { return hwm::VoltText(cpuVolts); }
    std::string MemVoltText() const { return hwm::VoltText(memVolts); }
    std::string Rail12VoltText() const { return hwm::VoltText(rail12Volts); }
    std::string ChipsetVoltText() const { return hwm::VoltText(static_cast<double>(chipsetVolts)); }
};
