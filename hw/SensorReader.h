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
    // chipsetVolts: the chipset voltage to carry into the snapshot; it comes from the
    // voltage-control device, not from the chip.
    explicit SensorReader(SensorChip chip, float chipsetVolts = 0.0f);

    // The steps of the cycle; each returns the snapshot with its part filled in.
    SensorReadings ReadTemperatures();
    SensorReadings ReadVoltages();
    SensorReadings ReadFanSpeeds();

    // One whole refresh cycle, the bank select restored.
    SensorReadings Read();

private:
    SensorChip m_chip;
    SensorReadings m_readings;
};
