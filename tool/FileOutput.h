// The tool's standard output and error: bytes written straight to the handle,
// every write checked. A closed pipe or a full disk shows as a failed write, which ends
// the run at once.
#pragma once
#include <windows.h>
#include "tool/OutputSink.h"

class FileOutput : public OutputSink {
public:
    // stdHandle: STD_OUTPUT_HANDLE or STD_ERROR_HANDLE.
    explicit FileOutput(DWORD stdHandle) : m_handle(GetStdHandle(stdHandle)) { }

    bool Write(const std::string& text) override;

private:
    HANDLE m_handle;  // not ours to close
};
