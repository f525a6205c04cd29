// Hardware-monitor chip of the ZR-410/ZR-420: an index/data port pair and the byte
// registers the program reads. Counts are raw register bytes, 0 to 255.
#pragma once

namespace hwm {

constexpr int kIndexPort = 0x295;          // register number is written here; data port is +1
constexpr int kDataPortOffset = 1;

constexpr int kRegBankSelect = 0x4E;       // bit 7 set + bank number selects a bank
constexpr int kBankSelectFlag = 0x80;      // written with the bank number: 0x80 bank 0, 0x81 bank 1
constexpr int kBank0 = 0;
constexpr int kBank1 = 1;

// Bank 0.
constexpr int kRegCpuVoltage = 0x20;       // CPU core voltage, 16 mV per count
constexpr int kRegMemVoltage = 0x22;       // memory voltage, 16 mV per count, reads 22 mV high
constexpr int kReg12Voltage = 0x24;        // +12 V rail through a 56k/10k divider, 16 mV per count
constexpr int kRegSysTemp = 0x27;          // system temperature, whole degrees Celsius
constexpr int kRegSysFanCount = 0x28;      // system fan period count (1350000 / rpm / divisor)
constexpr int kRegCpuFanCount = 0x29;      // CPU fan period count
constexpr int kRegFanDivisor = 0x47;       // bits 7..6: system fan divisor, bits 5..4: CPU fan divisor
constexpr int kRegFanDivisorExtra = 0x5D;  // bit 6: system fan extra divisor bit, bit 5: CPU fan's
// Bank 1.
constexpr int kRegCpuTemp = 0x50;          // CPU temperature, whole degrees Celsius

} // namespace hwm
