// The shared board's access log (SharedBoard.h) read back. A group of one process's
// accesses that must not be split (an index/data pair, a refresh cycle, an SMBus
// transaction, a read-modify-write of a device register) is split when another process
// reaches the same bus inside it: the sensor chip's ports or the SMBus host's. The two
// buses are independent of each other, and each has its own lock, so a sensor-chip access
// inside an SMBus transaction (while the transaction's fixed waits run) cuts into nothing.
// Also the counts a test waits on: one process's accesses, refresh cycles and SMBus
// transactions.
#pragma once
#include <windows.h>
#include <cstddef>
#include <string>
#include <vector>
#include "tests/support/SharedBoard.h"

namespace sharedboard {

// A group of one process's accesses: log positions of its first and last access.
struct Unit {
    size_t first, last;
};

struct UnitKind {
    const char* name;
    std::vector<Unit> units;
    size_t split = 0;  // units with another process's access inside
};

struct Analysis {
    UnitKind pairs {"index/data pairs", {}}, cycles {"refresh cycles", {}}, transactions {"SMBus transactions", {}},
        rmws {"read-modify-writes", {}};
    std::vector<UnitKind*> Kinds() { return {&pairs, &cycles, &transactions, &rmws}; }
    size_t Split() { return pairs.split + cycles.split + transactions.split + rmws.split; }
    std::string Summary();
};

// Every process's units in the log, and how many of each kind another process split.
Analysis Analyse(const std::vector<Access>& log);

// An access to the SMBus host's register block; to one register of it.
bool IsSmbus(const Access& a);
bool IsSmbus(const Access& a, int offset);

// Accesses of one process from a log position on.
size_t AccessesOf(const std::vector<Access>& log, DWORD process, size_t from = 0);
// SMBus transactions one process started: its writes of the protocol register.
size_t ProtocolWritesOf(const std::vector<Access>& log, DWORD process);
// Refresh cycles one process began from a log position on: a bank-select index write
// followed, among its own accesses, by a read of the data port.
size_t CyclesOf(const std::vector<Access>& log, DWORD process, size_t from = 0);

// What one process did to the board, for a program that must only read: its SMBus
// transactions by protocol, and its refresh cycles with those that did not end by writing
// the bank select back as their first read found it.
struct ReadOnlyAudit {
    size_t readByteTransactions = 0;
    size_t writeByteTransactions = 0;
    size_t cycles = 0;
    size_t cyclesNotRestored = 0;
};
ReadOnlyAudit Audit(const std::vector<Access>& log, DWORD process);

}  // namespace sharedboard
