// The voltage-control device on the SMBus: the CPU voltage code, and the memory and
// chipset codes, each a field of register 0x12 (hw/VoltageDevice.h). Every choice is
// written at once; nothing is read back after a write. A small value object over the
// SMBus host.
#pragma once
#include "hw/SmbusHost.h"
#include "hw/VoltageDevice.h"

class VoltageControl {
public:
    explicit VoltageControl(SmbusHost host) : m_host(host) { }

    // CPU voltage code for the millivolts into register 0x02, then 0x80 and 0x02 into
    // register 0x00: three writes, 240 ms.
    void SetCpuVoltage(int millivolts);
    // Register 0x00 back to 0x00: one write, 80 ms.
    void RestoreCpuVoltage();
    // Latch, register 0x10 with the field cleared, register 0x12 with the field set to
    // the code: write, read, write, read, write, 380 ms.
    void SetCode(const vdev::CodeField& field, int code);
    // The code in register 0x12's field: one read, 70 ms.
    int ReadCode(const vdev::CodeField& field);
    // Register 0x12 as a whole: the memory and the chipset codes in force. One read, 70 ms.
    int ReadCodes();
    // The chipset voltage of the chipset code in force.
    float ReadChipsetVolts();

private:
    void Write(int reg, int value);
    int Read(int reg);

    SmbusHost m_host;
};
