// The shared board's named file mapping (tests/support/SharedBoard.h), made by the process
// that runs programs on the board: the sharing tests, and the exporter's benchmark. The
// board is reset to its start, and the mapping's name goes into this process's environment,
// where the stand-in library of the programs it starts finds it.
#pragma once
#include <windows.h>
#include <string>
#include "tests/support/SharedBoard.h"

namespace sharedboard {

class Mapping {
public:
    explicit Mapping(const std::string& name)
    {
        m_mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Board), name.c_str());
        if (m_mapping != nullptr)
            m_board = static_cast<Board*>(MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        if (m_board == nullptr) {
            m_error = GetLastError();
            return;
        }
        Reset(*m_board);
        SetEnvironmentVariableA(kMappingVariable, name.c_str());
    }
    ~Mapping()
    {
        if (m_board != nullptr)
            UnmapViewOfFile(m_board);
        if (m_mapping != nullptr)
            CloseHandle(m_mapping);
    }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    // The board, or null when the mapping could not be made (Error() says why).
    Board* Get() const { return m_board; }
    DWORD Error() const { return m_error; }

private:
    HANDLE m_mapping = nullptr;
    Board* m_board = nullptr;
    DWORD m_error = 0;
};

}  // namespace sharedboard
