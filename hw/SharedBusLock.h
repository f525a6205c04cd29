// Machine-wide locks on the buses the board shares with every program that reads it: the
// sensor chip's I/O ports and the SMBus host controller. Monitoring programs on Windows
// agree on two named mutexes, and each takes one around every group of accesses that must
// not be split: a whole refresh cycle of the sensor chip, a whole SMBus transaction or
// read-modify-write of a device register. Waits for them are bounded. A mutex whose
// holder ended without letting it go counts as taken; where a mutex cannot be created or
// opened at all, the program goes on uncoordinated, as it would with no other program
// there. Taking a lock touches no port and waits no bus wait.
#pragma once
#include <windows.h>

namespace buslock {
// I/O-port devices such as the sensor chip behind 0x295/0x296.
constexpr char kIsaBusMutexName[] = "Global\\Access_ISABUS.HTP.Method";
// The SMBus host controller at 0x1C40 and every device behind it.
constexpr char kSmbusMutexName[] = "Global\\Access_SMBUS.HTP.Method";
}  // namespace buslock

// One named mutex, created (or opened, when another program made it first) with the
// object and closed with it. A name that cannot be had leaves it unavailable.
class SharedBusMutex {
public:
    explicit SharedBusMutex(const char* name);
    ~SharedBusMutex();
    SharedBusMutex(const SharedBusMutex&) = delete;
    SharedBusMutex& operator=(const SharedBusMutex&) = delete;

    bool Available() const { return m_mutex != nullptr; }
    HANDLE Handle() const { return m_mutex; }

private:
    HANDLE m_mutex;
};

// The two locks of a program that drives the real board.
struct SharedBusLocks {
    SharedBusLocks() : SharedBusLocks(buslock::kIsaBusMutexName, buslock::kSmbusMutexName) { }
    // Locks of other names, for tests that must not meet the programs running beside them.
    SharedBusLocks(const char* isaName, const char* smbusName) : isa(isaName), smbus(smbusName) { }

    SharedBusMutex isa;
    SharedBusMutex smbus;
};

// One bus held for the life of the object, after a wait of at most timeoutMs for it.
class SharedBusHold {
public:
    enum class Outcome {
        Taken,           // the lock is ours until the object ends
        TakenAbandoned,  // ours too: its last holder ended without letting it go
        Uncoordinated,   // no lock to take (none installed, or the mutex could not be had)
        TimedOut,        // another program kept it for the whole wait
        Cancelled,       // the wait was called off: the program is stopping
    };

    // mutex: null, or unavailable, means uncoordinated. cancel: an event that, when
    // signalled, ends the wait at once without the lock.
    SharedBusHold(const SharedBusMutex* mutex, DWORD timeoutMs, HANDLE cancel = nullptr);
    ~SharedBusHold();
    SharedBusHold(const SharedBusHold&) = delete;
    SharedBusHold& operator=(const SharedBusHold&) = delete;

    Outcome Result() const { return m_outcome; }
    // The bus may be used: the lock is held, or there is none to hold.
    bool MayProceed() const { return m_outcome != Outcome::TimedOut && m_outcome != Outcome::Cancelled; }

private:
    HANDLE m_owned = nullptr;  // released when the object ends
    Outcome m_outcome = Outcome::Uncoordinated;
};
