/*
 * Plays SMBus transactions against the simulated voltage device with no thread or timer. Writing
 * the protocol register only marks the block busy and sets a due time; Service() does the work,
 * and Read() and Write() call it first. Completion therefore shows at the first access, or direct
 * Service() call, at or after the due time.
 */
#include "sim/SimSmbusHost.h"
#include "sim/SimClock.h"
#include "sim/SimVoltageDevice.h"
#include "hw/SmbusRegisters.h"

SimSmbusHost::SimSmbusHost(MillisecondClock& clock, SimVoltageDevice& device) : m_clock(clock), m_device(device) { }

void SimSmbusHost::Service()
{
    if (!m_pending || m_clock.NowMs() < m_completesAt)
        return;
    m_pending = false;
    // The registers are sampled here, at completion, not when the protocol byte was written.
    SmbusTransaction t {m_regs[smb::kProtocolOffset], m_regs[smb::kAddressOffset], m_regs[smb::kCommandOffset],
        m_regs[smb::kDataOffset], false};
    t.answered = t.address == smb::kVoltageDeviceAddressByte;
    if (t.answered) {
        if (t.protocol == smb::kProtocolWriteByte) {
            m_device.Write(static_cast<std::uint8_t>(t.command), static_cast<std::uint8_t>(t.data));
        } else if (t.protocol == smb::kProtocolReadByte) {
            t.data = m_device.Read(static_cast<std::uint8_t>(t.command));
            // Only an answered Read Byte replaces the data register; in other cases it keeps its
            // old byte.
            m_regs[smb::kDataOffset] = static_cast<std::uint8_t>(t.data);
        }
    }
    m_regs[smb::kStatusOffset] = static_cast<std::uint8_t>(t.answered ? smb::kStatusDone : smb::kStatusNoAck);
    // The log keeps the most recent transactions only, so that a board left running for
    // days does not grow without end.
    if (m_log.size() >= kLogLimit)
        m_log.erase(m_log.begin(), m_log.begin() + kLogLimit / 2);
    m_log.push_back(t);
}

std::uint8_t SimSmbusHost::Read(int offset)
{
    Service();
    return offset < smb::kRegisterBlockSize ? m_regs[offset] : 0xFF;
}

void SimSmbusHost::Write(int offset, std::uint8_t value)
{
    // A transaction already due must finish with the old register bytes before this write can
    // change them.
    Service();
    if (offset >= smb::kRegisterBlockSize)
        return;
    if (offset == smb::kProtocolOffset) {
        if (m_pending)
            return;  // busy: a start during a transaction is ignored
        m_regs[offset] = value;
        m_regs[smb::kStatusOffset] = smb::kStatusBusy;
        m_pending = true;
        m_completesAt = m_clock.NowMs() + kTransactionMs;
        return;
    }
    m_regs[offset] = value;
}
