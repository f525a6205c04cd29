/*
 * Runs real programs against a board in shared memory and watches them from outside, through their
 * windows, output files, exit codes and the board's access log. SetUp has to come before any
 * Program: it puts the executables and the driver library into one folder and makes the mapping,
 * whose name a child process finds in the environment it inherits. StartDialog then polls both the
 * desktop and the log until the dialog is up and at work. A Program owns its process and output
 * handles and gives them up in its destructor.
 */
#include "tests/support/SharedBoardFixture.h"
#include <algorithm>
#include <utility>
#include "hw/DriverBus.h"
#include "res/resource.h"

std::wstring Here() { return DriverBus::ExecutableFolder(); }

std::string ReadWhole(const std::wstring& path)
{
    // A Program keeps its output files open for writing until it is destroyed, so they can be read
    // meanwhile only if this open shares write access.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        text.append(buffer, read);
    CloseHandle(file);
    return text;
}

// Line ends are counted, so an unfinished last line is left out: "a\nb" gives 1.
size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// ---------------------------------------------------------------- Program

Program::Program(const std::wstring& exe, const std::wstring& arguments, const std::wstring& outputStem)
{
    // The TRUE makes the file handles inheritable; without it the child could not write to them.
    SECURITY_ATTRIBUTES inherit {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    if (!outputStem.empty()) {
        m_outPath = outputStem + L".out";
        m_errPath = outputStem + L".err";
        m_out = CreateFileW(m_outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
        m_err = CreateFileW(m_errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = m_out;
        startup.hStdError = m_err;
    }
    // The path is quoted because it may hold spaces, and the string is a modifiable local because
    // CreateProcessW may write into its command line buffer.
    std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
    m_started = CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, !outputStem.empty(), 0, nullptr,
                    Here().c_str(), &startup, &m_process)
        != FALSE;
    // Read straight after CreateProcessW, before another call can replace it; it has a meaning
    // only when m_started is false.
    m_error = GetLastError();
}

Program::~Program()
{
    if (m_started) {
        // A zero wait only asks for the state: a program still running is ended with exit code 99,
        // one that has ended keeps its own.
        if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(m_process.hProcess, 99);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
    for (HANDLE h : {m_out, m_err}) {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
}

long Program::Wait(DWORD ms) const
{
    if (WaitForSingleObject(m_process.hProcess, ms) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 0;
    GetExitCodeProcess(m_process.hProcess, &code);
    return static_cast<long>(code);
}

// ---------------------------------------------------------------- the fixture

namespace {

struct FindDialog {
    DWORD process;
    HWND found = nullptr;
};

BOOL CALLBACK FindDialogOf(HWND window, LPARAM parameter)
{
    auto* find = reinterpret_cast<FindDialog*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    // "#32770" is the system's window class for dialogs. Hidden windows are passed over, and
    // returning FALSE ends the enumeration at the first match.
    if (owner == find->process && std::string(className) == "#32770" && IsWindowVisible(window)) {
        find->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

void SharedBoardFixture::SetUp()
{
    folder = Here() + L"\\run";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::pair<std::wstring, std::wstring> copies[] = {
        {Here() + L"\\..\\..\\app\\Vantoro.exe", L"Vantoro.exe"},
        {Here() + L"\\..\\..\\sensors\\VantoroSensors.exe", L"VantoroSensors.exe"},
        {Here() + L"\\sharedwinio\\WinIo32.dll", L"WinIo32.dll"},
    };
    // FALSE lets the copy replace a file left by an earlier run. A failed copy leaves SetUp at
    // once, so no board is made.
    for (const auto& [from, name] : copies)
        ASSERT_TRUE(CopyFileW(from.c_str(), (folder + L"\\" + name).c_str(), FALSE))
            << "copy of " << std::string(name.begin(), name.end()) << ": error " << GetLastError();

    // The process id in the name keeps test processes that run at the same time on separate
    // boards.
    mapping
        = std::make_unique<sharedboard::Mapping>("Local\\VantoroSharedBoard-" + std::to_string(GetCurrentProcessId()));
    board = mapping->Get();
    ASSERT_NE(nullptr, board) << "the board's mapping: error " << mapping->Error();
}

std::vector<sharedboard::Access> SharedBoardFixture::Log() const
{
    // The count is read once, so both ends of the copy agree while programs go on logging. The
    // library raises it after filling an entry, so those below it are complete.
    const LONG n = board->logged;
    return std::vector<sharedboard::Access>(board->log, board->log + n);
}

HWND SharedBoardFixture::StartDialog(Program& dialog)
{
    EXPECT_TRUE(dialog.Started()) << "error " << dialog.Error();
    FindDialog find {dialog.Id()};
    const bool up = WaitUntil(
        [&] {
            // Cleared for each poll, so that a window seen earlier but closed since is not
            // returned.
            find.found = nullptr;
            EnumWindows(FindDialogOf, reinterpret_cast<LPARAM>(&find));
            return find.found != nullptr && CyclesOf(dialog.Id()) >= 1;
        },
        60000);
    EXPECT_TRUE(up) << "60 s after its start: window " << find.found << ", " << AccessesOf(dialog.Id())
                    << " accesses of the dialog";
    return find.found;
}

size_t TransactionsOf(UINT command) { return command == ID_CPU_DEFAULT ? 1 : command == ID_CPU_1465 ? 3 : 5; }
