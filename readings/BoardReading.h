// One reading of the board as data: taken, or not taken and why, with the eight values
// when taken. A reading is not taken when another program held one of the two buses past
// the wait, or when its wait for a bus was cancelled (the run is stopping).
#pragma once
#include "hw/SensorReadings.h"

// The bus another program held: the SMBus of the voltage-control device, or the ISA bus
// of the sensor chip. None: nothing held it (the reading was taken, or its wait cancelled).
enum class HeldBus { None, Smbus, SensorChip };

struct BoardReading {
    bool taken = false;
    HeldBus heldBus = HeldBus::None;  // when not taken
    SensorReadings readings;          // when taken
};

// The bus as the console's line names it: "SMBus", "sensor chip"; "" for none.
inline const char* HeldBusName(HeldBus bus)
{
    return bus == HeldBus::Smbus ? "SMBus" : bus == HeldBus::SensorChip ? "sensor chip" : "";
}

// The bus as the exporter's pages and series label it: "smbus", "isa"; "" for none.
inline const char* HeldBusLabel(HeldBus bus)
{
    return bus == HeldBus::Smbus ? "smbus" : bus == HeldBus::SensorChip ? "isa" : "";
}
