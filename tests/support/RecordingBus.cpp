/*
 * Keeps the port traffic in call order and passes it through to a backing bus when there is one.
 * Describe turns an event into one line of fixed form, so that two sequences can be compared and
 * printed as text.
 */
#include "tests/support/RecordingBus.h"
#include <cstdio>

std::string Describe(const PortEvent& e)
{
    char text[48];
    switch (e.kind) {
    case PortEvent::Read:
        std::snprintf(text, sizeof text, "in  %04X -> %02X", e.port, e.value);
        break;
    case PortEvent::Write:
        std::snprintf(text, sizeof text, "out %04X <- %02X", e.port, e.value);
        break;
    case PortEvent::Wait:
        std::snprintf(text, sizeof text, "wait %u ms", e.value);
        break;
    }
    return text;
}

bool RecordingBus::Grant()
{
    ++m_grantCalls;
    // With m_grant false the backing bus is not asked at all, yet the call still counts.
    return m_grant && (m_backing == nullptr || m_backing->Grant());
}

std::uint8_t RecordingBus::In(std::uint16_t port)
{
    // The backing bus answers before the event is stored, because the event holds the value read;
    // Out and Wait record first and then pass the call on.
    std::uint8_t value = m_backing ? m_backing->In(port) : 0xFF;
    m_events.push_back({PortEvent::Read, port, value});
    return value;
}

void RecordingBus::Out(std::uint16_t port, std::uint8_t value)
{
    m_events.push_back({PortEvent::Write, port, value});
    if (m_backing)
        m_backing->Out(port, value);
}

void RecordingBus::Wait(unsigned milliseconds)
{
    m_events.push_back({PortEvent::Wait, 0, milliseconds});
    if (m_backing)
        m_backing->Wait(milliseconds);
}
