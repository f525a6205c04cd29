// A long mixed use of the main dialog on the simulated board and the virtual clock holds
// no more of the platform's objects at its end than after its first round: no region,
// brush, paint context, menu or window is left behind by a refresh, command, tray event,
// paint, About box or trip through the notification area. (The day-long run of the same
// mix is a benchmark: bench/SoakBench.cpp.)
#include "tests/support/MixedUse.h"
#include "tests/dialogs/WindowFixture.h"
#include "tests/support/ObjectCounter.h"

namespace {

using SoakTest = WindowTest;

constexpr unsigned kSeed = 20261215;
constexpr unsigned long kWarmUpRefreshes = 200;
constexpr unsigned long kRefreshesPerRound = 400;
constexpr int kRounds = 8;

}  // namespace

TEST_F(SoakTest, AMixedRunEndsHoldingNoMoreObjectsThanAfterItsFirstRound)
{
    ObjectCounter counter;
    ASSERT_TRUE(counter.Active()) << "a counted function is missing from the program's imports";
    dlg.afterInit = [](ObservedVantoroDlg& d) { d.KillTimer(1); };  // refreshes come from the mix
    std::unique_ptr<MixedUse> use;
    ObjectCounts afterWarmUp, atEnd;
    script.Then([&] {
        use = std::make_unique<MixedUse>(hwnd, kSeed);
        use->Run(kWarmUpRefreshes);
        afterWarmUp = counter.Now();
    });
    // In rounds, so that the script's watchdog sees progress.
    for (int round = 0; round < kRounds; ++round)
        script.Then([&] { use->Run(kRefreshesPerRound); });
    script.Then([&] {
        ::SendMessageA(hwnd, WM_TRAY_NOTIFY, IDR_MAINFRAME, WM_LBUTTONDBLCLK);  // shown, as it started
        atEnd = counter.Now();
        dlg.EndDialog(IDCANCEL);
    });
    Run();

    EXPECT_EQ(afterWarmUp.Describe(), atEnd.Describe());
    const MixedUseTally& t = use->tally;
    EXPECT_EQ(kWarmUpRefreshes + kRounds * kRefreshesPerRound, t.refreshes);
    // The mix did bring every kind of use.
    EXPECT_TRUE(t.commands && t.trayEvents && t.paints && t.aboutBoxes && t.minimiseRestores)
        << "commands " << t.commands << ", tray events " << t.trayEvents << ", paints " << t.paints << ", About boxes "
        << t.aboutBoxes << ", minimise/restore " << t.minimiseRestores;
}
