// The refresh cycle on the sensor chip. Its three steps each read their registers into
// a snapshot: temperatures, voltages, fans; the whole cycle saves the bank-select byte
// first and writes it back last, exactly as found. The main dialog runs the same cycle
// with steps of its own that show each part (ui/VantoroHardware.cpp).
#pragma once
#include "hw/SensorChip.h"
#include "hw/SensorReadings.h"

// One refresh cycle in its fixed order. Steps gives ReadTemperatures, ReadVoltages and
// ReadFanSpeeds, each reading through the same chip.
template <typename Steps> void RunRefreshCycle(SensorChip chip, Steps& steps)
{
    const int savedBank = chip.Read(hwm::kBankSelect.index);
    steps.ReadTemperatures();
    steps.ReadVoltages();
    steps.ReadFanSpeeds();
    chip.Write(hwm::kBankSelect.index, savedBank);
}

class SensorReader {
public:
    explicit SensorReader(SensorChip chip) : m_chip(chip) { }

    // The steps of the cycle; each returns the snapshot with its part filled in. The
    // chipset voltage is not the chip's: it stays 0 here, for the caller that reads the
    // voltage-control device to set.
    SensorReadings ReadTemperatures();
    SensorReadings ReadVoltages();
    SensorReadings ReadFanSpeeds();

    // One whole refresh cycle, the bank select restored.
    SensorReadings Read();

private:
    SensorChip m_chip;
    SensorReadings m_readings;
};
