// The recording double of the port bus: every read, write and wait in order. Reads are
// answered by a backing bus (usually the simulated board) or, without one, as an open
// bus (0xFF). Waits are recorded and passed to the backing bus, whose clock they advance.
#pragma once
#include "hw/PortBus.h"
#include <string>
#include <vector>

struct PortEvent {
    enum Kind { Read, Write, Wait };
    Kind kind;
    unsigned port;   // 0 for a wait
    unsigned value;  // byte read or written, or milliseconds waited

    bool operator==(const PortEvent& o) const { return kind == o.kind && port == o.port && value == o.value; }
};

// Shorthands for expected tables.
inline PortEvent PortIn(unsigned port, unsigned value) { return {PortEvent::Read, port, value}; }
inline PortEvent PortOut(unsigned port, unsigned value) { return {PortEvent::Write, port, value}; }
inline PortEvent PortWait(unsigned ms) { return {PortEvent::Wait, 0, ms}; }

std::string Describe(const PortEvent& e);

class RecordingBus : public PortBus {
public:
    explicit RecordingBus(PortBus* backing = nullptr, bool grant = true) : m_backing(backing), m_grant(grant) { }

    bool Grant() override;
    std::uint8_t In(std::uint16_t port) override;
    void Out(std::uint16_t port, std::uint8_t value) override;
    void Wait(unsigned milliseconds) override;

    const std::vector<PortEvent>& Events() const { return m_events; }
    void Clear() { m_events.clear(); }
    int GrantCalls() const { return m_grantCalls; }

private:
    PortBus* m_backing;
    bool m_grant;
    int m_grantCalls = 0;
    std::vector<PortEvent> m_events;
};
