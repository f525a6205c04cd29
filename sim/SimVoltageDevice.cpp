/*
 * Holds the voltage device's registers and derives the supply voltages from them. The memory
 * voltage follows its register at once, while the CPU voltage moves only through a sequence of
 * writes: the code, then the start value and the apply value in the control register.
 */
#include "sim/SimVoltageDevice.h"
#include "hw/VoltageDevice.h"
#include <cstring>

namespace {
// Memory and chipset both at default (code 3).
constexpr std::uint8_t kBoardDefaultCodes = static_cast<std::uint8_t>(vdev::WithFieldCode(
    vdev::kMemField, vdev::WithFieldCode(vdev::kChipsetField, 0, vdev::kChipsetCodeDefault), vdev::kMemCodeDefault));
constexpr std::uint8_t kBoardDefaultCpuCode = 0x0F;
constexpr int kCpuRegulatorOffsetMv = 10;  // the regulator sits 10 mV under the code's value
}  // namespace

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
    // Writes to other registers leave the armed state alone, so they may come between start and
    // apply.
    if (reg != vdev::kRegCpuControl)
        return;
    if (value == vdev::kCpuApplyStart) {
        m_cpuApplyArmed = true;
    } else if (value == vdev::kCpuApplyCode && m_cpuApplyArmed) {
        m_cpuApplyArmed = false;
        m_cpuOverride = true;
        // The code is copied, so a later write to its register has no effect until the next start
        // and apply.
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
    // Code 09 stands for 1350 mV, so 1340 mV comes out.
    return vdev::CpuCodeMillivolts(m_cpuCode) - kCpuRegulatorOffsetMv;
}

int SimVoltageDevice::MemMillivolts() const
{
    const int code = vdev::FieldCode(vdev::kMemField, m_regs[vdev::kRegVoltageCodes]);
    return kDefaultMemMillivolts + vdev::MemRaiseMillivolts(code);
}
