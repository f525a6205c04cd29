// The refresh cycle on the sensor chip, over its register operations (hw/HwmRegisters.h).
// Its three steps each read their registers into a snapshot: temperatures, voltages,
// fans; the whole cycle saves the bank-select byte first and writes it back last, exactly
// as found. The main dialog runs the same cycle through its own register operations, with
// steps of its own that show each part (ui/VantoroHardware.cpp); the console tool and the
// exporter through the chip class.
#pragma once
#include "hw/HwmRegisters.h"
#include "hw/SensorReadings.h"
#include "hw/SensorRegisters.h"

// One refresh cycle in its fixed order. Steps gives ReadTemperatures, ReadVoltages and
// ReadFanSpeeds, each reading through the same chip.
template <typename Steps> void RunRefreshCycle(HwmRegisters& chip, Steps& steps)
{
    const int savedBank = chip.ReadHwmReg(hwm::kBankSelect.index);
    steps.ReadTemperatures();
    steps.ReadVoltages();
    steps.ReadFanSpeeds();
    chip.WriteHwmReg(hwm::kBankSelect.index, savedBank);
}

class SensorReader {
public:
    // chip: the register operations, which outlive the reader.
    explicit SensorReader(HwmRegisters& chip) : m_chip(chip) { }

    // The steps of the cycle; each returns the snapshot with its part filled in. The
    // chipset voltage is not the chip's: it stays 0 here, for the caller that reads the
    // voltage-control device to set.
    SensorReadings ReadTemperatures();
    SensorReadings ReadVoltages();
    SensorReadings ReadFanSpeeds();

    // One whole refresh cycle, the bank select restored.
    SensorReadings Read();

private:
    HwmRegisters& m_chip;
    SensorReadings m_readings;
};
