/*
 * Turns a flat access log into groups and counts. Analyse takes the processes one at a time, has
 * CollectUnits recognise the groups in each one's accesses, then searches the whole log inside
 * every group for another process on the same bus. Groups hold positions in the full log rather
 * than in one process's list, and that is what lets the search see the others. The counting
 * functions and Audit each read the log on their own and keep nothing between calls.
 */
#include "tests/support/AccessAnalysis.h"
#include <algorithm>

namespace sharedboard {

namespace {

// CollectUnits and Audit both find a cycle's end by counting this many of the process's own
// accesses from its start, so a change in how many accesses a refresh makes has to be matched
// here.
constexpr size_t kCycleAccesses = 36;  // a refresh cycle, bank-select save to restore

// The units of one process, from its own accesses in order (positions into the log).
void CollectUnits(const std::vector<Access>& log, const std::vector<size_t>& mine, Analysis& out)
{
    // Protocol and command are kept beside the unit because read-modify-writes are found
    // afterwards, by comparing neighbouring transactions.
    struct Transaction {
        Unit unit;
        int protocol, command;
    };
    std::vector<Transaction> transactions;
    for (size_t i = 0; i < mine.size(); ++i) {
        const Access& a = log[mine[i]];
        const bool next = i + 1 < mine.size();
        // "Next" means the process's own next access, whatever others did in between: own accesses
        // at log positions 4 and 7 give the unit {4, 7}, and the split check later looks at 5 and
        // 6.
        if (a.port == kIndexPort && a.write && next && log[mine[i + 1]].port == kDataPort) {
            out.pairs.units.push_back({mine[i], mine[i + 1]});
            const Access& data = log[mine[i + 1]];
            // Reading the data port after selecting the bank register marks a cycle's start; the
            // restore at its end writes the data port, so it does not start another. From i = 0
            // the cycle ends at mine[35]. One with fewer than 36 accesses left is not recorded.
            if (a.value == kBankSelectIndex && !data.write && i + kCycleAccesses <= mine.size())
                out.cycles.units.push_back({mine[i], mine[i + kCycleAccesses - 1]});
        }
        if (IsSmbus(a, 2) && a.write) {
            // address, command, [data,] protocol, [data read back]
            size_t j = i + 1;
            // -1 means not written yet; it cannot be mistaken for a logged value, which is a byte.
            int command = -1, protocol = -1;
            // The process's first access outside the SMBus block ends the search, so an address
            // write with no protocol write after it yields no transaction.
            for (; j < mine.size() && IsSmbus(log[mine[j]]); ++j) {
                const Access& b = log[mine[j]];
                if (IsSmbus(b, 3) && b.write)
                    command = b.value;
                if (IsSmbus(b, 0) && b.write) {
                    protocol = b.value;
                    // A Read Byte is not over until its result is fetched, so the access to the
                    // data register, when it comes next, belongs to the unit.
                    if (protocol == kReadByte && j + 1 < mine.size() && IsSmbus(log[mine[j + 1]], 4))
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
        const bool readsRegister = transactions[t].protocol == kReadByte
            && (transactions[t].command == 0x10 || transactions[t].command == 0x12);
        // Only the very next transaction can complete the pair. The unit runs from the read's
        // address write to the end of the write, so an SMBus access by another process between the
        // two counts as a split even if both transactions are whole.
        if (readsRegister && t + 1 < transactions.size() && transactions[t + 1].protocol == kWriteByte
            && transactions[t + 1].command == transactions[t].command)
            out.rmws.units.push_back({transactions[t].unit.first, transactions[t + 1].unit.last});
    }
}

}  // namespace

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
    // Kinds() points into analysis itself, so the counts raised here are the ones returned.
    for (UnitKind* kind : analysis.Kinds()) {
        for (const Unit& u : kind->units) {
            for (size_t i = u.first + 1; i < u.last; ++i) {
                // Any port outside the SMBus block counts as the other bus. The break counts a
                // unit once, however many foreign accesses fall inside it.
                if (log[i].process != log[u.first].process && IsSmbus(log[i]) == IsSmbus(log[u.first])) {
                    ++kind->split;
                    break;
                }
            }
        }
    }
    return analysis;
}

bool IsSmbus(const Access& a) { return a.port >= kSmbusBase && a.port < kSmbusBase + kSmbusPorts; }

bool IsSmbus(const Access& a, int offset) { return a.port == kSmbusBase + offset; }

std::string Analysis::Summary()
{
    std::string text;
    for (UnitKind* k : Kinds())
        text += std::to_string(k->split) + " of " + std::to_string(k->units.size()) + " " + k->name + "; ";
    return text;
}

size_t AccessesOf(const std::vector<Access>& log, DWORD process, size_t from)
{
    size_t n = 0;
    for (size_t i = from; i < log.size(); ++i)
        n += log[i].process == process ? 1 : 0;
    return n;
}

size_t ProtocolWritesOf(const std::vector<Access>& log, DWORD process)
{
    size_t n = 0;
    for (const Access& a : log)
        n += a.process == process && IsSmbus(a, 0) && a.write ? 1 : 0;
    return n;
}

// Counts beginnings, so a cycle still under way is included here while Analyse leaves it out.
size_t CyclesOf(const std::vector<Access>& log, DWORD process, size_t from)
{
    size_t n = 0;
    for (size_t i = from; i + 1 < log.size(); ++i) {
        if (log[i].process == process && log[i].port == kIndexPort && log[i].value == kBankSelectIndex
            && log[i].write) {
            // The process's next access alone decides, and the loop stops there whether or not it
            // was a data read.
            for (size_t j = i + 1; j < log.size(); ++j) {
                if (log[j].process == process) {
                    n += log[j].port == kDataPort && !log[j].write ? 1 : 0;
                    break;
                }
            }
        }
    }
    return n;
}

ReadOnlyAudit Audit(const std::vector<Access>& log, DWORD process)
{
    std::vector<size_t> mine;
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i].process == process)
            mine.push_back(i);
    }
    ReadOnlyAudit audit;
    for (size_t i = 0; i < mine.size(); ++i) {
        const Access& a = log[mine[i]];
        if (IsSmbus(a, 0) && a.write) {
            audit.readByteTransactions += a.value == kReadByte ? 1 : 0;
            audit.writeByteTransactions += a.value == kWriteByte ? 1 : 0;
        }
        const bool startsCycle = a.port == kIndexPort && a.write && a.value == kBankSelectIndex && i + 1 < mine.size()
            && log[mine[i + 1]].port == kDataPort && !log[mine[i + 1]].write;
        if (!startsCycle)
            continue;
        ++audit.cycles;
        const BYTE found = log[mine[i + 1]].value;
        // A cycle cut short by the log's end counts in cycles and also as not restored: with 20
        // accesses left from its start, whole is false.
        const bool whole = i + kCycleAccesses <= mine.size();
        const Access* index = whole ? &log[mine[i + kCycleAccesses - 2]] : nullptr;
        const Access* data = whole ? &log[mine[i + kCycleAccesses - 1]] : nullptr;
        // The last two accesses, i + 34 and i + 35, must select the bank register and write back
        // the value found at i + 1. Testing whole first keeps the null pointers from being
        // followed.
        const bool restored = whole && index->port == kIndexPort && index->write && index->value == kBankSelectIndex
            && data->port == kDataPort && data->write && data->value == found;
        audit.cyclesNotRestored += restored ? 0 : 1;
    }
    return audit;
}

}  // namespace sharedboard
