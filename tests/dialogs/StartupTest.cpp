// Start-up with port access granted and refused: what the controls show and when, the
// chipset setting read before the first tick, the refresh timer, the failure message, and
// that without access nothing ever reaches a port.
#include <algorithm>

#include "hw/DriverBus.h"
#include "tests/dialogs/WindowFixture.h"
#include "tests/support/HardwareFixture.h"
#include "tests/support/Sequence.h"

namespace {

constexpr char kFailureText[] = "Winio 初始化失败!Pellmark无法正常运行。";

// The program file's name without folder and extension: the message box's title.
std::string ExecutableName()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, sizeof path);
    std::string name = path;
    // With no separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole string
    // stays. A path ending in \a.b.exe becomes a.b.exe here and a.b below, as only the last dot
    // cuts.
    name = name.substr(name.find_last_of("\\/") + 1);
    return name.substr(0, name.rfind('.'));
}

std::vector<std::string> SystemMenuTail(HWND hwnd)
{
    // FALSE asks for the window's own menu as it stands; TRUE would reset it to the default and
    // lose the added entries.
    HMENU menu = ::GetSystemMenu(hwnd, FALSE);
    const std::vector<std::string> lines = MenuLines(menu);
    // The min keeps the start iterator inside the list when the menu has fewer than two lines; the
    // tail is then shorter and the comparison fails cleanly.
    return std::vector<std::string>(lines.end() - std::min<size_t>(2, lines.size()), lines.end());
}

std::vector<std::string> ExpectedSystemMenuTail(HWND hwnd)
{
    // The positions come from the live item count, so the standard entries before them may vary:
    // with 9 items the expected lines start with "7:" and "8:".
    const int count = ::GetMenuItemCount(::GetSystemMenu(hwnd, FALSE));
    return {std::to_string(count - 2) + ": separator", std::to_string(count - 1) + ": 16 \"关于 Vantoro(&A)...\""};
}

using GrantedStartTest = WindowTest;

}  // namespace

TEST_F(GrantedStartTest, ShowsConstructionValuesThenTheBoardsReadingsAfterTheFirstTick)
{
    PinTypicalReadings();
    std::vector<std::string> textsAfterInit;
    std::vector<PortEvent> trafficAfterInit;
    std::vector<DWORD> trayAtFirstAccess;
    // A value no correct start gives: if the hook below never ran, the check for 0 timers would
    // fail instead of passing by default.
    size_t timersAtFirstAccess = 99;
    bool accessed = false;
    // Only the first access takes the snapshot. It freezes what the tray and timer recorders held
    // at that moment, which is how the order of the start-up steps is proved after the run.
    bus.beforeAccess = [&] {
        if (accessed)
            return;
        accessed = true;
        trayAtFirstAccess = shell.messages;
        timersAtFirstAccess = timers.For(dlg.m_hWnd).size();
    };
    // Copied inside the hook because later ticks rewrite the controls and lengthen the bus log;
    // the copies are compared once Run has returned.
    dlg.afterInit = [&](ObservedVantoroDlg& d) {
        textsAfterInit = ValueTexts(d.m_hWnd);
        trafficAfterInit = bus.Events();
    };
    // Serves twice: as the expected start-up traffic, and by its length as the index where the
    // first tick begins in the log.
    const std::vector<PortEvent> chipsetRead = expect::SmbRead(0x12, 0x13);

    // Waits for the start-up read plus 36 more events, so that the next step does not compare a
    // tick that is still incomplete.
    script.Then(ModalScript::WaitFor([&] { return bus.Events().size() >= chipsetRead.size() + 36; }));
    script.Then([&] {
        // The slice runs to the end of the log, so any traffic after the first cycle would land in
        // it too.
        const std::vector<PortEvent> firstTick(bus.Events().begin() + chipsetRead.size(), bus.Events().end());
        EXPECT_TRUE(SameEvents(TypicalCycle(), firstTick)) << "the first tick";
        ExpectSequence("controls after the first tick", kTypicalTexts, ValueTexts(hwnd));
    });
    // Whatever the timer number, a timer message runs one whole cycle.
    script.Then([&] {
        // Timer 1 is stopped before the log is cleared, so it generates no more ticks and the
        // posted message accounts for the traffic compared in the next step.
        EXPECT_TRUE(dlg.KillTimer(1)) << "timer 1 was running";
        bus.Clear();
        dlg.PostMessage(WM_TIMER, 7);
    });
    // A step of its own, because PostMessage only queues the tick; the dialog's message loop has
    // to dispatch it before the log is read.
    script.Then([&] {
        EXPECT_TRUE(SameEvents(TypicalCycle(), bus.Events())) << "WM_TIMER with timer number 7";
        dlg.EndDialog(IDCANCEL);
    });
    Run();

    ExpectSequence("controls right after OnInitDialog", kConstructionTexts, textsAfterInit);
    EXPECT_TRUE(SameEvents(chipsetRead, trafficAfterInit)) << "start-up reads the chipset setting, nothing else";
    // The list is also empty if no port was ever accessed, so this fails in that case as well.
    EXPECT_EQ(std::vector<DWORD> {NIM_ADD}, trayAtFirstAccess) << "the tray icon comes before the hardware";
    EXPECT_EQ(0u, timersAtFirstAccess) << "the timer starts after the chipset setting is read";
    const std::vector<TimerCall> started = timers.For(hwnd);
    ASSERT_EQ(1u, started.size()) << "one timer";
    EXPECT_EQ(1u, started[0].id);
    EXPECT_EQ(500u, started[0].elapse);
    EXPECT_EQ(nullptr, started[0].proc) << "ticks arrive as WM_TIMER";
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(1, bus.GrantCalls());
}

