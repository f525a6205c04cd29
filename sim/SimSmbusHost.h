// The simulated SMBus host controller's register block. Writing the protocol register
// starts a transaction that completes a little later on the addressed device; until
// then the data register keeps its old content. Completed transactions are logged, the
// most recent kLogLimit of them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>
#include "hw/SmbusRegisters.h"

class MillisecondClock;
class SimVoltageDevice;

struct SmbusTransaction {
    int protocol;   // 6 Write Byte, 7 Read Byte
    int address;    // address byte as written (0x9C for the voltage device)
    int command;    // device register
    int data;       // byte written, or byte read back
    bool answered;  // a device acknowledged its address
};

class SimSmbusHost {
public:
    SimSmbusHost(MillisecondClock& clock, SimVoltageDevice& device);

    std::uint8_t Read(int offset);
    void Write(int offset, std::uint8_t value);
    // Completes a transaction whose time has come.
    void Service();

    const std::vector<SmbusTransaction>& Log() const { return m_log; }
    void ClearLog() { m_log.clear(); }

    static constexpr unsigned kTransactionMs = 3;    // well inside the program's 50 ms wait
    static constexpr std::size_t kLogLimit = 16384;  // transactions kept in the log

private:
    MillisecondClock& m_clock;
    SimVoltageDevice& m_device;
    std::uint8_t m_regs[smb::kRegisterBlockSize] = {};
    bool m_pending = false;
    std::uint64_t m_completesAt = 0;
    std::vector<SmbusTransaction> m_log;
};
