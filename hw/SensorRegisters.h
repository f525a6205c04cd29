// Hardware-monitor chip of the ZR-410/ZR-420: an index/data port pair and the byte
// registers the program reads, each with the bank it lives in. Counts are raw register
// bytes, 0 to 255. The program and the simulated board both use this map.
#pragma once

namespace hwm {

constexpr int kIndexPort = 0x295;  // register number is written here; data port is +1
constexpr int kDataPortOffset = 1;

constexpr int kBankSelectFlag = 0x80;  // written with the bank number: 0x80 bank 0, 0x81 bank 1
constexpr int kBankNumberMask = 0x07;  // bank number bits of the bank-select byte
constexpr int kBank0 = 0;
constexpr int kBank1 = 1;
constexpr int kAnyBank = -1;  // the bank select shows in every bank

// A byte register of the chip: the bank it lives in and its number there.
struct Register {
    int bank;
    int index;
};

constexpr Register kBankSelect {kAnyBank, 0x4E};  // bit 7 set + bank number selects a bank
// Bank 0.
constexpr Register kCpuVoltage {kBank0, 0x20};       // CPU core voltage, 16 mV per count
constexpr Register kMemVoltage {kBank0, 0x22};       // memory voltage, 16 mV per count, reads 22 mV high
constexpr Register kRail12Voltage {kBank0, 0x24};    // +12 V rail through a 56k/10k divider, 16 mV per count
constexpr Register kSysTemp {kBank0, 0x27};          // system temperature, whole degrees Celsius
constexpr Register kSysFanCount {kBank0, 0x28};      // system fan period count (1350000 / rpm / divisor)
constexpr Register kCpuFanCount {kBank0, 0x29};      // CPU fan period count
constexpr Register kFanDivisor {kBank0, 0x47};       // bits 7..6: system fan divisor, bits 5..4: CPU fan's
constexpr Register kFanDivisorExtra {kBank0, 0x5D};  // bit 6: system fan extra divisor bit, bit 5: CPU fan's
// Bank 1.
constexpr Register kCpuTemp {kBank1, 0x50};  // CPU temperature, whole degrees Celsius

}  // namespace hwm
