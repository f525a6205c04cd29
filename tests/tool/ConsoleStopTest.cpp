// The tool's console handler (tool/ConsoleStop.h) as the system calls it: Ctrl+C and
// Ctrl+Break request the stop and cut a wait short; closing the console,
// logging off and shutting down, dispatched by the system itself, stop the run and hold
// the process until the run is over, without the run's end and the handler waiting on
// each other.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <cstdio>
#include "tool/ConsoleStop.h"

namespace {

// The console handler, called as the system calls it on Ctrl+C.
TEST(ConsoleStopTest, CtrlCAndCtrlBreakRequestTheStopAndCutThePauseShort)
{
    const DWORD kUnknownEvent = 3;  // no console event has this number
    const std::pair<DWORD, bool> events[]
        = {{CTRL_C_EVENT, true}, {CTRL_BREAK_EVENT, true}, {kUnknownEvent, false}, {0xFFFFFFFFu, false}};
    for (auto [event, stops] : events) {
        SCOPED_TRACE(testing::Message() << "console event " << event);
        ConsoleStop console;
        EXPECT_FALSE(console.Requested());
        EXPECT_EQ(stops ? TRUE : FALSE, ConsoleStop::OnConsoleControl(event));
        EXPECT_EQ(stops, console.Requested());
        if (stops) {
            EXPECT_TRUE(console.Wait(600000)) << "the pause ended by the stop, not by its time";
        }
    }
}

// The system's own dispatch of a console event: the routine it starts on a new thread for
// each event, with the event as its argument. It holds the system's handler lock while it
// calls the handlers, last installed first.
typedef DWORD(WINAPI* CtrlRoutineFn)(void* event);
CtrlRoutineFn SystemCtrlRoutine()
{
    HMODULE kernelbase = GetModuleHandleA("kernelbase.dll");
    return kernelbase
        ? reinterpret_cast<CtrlRoutineFn>(reinterpret_cast<void*>(GetProcAddress(kernelbase, "CtrlRoutine")))
        : nullptr;
}

// Installed before the tool's handler, so called after it: the events the tool's handler
// passes on stop here instead of at the default handling, which would end the test.
std::atomic<LONG> g_passedOn {-1};
BOOL WINAPI PassedOn(DWORD event)
{
    g_passedOn = static_cast<LONG>(event);
    return TRUE;
}

DWORD WINAPI DestroyStop(void* parameter)
{
    delete static_cast<ConsoleStop*>(parameter);
    return 0;
}

// Closing the console, logging off, shutting down, as the system dispatches them: the run
// is stopped, the handler holds the process until the run is over, and the run's end
// neither waits for the handler nor is waited for by it, though the system's handler lock
// is held throughout the handler's call.
TEST(ConsoleStopTest, ClosingTheConsoleThroughTheSystemStopsTheRunAndLetsItEnd)
{
    const CtrlRoutineFn ctrlRoutine = SystemCtrlRoutine();
    if (ctrlRoutine == nullptr)
        GTEST_SKIP() << "kernelbase exports no CtrlRoutine here";
    ASSERT_TRUE(SetConsoleCtrlHandler(PassedOn, TRUE));
    for (DWORD event : {DWORD(CTRL_CLOSE_EVENT), DWORD(CTRL_LOGOFF_EVENT), DWORD(CTRL_SHUTDOWN_EVENT)}) {
        SCOPED_TRACE(testing::Message() << "console event " << event);
        g_passedOn = -1;
        auto* console = new ConsoleStop;
        HANDLE dispatch = CreateThread(nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(ctrlRoutine),
            reinterpret_cast<void*>(event), 0, nullptr);
        ASSERT_NE(nullptr, dispatch);

        ASSERT_TRUE(console->Wait(60000)) << "no stop requested 60 s after the event was dispatched";
        EXPECT_TRUE(console->Requested());
        EXPECT_EQ(DWORD(WAIT_TIMEOUT), WaitForSingleObject(dispatch, 0))
            << "the handler returned while the run was under way";

        // The loop has ended: the run's clean-up, on a thread of its own so that a hang
        // shows as a failure rather than as a test that never ends.
        HANDLE cleanUp = CreateThread(nullptr, 0, DestroyStop, console, 0, nullptr);
        ASSERT_NE(nullptr, cleanUp);
        const DWORD cleaned = WaitForSingleObject(cleanUp, 30000);
        const DWORD dispatched = WaitForSingleObject(dispatch, cleaned == WAIT_OBJECT_0 ? 30000 : 0);
        if (cleaned != WAIT_OBJECT_0 || dispatched != WAIT_OBJECT_0) {
            // Both threads are stuck on each other and the system's lock: nothing in this
            // process can install or remove a handler any more, nor end normally.
            std::fprintf(stderr, "DEADLOCK: 30 s after the run ended, the clean-up %s and the handler %s\n",
                cleaned == WAIT_OBJECT_0 ? "is done" : "still waits",
                dispatched == WAIT_OBJECT_0 ? "returned" : "still waits");
            std::fflush(stderr);
            TerminateProcess(GetCurrentProcess(), 3);
        }
        CloseHandle(cleanUp);
        CloseHandle(dispatch);
        EXPECT_EQ(static_cast<LONG>(event), g_passedOn.load()) << "the event was not passed on to the default handling";
    }
    SetConsoleCtrlHandler(PassedOn, FALSE);

    EXPECT_EQ(FALSE, ConsoleStop::OnConsoleControl(CTRL_CLOSE_EVENT)) << "no run under way: at once";
}

}  // namespace
