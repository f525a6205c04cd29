// Registers of the board's voltage-control device at SMBus address 0x4E and the codes
// the program writes to them.
#pragma once

namespace vdev {

constexpr int kRegCpuControl = 0x00;       // CPU voltage control: 0x00 default, 0x80 then 0x02 applies reg 0x02
constexpr int kRegCpuCode = 0x02;          // CPU voltage code: 63 - millivolts / 25
constexpr int kRegFieldClear = 0x10;       // read back with the chosen field cleared
constexpr int kRegVoltageCodes = 0x12;     // bits 1..0 memory code, bits 5..4 chipset code
constexpr int kRegLatch = 0x1A;            // written 0x00 before every memory or chipset choice

constexpr int kCpuDefault = 0x00;          // register 0x00: back to the board's default
constexpr int kCpuApplyStart = 0x80;       // register 0x00: first byte of applying register 0x02
constexpr int kCpuApplyCode = 0x02;        // register 0x00: second byte of applying register 0x02
constexpr int kCpuCodeBase = 63;           // code = 63 - millivolts * 40 / 1000
constexpr int kLatchValue = 0x00;

constexpr int kMemKeepMask = 0xFC;         // clears bits 1..0
constexpr int kMemShift = 0;
constexpr int kChipsetKeepMask = 0xCF;     // clears bits 5..4
constexpr int kChipsetShift = 4;
constexpr int kChipsetFieldMask = 0x30;

// Memory codes by menu entry: default, +0.03 V, +0.06 V, +0.09 V.
constexpr int kMemCodeDefault = 3, kMemCodePlus003 = 2, kMemCodePlus006 = 1, kMemCodePlus009 = 0;
// Chipset codes by menu entry: the device pairs them differently from memory.
constexpr int kChipsetCodeDefault = 3, kChipsetCodePlus003 = 1, kChipsetCodePlus006 = 2,
              kChipsetCodePlus009 = 0;

// Chipset voltage, volts, by chipset code 0..3.
constexpr float kChipsetVoltByCode[4] = {1.329f, 1.267f, 1.299f, 1.237f};

} // namespace vdev
