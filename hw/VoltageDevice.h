// Registers of the board's voltage-control device at SMBus address 0x4E, the codes the
// program writes to them, and each code's conversion beside its inverse. The program and
// the simulated board both use this map.
#pragma once

namespace vdev {

constexpr int kRegCpuControl = 0x00;    // CPU voltage control: 0x00 default, 0x80 then 0x02 applies reg 0x02
constexpr int kRegCpuCode = 0x02;       // CPU voltage code: 63 - millivolts / 25
constexpr int kRegFieldClear = 0x10;    // read back with the chosen field cleared
constexpr int kRegVoltageCodes = 0x12;  // bits 1..0 memory code, bits 5..4 chipset code
constexpr int kRegLatch = 0x1A;         // written 0x00 before every memory or chipset choice

constexpr int kCpuDefault = 0x00;     // register 0x00: back to the board's default
constexpr int kCpuApplyStart = 0x80;  // register 0x00: first byte of applying register 0x02
constexpr int kCpuApplyCode = 0x02;   // register 0x00: second byte of applying register 0x02
constexpr int kCpuCodeBase = 63;      // code = 63 - millivolts * 40 / 1000
constexpr int kLatchValue = 0x00;

// A two-bit voltage code in register 0x12; a choice clears the same bits of register 0x10.
struct CodeField {
    int mask;   // the field's bits
    int shift;  // brings the field down to bits 1..0
    constexpr int KeepMask() const { return 0xFF & ~mask; }
};
constexpr CodeField kMemField {0x03, 0};      // memory code, bits 1..0 (keep-mask 0xFC)
constexpr CodeField kChipsetField {0x30, 4};  // chipset code, bits 5..4 (keep-mask 0xCF)

// The code a register byte holds in the field, and the byte with the field set to a
// code: codes 1 to 3 fill it, 0 and any other code leave it 00.
constexpr int FieldCode(const CodeField& field, int byte) { return (byte & field.mask) >> field.shift; }
constexpr int WithFieldCode(const CodeField& field, int byte, int code)
{
    return (byte & field.KeepMask()) | (code >= 1 && code <= 3 ? code << field.shift : 0);
}

// Memory codes by menu entry: default, +0.03 V, +0.06 V, +0.09 V.
constexpr int kMemCodeDefault = 3, kMemCodePlus003 = 2, kMemCodePlus006 = 1, kMemCodePlus009 = 0;
// Chipset codes by menu entry: the device pairs them differently from memory.
constexpr int kChipsetCodeDefault = 3, kChipsetCodePlus003 = 1, kChipsetCodePlus006 = 2, kChipsetCodePlus009 = 0;

// Chipset voltage, volts, by chipset code 0..3.
constexpr float kChipsetVoltByCode[4] = {1.329f, 1.267f, 1.299f, 1.237f};

// CPU voltage code for a voltage in millivolts (signed arithmetic, truncated toward
// zero), and the millivolts a code stands for.
constexpr int CpuCode(int millivolts) { return kCpuCodeBase - (millivolts * 40) / 1000; }
constexpr int CpuCodeMillivolts(int code) { return (kCpuCodeBase - code) * 25; }

// Chipset voltage of a chipset code (0..3), and the code of one of those voltages (the
// default code for any other).
float ChipsetVolts(int code);
int ChipsetCode(float volts);

// One step of the memory and chipset menus: +0.03 V over the board's default.
constexpr int kSettingStepMillivolts = 30;

// Raise of the memory voltage over its default, in millivolts, by memory code: 3 is the
// default, each code below it 30 mV more; and the code of a raise.
constexpr int MemRaiseMillivolts(int code) { return (kMemCodeDefault - code) * kSettingStepMillivolts; }
constexpr int MemCode(int raiseMillivolts) { return kMemCodeDefault - raiseMillivolts / kSettingStepMillivolts; }

// Raise of the chipset voltage over its default, in millivolts, by chipset code (0..3), as
// the menu names the code's entry: 0, 30, 60 or 90.
constexpr int ChipsetRaiseMillivolts(int code)
{
    return code == kChipsetCodePlus003 ? kSettingStepMillivolts
        : code == kChipsetCodePlus006  ? 2 * kSettingStepMillivolts
        : code == kChipsetCodePlus009  ? 3 * kSettingStepMillivolts
                                       : 0;
}

}  // namespace vdev
