// The sensor chip's register operations as the refresh cycle uses them: read a register,
// write one, select a bank. The dialog implements them as its own members on its base and
// the program's port operations; the console tool and the exporter read through the chip
// class (hw/SensorChip.h). The cycle's order (hw/SensorReader.h) is written once over them.
#pragma once

class HwmRegisters {
public:
    // The register's byte, zero-extended (0 to 255).
    virtual int ReadHwmReg(int index) = 0;
    // Only the low byte of index and value reaches the chip.
    virtual void WriteHwmReg(int index, int value) = 0;
    // Writes 0x80 + bank to the bank-select register.
    virtual void SelectHwmBank(int bank) = 0;

protected:
    ~HwmRegisters() = default;
};
