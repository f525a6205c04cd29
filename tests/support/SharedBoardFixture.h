// The real programs on the shared board (SharedBoard.h): a program started with its
// output to files and ended if it outlives the test, and a fixture that copies the
// dialog, the sensors tool and the shared stand-in driver library into a folder of their
// own, makes the board they share, reads its access log, and starts the dialog.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "tests/support/AccessAnalysis.h"
#include "tests/support/SharedBoard.h"
#include "tests/support/SharedBoardMapping.h"

// The test executable's folder, where the programs' build places them relative to it.
std::wstring Here();

// A whole file, empty when it cannot be read.
std::string ReadWhole(const std::wstring& path);

size_t Lines(const std::string& text);

// Polls until the condition holds or the time is up; true when it held.
template <typename Condition> bool WaitUntil(Condition condition, DWORD ms)
{
    for (DWORD waited = 0;; waited += 20) {
        if (condition())
            return true;
        if (waited >= ms)
            return false;
        Sleep(20);
    }
}

class Program {
public:
    // Starts the program with standard output and error to files of the given stem.
    Program(const std::wstring& exe, const std::wstring& arguments, const std::wstring& outputStem = L"");
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return m_started; }
    DWORD Error() const { return m_error; }
    DWORD Id() const { return m_process.dwProcessId; }
    bool Running() const { return WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT; }
    // The exit code, or -1 when it has not ended within the wait.
    long Wait(DWORD ms) const;
    std::string Out() const { return ReadWhole(m_outPath); }
    std::string Err() const { return ReadWhole(m_errPath); }

private:
    PROCESS_INFORMATION m_process {};
    bool m_started = false;
    DWORD m_error = 0;
    HANDLE m_out = INVALID_HANDLE_VALUE, m_err = INVALID_HANDLE_VALUE;
    std::wstring m_outPath, m_errPath;
};

// The SMBus transactions one voltage command of the dialog makes: each memory or chipset
// choice five, a CPU choice three, the CPU default one.
size_t TransactionsOf(UINT command);

class SharedBoardFixture : public ::testing::Test {
protected:
    std::wstring folder;
    std::unique_ptr<sharedboard::Mapping> mapping;
    sharedboard::Board* board = nullptr;

    void SetUp() override;

    std::wstring Exe(const wchar_t* name) const { return folder + L"\\" + name; }
    std::wstring Output(const wchar_t* stem) const { return folder + L"\\" + stem; }

    // A copy of the log so far.
    std::vector<sharedboard::Access> Log() const;
    size_t Logged() const { return static_cast<size_t>(board->logged); }

    size_t AccessesOf(DWORD process, size_t from = 0) const { return sharedboard::AccessesOf(Log(), process, from); }
    size_t ProtocolWritesOf(DWORD process) const { return sharedboard::ProtocolWritesOf(Log(), process); }
    size_t CyclesOf(DWORD process, size_t from = 0) const { return sharedboard::CyclesOf(Log(), process, from); }

    // Starts the dialog and waits for its window and its first refresh cycle.
    HWND StartDialog(Program& dialog);
};
