// Where the tool's text goes: standard output or error (tool/FileOutput.h), the service's
// kept lines, or a test's string.
#pragma once
#include <string>

class OutputSink {
public:
    virtual ~OutputSink() = default;
    // False when the text could not all be written (a closed pipe, a full disk).
    virtual bool Write(const std::string& text) = 0;
};