namespace {

// Start-up on a bus that refuses access: the recording bus, and the driver bus of the
// shipped program with no driver library beside the executable.
class RefusedStartTest : public WindowTest {
protected:
    // The false makes the fixture's bus refuse access, which the first entry of kRefusingBuses
    // relies on when it hands that bus back unchanged.
    RefusedStartTest() : WindowTest(false) { }
};

// make returns the bus to install. An entry that creates one stores it in owned, so it lives as
// long as the caller's pointer; an entry that reuses the fixture's bus leaves owned empty.
struct RefusingBus {
    const char* what;
    std::function<PortBus*(RecordingBus& recording, std::unique_ptr<PortBus>& owned)> make;
};

const RefusingBus kRefusingBuses[] = {
    {"recording bus refusing access",
        [](RecordingBus& recording, std::unique_ptr<PortBus>&) { return static_cast<PortBus*>(&recording); }},
    {"driver bus without its library",
        [](RecordingBus&, std::unique_ptr<PortBus>& owned) {
            owned = std::make_unique<DriverBus>();
            return owned.get();
        }},
};

}  // namespace

TEST_F(RefusedStartTest, TellsTheUserFirstThenRunsOnWithoutTrayTimerOrReadings)
{
    for (const RefusingBus& c : kRefusingBuses) {
        SCOPED_TRACE(c.what);
        // The recorders belong to the fixture and serve both cases, so they are emptied for each.
        // The bus log is not, which lets the check after the loop cover the whole test.
        boxes.boxes.clear();
        shell.messages.clear();
        timers.calls.clear();
        ObservedVantoroDlg dialog;
        std::unique_ptr<PortBus> owned;
        InstallPortBus(c.make(bus, owned));
        HWND window = nullptr;
        bool visibleAtBox = true;
        // True means failure here: it results when no box was recorded by the end of
        // initialisation, when the window was already visible, or, from the starting value, when
        // the hook never ran.
        dialog.afterInit
            = [&](ObservedVantoroDlg& d) { visibleAtBox = boxes.boxes.empty() || ::IsWindowVisible(d.m_hWnd); };
        ModalScript run;
        run.Then([&] {
            EXPECT_TRUE(::IsWindowVisible(window)) << "the dialog opens after the box";
            ExpectSequence("system menu's last items", ExpectedSystemMenuTail(window), SystemMenuTail(window));
            dialog.PostMessage(WM_TIMER, 1);
            dialog.PostMessage(WM_TIMER, 7);
        });
        for (int tick = 0; tick < 30; ++tick)
            run.Then([] {});  // a while: longer than a timer period
        run.Then([&] {
            ExpectSequence("controls", kConstructionTexts, ValueTexts(window));
            // KillTimer returns FALSE when the window has no such timer, so this asks the system
            // itself, beside the recorded calls checked below.
            EXPECT_FALSE(::KillTimer(window, 1)) << "no timer 1";
            dialog.EndDialog(IDCANCEL);
        });
        RunDialog(dialog, run, window);
        // Put back before owned goes out of scope, or the installed pointer would outlive the
        // driver bus. It also precedes the ASSERT, which can leave the function early.
        InstallPortBus(&bus);

        ASSERT_EQ(1u, boxes.boxes.size());
        EXPECT_EQ(kFailureText, boxes.boxes[0].text);
        EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION), boxes.boxes[0].type);
        EXPECT_EQ(ExecutableName(), boxes.boxes[0].caption);
        EXPECT_FALSE(visibleAtBox) << "the box comes before the dialog shows";
        EXPECT_TRUE(shell.messages.empty()) << "no tray icon added, none removed";
        EXPECT_TRUE(timers.For(window).empty()) << "no timer started";
    }
    EXPECT_TRUE(bus.Events().empty()) << "the refusing recording bus saw no port access";
}

