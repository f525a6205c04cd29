// The tool's output kept as text, for the tests of what a run writes: from a given write
// on, every write fails (a closed pipe, a full disk).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "tool/OutputSink.h"

class StringOutput : public OutputSink {
public:
    explicit StringOutput(std::size_t failFromWrite = SIZE_MAX) : m_failFrom(failFromWrite) { }
    bool Write(const std::string& text) override
    {
        if (m_writes++ >= m_failFrom)
            return false;
        m_text += text;
        return true;
    }
    const std::string& str() const { return m_text; }
    std::size_t Writes() const { return m_writes; }

private:
    std::size_t m_failFrom;
    std::size_t m_writes = 0;
    std::string m_text;
};
