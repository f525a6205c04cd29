// The real programs on one board shared between processes: the dialog (Vantoro.exe) and
// the sensors tool, each with the shared stand-in port-driver library in its folder, run
// at once while the dialog takes voltage commands. Every group of accesses that must not
// be split (an index/data pair, a refresh cycle, an SMBus transaction, a read-modify-write
// of a device register) holds no access of the other process, and the device ends as the
// commands alone leave it. Then a lock held by this test, and a lock left abandoned.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <string>
#include <vector>
#include "hw/DriverBus.h"
#include "hw/PortAccess.h"
#include "hw/SharedBusLock.h"
#include "hw/VoltageControl.h"
#include "res/resource.h"
#include "tests/sharing/SharedBoard.h"

namespace {

using sharedboard::Access;

// ---------------------------------------------------------------- the log's units

// A group of one process's accesses that must not be split: log positions of its first
// and last access. It is split when another process reaches the same bus inside it: the
// sensor chip's ports or the SMBus host's. The two buses are independent of each other,
// and each has its own lock, so a sensor-chip access inside an SMBus transaction (while
// the transaction's fixed waits run) cuts into nothing.
struct Unit {
    size_t first, last;
};

struct UnitKind {
    const char* name;
    std::vector<Unit> units;
    size_t split = 0;  // units with another process's access inside
};

struct Analysis {
    UnitKind pairs {"index/data pairs"}, cycles {"refresh cycles"}, transactions {"SMBus transactions"},
        rmws {"read-modify-writes"};
    std::vector<UnitKind*> Kinds() { return {&pairs, &cycles, &transactions, &rmws}; }
    size_t Split() { return pairs.split + cycles.split + transactions.split + rmws.split; }
    std::string Summary()
    {
        std::string text;
        for (UnitKind* k : Kinds())
            text += std::to_string(k->split) + " of " + std::to_string(k->units.size()) + " " + k->name + "; ";
        return text;
    }
};

constexpr size_t kCycleAccesses = 36;  // a refresh cycle, bank-select save to restore

bool IsSmbus(const Access& a) { return a.port >= sharedboard::kSmbusBase && a.port < sharedboard::kSmbusBase + 16; }
bool IsSmbus(const Access& a, int offset) { return a.port == sharedboard::kSmbusBase + offset; }

// The units of one process, from its own accesses in order (positions into the log).
void CollectUnits(const std::vector<Access>& log, const std::vector<size_t>& mine, Analysis& out)
{
    struct Transaction {
        Unit unit;
        int protocol, command;
    };
    std::vector<Transaction> transactions;
    for (size_t i = 0; i < mine.size(); ++i) {
        const Access& a = log[mine[i]];
        const bool next = i + 1 < mine.size();
        if (a.port == sharedboard::kIndexPort && a.write && next && log[mine[i + 1]].port == sharedboard::kDataPort) {
            out.pairs.units.push_back({mine[i], mine[i + 1]});
            const Access& data = log[mine[i + 1]];
            if (a.value == sharedboard::kBankSelectIndex && !data.write && i + kCycleAccesses <= mine.size())
                out.cycles.units.push_back({mine[i], mine[i + kCycleAccesses - 1]});
        }
        if (IsSmbus(a, 2) && a.write) {
            // address, command, [data,] protocol, [data read back]
            size_t j = i + 1;
            int command = -1, protocol = -1;
            for (; j < mine.size() && IsSmbus(log[mine[j]]); ++j) {
                const Access& b = log[mine[j]];
                if (IsSmbus(b, 3) && b.write)
                    command = b.value;
                if (IsSmbus(b, 0) && b.write) {
                    protocol = b.value;
                    if (protocol == sharedboard::kReadByte && j + 1 < mine.size() && IsSmbus(log[mine[j + 1]], 4))
                        ++j;
                    break;
                }
            }
            if (protocol >= 0 && j < mine.size())
                transactions.push_back({{mine[i], mine[j]}, protocol, command});
        }
    }
    for (size_t t = 0; t < transactions.size(); ++t) {
        out.transactions.units.push_back(transactions[t].unit);
        const bool readsRegister = transactions[t].protocol == sharedboard::kReadByte
            && (transactions[t].command == 0x10 || transactions[t].command == 0x12);
        if (readsRegister && t + 1 < transactions.size() && transactions[t + 1].protocol == sharedboard::kWriteByte
            && transactions[t + 1].command == transactions[t].command)
            out.rmws.units.push_back({transactions[t].unit.first, transactions[t + 1].unit.last});
    }
}

Analysis Analyse(const std::vector<Access>& log)
{
    std::vector<DWORD> processes;
    for (const Access& a : log) {
        if (std::find(processes.begin(), processes.end(), a.process) == processes.end())
            processes.push_back(a.process);
    }
    Analysis analysis;
    for (DWORD p : processes) {
        std::vector<size_t> mine;
        for (size_t i = 0; i < log.size(); ++i) {
            if (log[i].process == p)
                mine.push_back(i);
        }
        CollectUnits(log, mine, analysis);
    }
    for (UnitKind* kind : analysis.Kinds()) {
        for (const Unit& u : kind->units) {
            for (size_t i = u.first + 1; i < u.last; ++i) {
                if (log[i].process != log[u.first].process && IsSmbus(log[i]) == IsSmbus(log[u.first])) {
                    ++kind->split;
                    break;
                }
            }
        }
    }
    return analysis;
}

// ---------------------------------------------------------------- the programs

std::wstring Here() { return DriverBus::ExecutableFolder(); }

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::string ReadWhole(const std::wstring& path)
{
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

size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

class Program {
public:
    // Starts the program with standard output and error to files of the given stem.
    Program(const std::wstring& exe, const std::wstring& arguments, const std::wstring& outputStem = L"")
    {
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
        std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
        m_started = CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, !outputStem.empty(), 0, nullptr,
                        Here().c_str(), &startup, &m_process)
            != FALSE;
        m_error = GetLastError();
    }
    ~Program()
    {
        if (m_started) {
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
    bool Started() const { return m_started; }
    DWORD Error() const { return m_error; }
    DWORD Id() const { return m_process.dwProcessId; }
    bool Running() const { return WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT; }
    // The exit code, or -1 when it has not ended within the wait.
    long Wait(DWORD ms) const
    {
        if (WaitForSingleObject(m_process.hProcess, ms) != WAIT_OBJECT_0)
            return -1;
        DWORD code = 0;
        GetExitCodeProcess(m_process.hProcess, &code);
        return static_cast<long>(code);
    }
    std::string Out() const { return ReadWhole(m_outPath); }
    std::string Err() const { return ReadWhole(m_errPath); }

private:
    PROCESS_INFORMATION m_process {};
    bool m_started = false;
    DWORD m_error = 0;
    HANDLE m_out = INVALID_HANDLE_VALUE, m_err = INVALID_HANDLE_VALUE;
    std::wstring m_outPath, m_errPath;
};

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
    if (owner == find->process && std::string(className) == "#32770" && IsWindowVisible(window)) {
        find->found = window;
        return FALSE;
    }
    return TRUE;
}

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

// The voltage commands sent to the dialog, and what each asks of the device.
const UINT kCommands[]
    = {ID_MEM_PLUS_006, ID_CPU_1465, ID_CHIPSET_PLUS_003, ID_MEM_PLUS_009, ID_CPU_DEFAULT, ID_CHIPSET_PLUS_009};

// The device's registers after the commands alone, by the same register operations on a
// private copy of the board.
class PrivateBoard : public PortBus {
public:
    PrivateBoard() { sharedboard::Reset(*m_board); }
    bool Grant() override { return true; }
    std::uint8_t In(std::uint16_t port) override { return sharedboard::Apply(*m_board, port, 0, false); }
    void Out(std::uint16_t port, std::uint8_t value) override { sharedboard::Apply(*m_board, port, value, true); }
    void Wait(unsigned) override { }
    const BYTE* Device() const { return m_board->device; }

private:
    std::unique_ptr<sharedboard::Board> m_board {new sharedboard::Board};
};

void ApplyAlone(UINT command, VoltageControl& device)
{
    switch (command) {
    case ID_MEM_PLUS_006:
        device.SetCode(vdev::kMemField, vdev::kMemCodePlus006);
        break;
    case ID_MEM_PLUS_009:
        device.SetCode(vdev::kMemField, vdev::kMemCodePlus009);
        break;
    case ID_CHIPSET_PLUS_003:
        device.SetCode(vdev::kChipsetField, vdev::kChipsetCodePlus003);
        break;
    case ID_CHIPSET_PLUS_009:
        device.SetCode(vdev::kChipsetField, vdev::kChipsetCodePlus009);
        break;
    case ID_CPU_1465:
        device.SetCpuVoltage(1475);
        break;
    case ID_CPU_DEFAULT:
        device.RestoreCpuVoltage();
        break;
    }
}

// SMBus transactions of a command: each memory or chipset choice makes five, a CPU
// choice three, the default one.
size_t TransactionsOf(UINT command) { return command == ID_CPU_DEFAULT ? 1 : command == ID_CPU_1465 ? 3 : 5; }

class BusSharing : public ::testing::Test {
protected:
    std::wstring folder;
    HANDLE mapping = nullptr;
    sharedboard::Board* board = nullptr;

    void SetUp() override
    {
        folder = Here() + L"\\run";
        CreateDirectoryW(folder.c_str(), nullptr);
        const std::pair<std::wstring, std::wstring> copies[] = {
            {Here() + L"\\..\\..\\app\\Vantoro.exe", L"Vantoro.exe"},
            {Here() + L"\\..\\..\\sensors\\VantoroSensors.exe", L"VantoroSensors.exe"},
            {Here() + L"\\sharedwinio\\WinIo32.dll", L"WinIo32.dll"},
        };
        for (const auto& [from, name] : copies)
            ASSERT_TRUE(CopyFileW(from.c_str(), (folder + L"\\" + name).c_str(), FALSE))
                << "copy of " << std::string(name.begin(), name.end()) << ": error " << GetLastError();

        const std::string name = "Local\\VantoroSharedBoard-" + std::to_string(GetCurrentProcessId());
        mapping = CreateFileMappingA(
            INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(sharedboard::Board), name.c_str());
        ASSERT_NE(nullptr, mapping);
        board = static_cast<sharedboard::Board*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        ASSERT_NE(nullptr, board);
        sharedboard::Reset(*board);
        SetEnvironmentVariableA(sharedboard::kMappingVariable, name.c_str());
    }
    void TearDown() override
    {
        if (board != nullptr)
            UnmapViewOfFile(board);
        if (mapping != nullptr)
            CloseHandle(mapping);
    }

    std::wstring Exe(const wchar_t* name) const { return folder + L"\\" + name; }
    std::wstring Output(const wchar_t* stem) const { return folder + L"\\" + stem; }

    // A copy of the log so far.
    std::vector<Access> Log() const
    {
        const LONG n = board->logged;
        return std::vector<Access>(board->log, board->log + n);
    }
    size_t Logged() const { return static_cast<size_t>(board->logged); }

    // Accesses of one process from a log position on.
    size_t AccessesOf(DWORD process, size_t from = 0) const
    {
        const std::vector<Access> log = Log();
        size_t n = 0;
        for (size_t i = from; i < log.size(); ++i)
            n += log[i].process == process ? 1 : 0;
        return n;
    }
    size_t ProtocolWritesOf(DWORD process) const
    {
        size_t n = 0;
        for (const Access& a : Log())
            n += a.process == process && IsSmbus(a, 0) && a.write ? 1 : 0;
        return n;
    }
    size_t CyclesOf(DWORD process, size_t from = 0) const
    {
        const std::vector<Access> log = Log();
        size_t n = 0;
        for (size_t i = from; i + 1 < log.size(); ++i) {
            if (log[i].process == process && log[i].port == sharedboard::kIndexPort
                && log[i].value == sharedboard::kBankSelectIndex && log[i].write) {
                for (size_t j = i + 1; j < log.size(); ++j) {
                    if (log[j].process == process) {
                        n += log[j].port == sharedboard::kDataPort && !log[j].write ? 1 : 0;
                        break;
                    }
                }
            }
        }
        return n;
    }

    // Starts the dialog and waits for its window and its first refresh cycle.
    HWND StartDialog(Program& dialog)
    {
        EXPECT_TRUE(dialog.Started()) << "error " << dialog.Error();
        FindDialog find {dialog.Id()};
        const bool up = WaitUntil(
            [&] {
                find.found = nullptr;
                EnumWindows(FindDialogOf, reinterpret_cast<LPARAM>(&find));
                return find.found != nullptr && CyclesOf(dialog.Id()) >= 1;
            },
            60000);
        EXPECT_TRUE(up) << "60 s after its start: window " << find.found << ", " << AccessesOf(dialog.Id())
                        << " accesses of the dialog";
        return find.found;
    }
};

// ---------------------------------------------------------------- the tests

TEST_F(BusSharing, TheDialogAndTheToolNeverCutIntoEachOther)
{
    Program dialog(Exe(L"Vantoro.exe"), L"");
    const HWND window = StartDialog(dialog);
    ASSERT_NE(nullptr, window);

    Program tool(Exe(L"VantoroSensors.exe"), L"--count 80 --interval 100 --format csv", Output(L"both"));
    ASSERT_TRUE(tool.Started()) << "error " << tool.Error();
    ASSERT_TRUE(WaitUntil([&] { return Lines(tool.Out()) >= 2; }, 60000))
        << "the tool's first reading; its output so far: " << tool.Out() << tool.Err();
    ASSERT_TRUE(tool.Running()) << "the tool ended before the commands";

    const size_t before = ProtocolWritesOf(dialog.Id());
    size_t expected = before;
    for (UINT command : kCommands) {
        ASSERT_TRUE(PostMessageW(window, WM_COMMAND, MAKEWPARAM(command, 0), 0));
        expected += TransactionsOf(command);
    }
    EXPECT_TRUE(WaitUntil([&] { return ProtocolWritesOf(dialog.Id()) >= expected; }, 60000))
        << "SMBus transactions of the dialog: " << ProtocolWritesOf(dialog.Id()) << " of " << expected;
    const bool overlapped = tool.Running();
    EXPECT_EQ(0, tool.Wait(120000)) << tool.Err();
    EXPECT_EQ(81u, Lines(tool.Out())) << "header and 80 rows; standard error: " << tool.Err();
    PostMessageW(window, WM_CLOSE, 0, 0);
    dialog.Wait(10000);

    const std::vector<Access> log = Log();
    ASSERT_LT(log.size(), size_t(sharedboard::kLogCapacity)) << "the log is full";
    EXPECT_TRUE(overlapped) << "the tool ended before the dialog's commands were done";
    EXPECT_GT(CyclesOf(dialog.Id()), 2u) << "the dialog's refresh cycles during the run";

    Analysis analysis = Analyse(log);
    std::printf("two processes on one board: %s\n", analysis.Summary().c_str());
    EXPECT_EQ(0u, analysis.Split()) << analysis.Summary();
    EXPECT_EQ(8u, analysis.rmws.units.size()) << "two read-modify-writes of each memory or chipset command";

    PrivateBoard alone;
    PortAccess ports(&alone);
    ports.Grant();
    VoltageControl device {SmbusHost(ports)};
    for (UINT command : kCommands)
        ApplyAlone(command, device);
    for (int reg : {0x00, 0x02, 0x10, 0x12, 0x1A})
        EXPECT_EQ(alone.Device()[reg], board->device[reg]) << "device register " << reg;
}

// A bus lock held by another program (this test): the dialog skips its refresh cycles and
// its window stays responsive; the tool waits for the lock, and gives the reading up
// when the lock outlasts its wait.
TEST_F(BusSharing, AHeldLockMakesTheDialogSkipCyclesAndTheToolWait)
{
    SharedBusLocks locks;
    ASSERT_TRUE(locks.isa.Available() && locks.smbus.Available());
    Program dialog(Exe(L"Vantoro.exe"), L"");
    const HWND window = StartDialog(dialog);
    ASSERT_NE(nullptr, window);

    {
        const SharedBusHold isa(&locks.isa, 10000);
        ASSERT_EQ(SharedBusHold::Outcome::Taken, isa.Result());
        const size_t mark = Logged();
        for (int tick = 0; tick < 6; ++tick) {
            DWORD_PTR result = 0;
            EXPECT_NE(0, SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result))
                << "the dialog's window did not answer within 2 s while the lock was held";
            Sleep(300);
        }
        EXPECT_EQ(0u, AccessesOf(dialog.Id(), mark)) << "the dialog touched the chip while another program held it";
    }
    const size_t released = Logged();
    EXPECT_TRUE(WaitUntil([&] { return CyclesOf(dialog.Id(), released) >= 1; }, 10000))
        << "no refresh cycle of the dialog after the lock was let go";

    {
        auto smbus = std::make_unique<SharedBusHold>(&locks.smbus, 10000);
        ASSERT_EQ(SharedBusHold::Outcome::Taken, smbus->Result());
        Program tool(Exe(L"VantoroSensors.exe"), L"--count 1 --format json", Output(L"waits"));
        ASSERT_TRUE(tool.Started());
        Sleep(700);
        EXPECT_TRUE(tool.Running()) << "the tool did not wait: " << tool.Err();
        EXPECT_EQ(0u, AccessesOf(tool.Id())) << "the tool touched the SMBus while another program held it";
        const size_t letGo = Logged();
        smbus.reset();
        EXPECT_EQ(0, tool.Wait(60000)) << tool.Err();
        EXPECT_EQ(1u, Lines(tool.Out())) << tool.Out() << tool.Err();
        EXPECT_EQ(AccessesOf(tool.Id()), AccessesOf(tool.Id(), letGo))
            << "the tool's accesses began before the release";
    }
    {
        const SharedBusHold smbus(&locks.smbus, 10000);
        Program tool(Exe(L"VantoroSensors.exe"), L"--count 1 --format json", Output(L"gives-up"));
        ASSERT_TRUE(tool.Started());
        EXPECT_EQ(75, tool.Wait(60000)) << tool.Err();
        EXPECT_EQ("", tool.Out()) << "a reading printed without its bus";
        EXPECT_NE(std::string::npos, tool.Err().find("not taken: another program held the SMBus")) << tool.Err();
        EXPECT_EQ(0u, AccessesOf(tool.Id()));
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
    dialog.Wait(10000);
}

// Locks whose holder ended without letting them go count as taken: the dialog and the
// tool go on reading.
TEST_F(BusSharing, AnAbandonedLockCountsAsTaken)
{
    // Open handles keep the mutexes, and so their abandoned state, after the holder ends.
    const SharedBusLocks locks;
    ASSERT_TRUE(locks.isa.Available() && locks.smbus.Available());
    Program holder(Here() + L"\\lock_holder.exe", L"");
    ASSERT_TRUE(holder.Started()) << "error " << holder.Error();
    ASSERT_EQ(0, holder.Wait(60000)) << "the holder did not take both locks";

    Program tool(Exe(L"VantoroSensors.exe"), L"--count 2 --interval 100 --format json", Output(L"abandoned"));
    ASSERT_TRUE(tool.Started());
    EXPECT_EQ(0, tool.Wait(60000)) << tool.Err();
    EXPECT_EQ(2u, Lines(tool.Out())) << tool.Out() << tool.Err();

    Program dialog(Exe(L"Vantoro.exe"), L"");
    const HWND window = StartDialog(dialog);
    ASSERT_NE(nullptr, window);
    const size_t mark = Logged();
    EXPECT_TRUE(WaitUntil([&] { return CyclesOf(dialog.Id(), mark) >= 2; }, 10000)) << "the dialog's cycles stopped";
    PostMessageW(window, WM_CLOSE, 0, 0);
    dialog.Wait(10000);
}

}  // namespace
