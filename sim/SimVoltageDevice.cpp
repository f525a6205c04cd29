#include "sim/SimVoltageDevice.h"
#include "hw/VoltageDevice.h"
#include <cstring>

namespace {
constexpr std::uint8_t kBoardDefaultCodes = 0x33;  // memory and chipset both at default (code 3)
constexpr std::uint8_t kBoardDefaultCpuCode = 0x0F;
constexpr int kCpuMillivoltsPerCode = 25;
constexpr int kCpuRegulatorOffsetMv = 10;          // the regulator sits 10 mV under the code's value
// Memory regulator raise by memory code 0..3: +90, +60, +30, +0 mV.
constexpr int kMemRaiseMv[4] = {90, 60, 30, 0};
}

SimVoltageDevice::SimVoltageDevice()
{
    std::memset(m_regs, 0, sizeof m_regs);
    m_regs[vdev::kRegCpuControl] = vdev::kCpuDefault;
    m_regs[vdev::kRegCpuCode] = kBoardDefaultCpuCode;
    m_regs[vdev::kRegFieldClear] = kBoardDefaultCodes;
    m_regs[vdev::kRegVoltageCodes] = kBoardDefaultCodes;
    m_regs[vdev::kRegLatch] = 0x00;
}

void SimVoltageDevice::Write(std::uint8_t reg, std::uint8_t value)
{
    m_regs[reg] = value;
    if (reg != vdev::kRegCpuControl)
        return;
    if (value == vdev::kCpuApplyStart) {
        m_cpuApplyArmed = true;
    } else if (value == vdev::kCpuApplyCode && m_cpuApplyArmed) {
        m_cpuApplyArmed = false;
        m_cpuOverride = true;
        m_cpuCode = m_regs[vdev::kRegCpuCode];
    } else {
        m_cpuApplyArmed = false;
        if (value == vdev::kCpuDefault)
            m_cpuOverride = false;
    }
}

int SimVoltageDevice::CpuMillivolts() const
{
    if (!m_cpuOverride)
        return kDefaultCpuMillivolts;
    return (vdev::kCpuCodeBase - m_cpuCode) * kCpuMillivoltsPerCode - kCpuRegulatorOffsetMv;
}

int SimVoltageDevice::MemMillivolts() const
{
    return kDefaultMemMillivolts + kMemRaiseMv[m_regs[vdev::kRegVoltageCodes] & 0x03];
}
