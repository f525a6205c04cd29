// A main dialog (no window) wired to the simulated board through the recording bus,
// on a virtual clock, with port access granted and both hardware bases set.
#pragma once
#include <gtest/gtest.h>
#include "hw/PortIo.h"
#include "sim/SimBoard.h"
#include "tests/support/RecordingBus.h"
#include "tests/support/Sequence.h"
#include "tests/support/VirtualClock.h"
#include "ui/VantoroDlg.h"

class HardwareFixture : public ::testing::Test {
protected:
    VirtualClock clock;
    SimBoard board {clock};
    RecordingBus bus {&board};
    CVantoroDlg dlg;

    void SetUp() override
    {
        InstallPortBus(&bus);
        ASSERT_TRUE(InitializeWinIo());
        dlg.InitSmbBase();
        bus.Clear();
    }
    void TearDown() override { InstallPortBus(nullptr); }

    // Sets a sensor register to a fixed byte (bank 0 unless given).
    void Pin(int reg, int value, int bank = 0)
    {
        board.Sensor().Pin(bank, static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value));
    }
    void PinAll(int value)
    {
        for (int reg : {0x20, 0x22, 0x24, 0x27, 0x28, 0x29, 0x47, 0x5D})
            Pin(reg, value);
        Pin(0x50, value, 1);
    }
    // Puts the bank-select register at a byte, as other software might leave it.
    void SetBankSelect(int value)
    {
        board.Sensor().WriteIndex(0x4E);
        board.Sensor().WriteData(static_cast<std::uint8_t>(value));
    }
};

// A typical board: bank select 0x80, CPU 47 °C, system 31 °C, memory count 164, CPU 84,
// +12 V 115, fan divisors system /4 and CPU /2, fan counts 161 (system) and 211 (CPU),
// chipset code 1 (+0.03 V, 1.267 V) with the memory at its default.
namespace typical {
// Pins the sensor registers and sets the voltage device's codes.
void PinBoard(SimBoard& board);
// The port traffic of one refresh cycle on that board.
std::vector<PortEvent> RefreshCycle();
// What the dialog's eight value controls show for it, 1000 .. 1011: temperatures, CPU
// volts, CPU fan, system fan, +12 V, memory, chipset.
extern const std::vector<std::string> kTexts;
}  // namespace typical

// Expected port traffic of the sensor chip and the SMBus, built from register operations.
namespace expect {
std::vector<PortEvent> HwmRead(int reg, int value);
std::vector<PortEvent> HwmWrite(int reg, int value);
std::vector<PortEvent> Bank(int bank);
std::vector<PortEvent> SmbWrite(int command, int value);
std::vector<PortEvent> SmbRead(int command, int value);
std::vector<PortEvent> Join(std::initializer_list<std::vector<PortEvent>> parts);
}  // namespace expect
