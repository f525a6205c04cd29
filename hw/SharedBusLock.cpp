#include "hw/SharedBusLock.h"

namespace {
// What waiting on and letting go of a mutex made by another program needs.
constexpr DWORD kMutexAccess = SYNCHRONIZE | MUTEX_MODIFY_STATE;
}  // namespace

SharedBusMutex::SharedBusMutex(const char* name) : m_mutex(CreateMutexA(nullptr, FALSE, name))
{
    // A mutex that another program made with narrower rights can still be opened for
    // waiting and releasing.
    if (m_mutex == nullptr && GetLastError() == ERROR_ACCESS_DENIED)
        m_mutex = OpenMutexA(kMutexAccess, FALSE, name);
}

SharedBusMutex::~SharedBusMutex()
{
    if (m_mutex != nullptr)
        CloseHandle(m_mutex);
}

SharedBusHold::SharedBusHold(const SharedBusMutex* mutex, DWORD timeoutMs, HANDLE cancel)
{
    if (mutex == nullptr || !mutex->Available())
        return;
    const HANDLE waits[] = {mutex->Handle(), cancel};
    switch (WaitForMultipleObjects(cancel != nullptr ? 2 : 1, waits, FALSE, timeoutMs)) {
    case WAIT_OBJECT_0:
        m_owned = mutex->Handle();
        m_outcome = Outcome::Taken;
        break;
    case WAIT_ABANDONED:
        m_owned = mutex->Handle();
        m_outcome = Outcome::TakenAbandoned;
        break;
    case WAIT_TIMEOUT:
        m_outcome = Outcome::TimedOut;
        break;
    case WAIT_OBJECT_0 + 1:
        m_outcome = Outcome::Cancelled;
        break;
    default:
        break;  // the wait itself failed: uncoordinated
    }
}

SharedBusHold::~SharedBusHold()
{
    if (m_owned != nullptr)
        ReleaseMutex(m_owned);
}
