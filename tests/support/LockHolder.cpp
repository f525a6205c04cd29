// A program that takes both machine-wide bus locks and ends without letting them go, so
// that they are left abandoned. Exit code 0 once it held both.
#include <windows.h>
#include <initializer_list>
#include "hw/SharedBusLock.h"

int main()
{
    for (const char* name : {buslock::kIsaBusMutexName, buslock::kSmbusMutexName}) {
        HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
        if (mutex == nullptr || WaitForSingleObject(mutex, 10000) != WAIT_OBJECT_0)
            return 1;
    }
    ExitProcess(0);  // still holding them
}