TEST_F(RefusedStartTest, NoCommandEverReachesAPort)
{
    // Every command number of both menus, except those that end the dialog (32771, 32797)
    // or hide it (32799). The About box (32779) is closed as soon as it shows.
    std::vector<UINT> commands;
    // The range holds 29 numbers; without the three exceptions 26 are sent, whether or not a menu
    // entry is enabled.
    for (UINT id = 32771; id <= 32799; ++id) {
        if (id != ID_FILE_EXIT && id != ID_TRAY_EXIT && id != ID_FILE_HIDE)
            commands.push_back(id);
    }
    for (UINT id : commands) {
        // id is captured by value because the steps run inside Run, after this loop and its
        // variable are gone.
        script.Then([&, id] {
            SCOPED_TRACE(id);
            // The About box is modal, so SendMessage does not return until it closes; the probe
            // therefore has to act around the call.
            NestedWindowProbe about([&] { return FindDialogOwnedBy(hwnd); }, nullptr);
            const HWND seen = about.Around([&] { ::SendMessageA(hwnd, WM_COMMAND, id, 0); });
            // Checks both directions: the About command opens a dialog, and no other command does.
            EXPECT_EQ(id == ID_HELP_ABOUT, seen != nullptr) << "About box";
        });
    }
    script.Then([&] { dlg.PostMessage(WM_TIMER, 1); });
    script.Then([&] {
        EXPECT_TRUE(bus.Events().empty()) << "port traffic after the commands";
        ExpectSequence("controls after the commands", kConstructionTexts, ValueTexts(hwnd));
        EXPECT_TRUE(::IsWindowVisible(hwnd));
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, Run());
    // The single box is the start-up failure message; the commands added none.
    EXPECT_EQ(1u, boxes.boxes.size());
    EXPECT_TRUE(shell.messages.empty());
}

// The counterpart of the check in the refused start: the entry is there with port access as well
// as without.
TEST_F(GrantedStartTest, SystemMenuEndsWithSeparatorAndAboutEntry)
{
    script.Then([&] {
        ExpectSequence("system menu's last items", ExpectedSystemMenuTail(hwnd), SystemMenuTail(hwnd));
        dlg.EndDialog(IDCANCEL);
    });
    Run();
}
