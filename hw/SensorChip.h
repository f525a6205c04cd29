// Sensor chip register access through its index/data port pair: the register number is
// written to the index port, then the byte is read from or written to the data port.
// Every access writes the index again (the current index is never cached), and nothing
// here waits. A small value object: the port access and the index port.
#pragma once
#include "hw/HwmRegisters.h"
#include "hw/PortAccess.h"
#include "hw/SensorRegisters.h"

class SensorChip : public HwmRegisters {
public:
    explicit SensorChip(PortAccess& ports, int indexPort = hwm::kIndexPort) :
        m_ports(&ports), m_indexPort(indexPort) { }

    int ReadHwmReg(int index) override;
    void WriteHwmReg(int index, int value) override;
    void SelectHwmBank(int bank) override;

private:
    unsigned short IndexPort() const { return static_cast<unsigned short>(m_indexPort); }
    unsigned short DataPort() const { return static_cast<unsigned short>(m_indexPort + hwm::kDataPortOffset); }

    PortAccess* m_ports;
    int m_indexPort;
};
