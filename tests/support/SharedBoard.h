// A board shared by every process that loads the shared stand-in port-driver library
// (SharedBoardWinIo.cpp): the sensor chip's registers behind 0x295/0x296, the SMBus
// host's register block at 0x1C40 with the voltage-control device behind it (a
// transaction completes at once), and an ordered log of every port access naming the
// process that made it. It lives in a named file mapping, whose name the test passes to
// the programs it starts in an environment variable, or, for programs that another
// process starts (the service control manager), in a file beside the library.
#pragma once
#include <windows.h>

namespace sharedboard {

constexpr char kMappingVariable[] = "VANTORO_SHARED_BOARD";
constexpr wchar_t kMappingFile[] = L"SharedBoard.name";  // beside the library: the name, when no variable is set
constexpr LONG kLogCapacity = 1 << 16;
constexpr LONG kDetachCapacity = 64;

constexpr WORD kIndexPort = 0x295, kDataPort = 0x296;
constexpr WORD kSmbusBase = 0x1C40, kSmbusPorts = 16;
constexpr BYTE kBankSelectIndex = 0x4E;
constexpr BYTE kDeviceAddressByte = 0x9C;  // the voltage-control device, 0x4E << 1
constexpr BYTE kWriteByte = 6, kReadByte = 7;

struct Access {
    DWORD process;
    WORD port;
    BYTE value;
    BYTE write;  // 1 for a write, 0 for a read
};

// A process letting the library go: by FreeLibrary, or at its end (ExitProcess; a process
// that is terminated lets nothing go).
struct Detach {
    DWORD process;
    DWORD freed;  // 1: FreeLibrary, 0: the process's end
};

struct Board {
    volatile LONG busy;  // one access at a time, as on the real bus
    BYTE sensorIndex;
    BYTE bankSelect;
    BYTE sensor[2][256];  // bank 0 and bank 1
    BYTE smbus[kSmbusPorts];
    BYTE device[256];
    volatile LONG detached;            // processes that let the library go, at most kDetachCapacity
    Detach detaches[kDetachCapacity];  // in order
    volatile LONG logged;              // entries written, at most kLogCapacity
    Access log[kLogCapacity];
};

// The board as it starts: the typical sensor readings, the device at its defaults.
inline void Reset(Board& b)
{
    ZeroMemory(&b, sizeof b);
    b.bankSelect = 0x80;
    const BYTE bank0[][2]
        = {{0x20, 84}, {0x22, 164}, {0x24, 115}, {0x27, 47}, {0x28, 161}, {0x29, 211}, {0x47, 0x50}, {0x5D, 0x00}};
    for (const auto& r : bank0)
        b.sensor[0][r[0]] = r[1];
    b.sensor[1][0x50] = 31;
    b.device[0x02] = 0x0F;
    b.device[0x10] = 0x33;
    b.device[0x12] = 0x33;
}

// One port access on the board, with no log: the register semantics alone.
inline BYTE Apply(Board& b, WORD port, BYTE value, bool write)
{
    if (port == kIndexPort) {
        if (write)
            b.sensorIndex = value;
        return b.sensorIndex;
    }
    if (port == kDataPort) {
        BYTE& reg = b.sensorIndex == kBankSelectIndex ? b.bankSelect : b.sensor[b.bankSelect & 1][b.sensorIndex];
        if (write)
            reg = value;
        return reg;
    }
    if (port >= kSmbusBase && port < kSmbusBase + kSmbusPorts) {
        const int offset = port - kSmbusBase;
        if (!write)
            return b.smbus[offset];
        b.smbus[offset] = value;
        if (offset == 0 && b.smbus[2] == kDeviceAddressByte) {
            if (value == kWriteByte)
                b.device[b.smbus[3]] = b.smbus[4];
            else if (value == kReadByte)
                b.smbus[4] = b.device[b.smbus[3]];
        }
        return value;
    }
    return 0xFF;  // an open bus
}

}  // namespace sharedboard
