// The simulated board's drills, read through the dialog's own refresh on the virtual
// clock: each fault shows from the start for as long as asked, touches no other reading,
// and the board is well again after it; the drill's names and times on the command line.
#include "tests/support/HardwareFixture.h"
#include <cstdlib>
#include "sim/SimDrill.h"

namespace {

using SimulatedDrill = HardwareFixture;

enum class Reading { CpuTemp, CpuFan, SysFan, Rail12 };

// Every reading becomes a double, so one range check serves all cases. The default branch is the
// 12 V rail.
double Value(const CVantoroDlg& dlg, Reading reading)
{
    switch (reading) {
    case Reading::CpuTemp:
        return dlg.m_nCpuTemp;
    case Reading::CpuFan:
        return std::atof(dlg.m_strCpuFan);  // a stopped fan's text, "停止", reads 0
    case Reading::SysFan:
        return std::atof(dlg.m_strSysFan);
    default:
        return std::atof(dlg.m_str12Volt);
    }
}

TEST_F(SimulatedDrill, EachFaultLastsItsTimeThenTheBoardIsWell)
{
    // Times sit 500 ms or 1 s either side of a drill's end: a 30 s fan stop still shows at 29500
    // ms and is gone at 30500 ms. Equal bounds demand an exact value, as with the stopped fan's 0.
    // The CPU heats gradually: still 40 to 52 at 500 ms, at least 80 at 40 s, and exactly 90 at
    // 119 s. Rows that pair a fault with another reading check that this reading keeps its normal
    // range.
    const struct {
        DrillFault fault;
        unsigned seconds;
        unsigned atMs;  // from the drill's start
        Reading reading;
        double low, high;
    } cases[] = {
        {DrillFault::FanStop, 30, 500, Reading::CpuFan, 0, 0},
        {DrillFault::FanStop, 30, 29500, Reading::CpuFan, 0, 0},
        {DrillFault::FanStop, 30, 29500, Reading::SysFan, 1950, 2250},
        {DrillFault::FanStop, 30, 30500, Reading::CpuFan, 3050, 3350},
        {DrillFault::CpuHot, 120, 500, Reading::CpuTemp, 40, 52},
        {DrillFault::CpuHot, 120, 40000, Reading::CpuTemp, 80, 90},
        {DrillFault::CpuHot, 120, 119000, Reading::CpuTemp, 90, 90},
        {DrillFault::CpuHot, 120, 121000, Reading::CpuTemp, 40, 52},
        {DrillFault::CpuHot, 120, 60000, Reading::CpuFan, 3050, 3350},
        {DrillFault::RailSag, 20, 500, Reading::Rail12, 10.8, 11.2},
        {DrillFault::RailSag, 20, 19500, Reading::Rail12, 10.8, 11.2},
        {DrillFault::RailSag, 20, 20500, Reading::Rail12, 11.9, 12.3},
        {DrillFault::RailSag, 20, 10000, Reading::CpuTemp, 40, 52},
        {DrillFault::None, 0, 10000, Reading::CpuFan, 3050, 3350},
    };
    for (const auto& c : cases) {
        clock.Advance(5000);  // each drill starts anew, later than the one before
        // Starting a drill must replace the one still running and count from now. The second case
        // reads 29.5 s after its own start but 35 s after the first drill's, when the fan would
        // already turn again if the first had simply gone on.
        board.Sensor().StartDrill(SimDrill {c.fault, c.seconds});
        clock.Advance(c.atMs);
        // No refresh runs between the start and this one, so the fault must follow the clock and
        // not the number of ticks.
        dlg.RefreshReadings();
        const double value = Value(dlg, c.reading);
        EXPECT_TRUE(value >= c.low && value <= c.high)
            << "fault " << static_cast<int>(c.fault) << " at " << c.atMs << " ms, reading "
            << static_cast<int>(c.reading) << ": " << value << " not in " << c.low << ".." << c.high;
    }
}

TEST(SimDrillNames, TakesANameAndAnOptionalTimeInSeconds)
{
    // A name alone takes the default time, but a colon with nothing after it is refused. Times run
    // from 1 to 86400 s, one day. Signs, trailing letters and numbers too large for the type are
    // refused rather than cut short.
    const struct {
        const char* text;
        bool ok;
        DrillFault fault;
        unsigned seconds;
    } cases[] = {
        {"fan-stop", true, DrillFault::FanStop, kDefaultDrillSeconds},
        {"fan-stop:45", true, DrillFault::FanStop, 45},
        {"cpu-hot:1", true, DrillFault::CpuHot, 1},
        {"12v-sag:86400", true, DrillFault::RailSag, 86400},
        {"12v-sag:86401", false, DrillFault::None, 0},
        {"fan-stop:0", false, DrillFault::None, 0},
        {"fan-stop:", false, DrillFault::None, 0},
        {"fan-stop:-5", false, DrillFault::None, 0},
        {"fan-stop:+5", false, DrillFault::None, 0},
        {"fan-stop:5s", false, DrillFault::None, 0},
        {"fan-stop:99999999999999999999", false, DrillFault::None, 0},
        {"fire", false, DrillFault::None, 0},
        {"", false, DrillFault::None, 0},
    };
    for (const auto& c : cases) {
        SimDrill drill;
        std::string problem;
        EXPECT_EQ(c.ok, ParseDrill(c.text, drill, problem)) << c.text << ": " << problem;
        // The fault and seconds are compared just for accepted texts; in refused rows they are
        // fillers. A refused text must instead give a reason.
        if (c.ok) {
            EXPECT_EQ(static_cast<int>(c.fault), static_cast<int>(drill.fault)) << c.text;
            EXPECT_EQ(c.seconds, drill.seconds) << c.text;
        } else {
            EXPECT_FALSE(problem.empty()) << c.text;
        }
    }
    EXPECT_EQ(
        "fan-stop: the CPU fan stands still for 45 s, then turns again", DrillText(SimDrill {DrillFault::FanStop, 45}));
}

}  // namespace
