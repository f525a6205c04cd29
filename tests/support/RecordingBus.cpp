#include "tests/support/RecordingBus.h"
#include <algorithm>
#include <cstdio>
#include <sstream>

std::string Describe(const PortEvent& e)
{
    char text[48];
    switch (e.kind) {
    case PortEvent::Read: std::snprintf(text, sizeof text, "in  %04X -> %02X", e.port, e.value); break;
    case PortEvent::Write: std::snprintf(text, sizeof text, "out %04X <- %02X", e.port, e.value); break;
    case PortEvent::Wait: std::snprintf(text, sizeof text, "wait %u ms", e.value); break;
    }
    return text;
}

bool RecordingBus::Grant()
{
    ++m_grantCalls;
    return m_grant && (m_backing == nullptr || m_backing->Grant());
}

std::uint8_t RecordingBus::In(std::uint16_t port)
{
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

::testing::AssertionResult SameEvents(const std::vector<PortEvent>& expected, const std::vector<PortEvent>& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    std::ostringstream out;
    out << "port traffic differs (expected " << expected.size() << " events, got " << actual.size() << ")\n";
    out << " step  expected           actual\n";
    size_t n = std::max(expected.size(), actual.size());
    for (size_t i = 0; i < n; ++i) {
        std::string e = i < expected.size() ? Describe(expected[i]) : "-";
        std::string a = i < actual.size() ? Describe(actual[i]) : "-";
        char line[96];
        std::snprintf(line, sizeof line, "%s%4zu  %-18s %s\n",
                      (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ? "  " : "=>",
                      i, e.c_str(), a.c_str());
        out << line;
    }
    return ::testing::AssertionFailure() << out.str();
}
