/*
 * Runs the dialog through a script against a recorded, simulated board, and checks that no window
 * outlives the run. SetUp and TearDown put the bus and the dialog into program-wide places and
 * take them out again; RunDialog catches the window handle through afterInit. PinTypicalReadings,
 * kTypicalTexts and TypicalCycle describe one situation as register values, shown texts and port
 * traffic, so they change together.
 */
#include "tests/window/WindowFixture.h"

#include "tests/support/HardwareFixture.h"
#include "tests/support/Sequence.h"

std::uint8_t ObservedBus::In(std::uint16_t port)
{
    if (beforeAccess)
        beforeAccess();
    return RecordingBus::In(port);
}

void ObservedBus::Out(std::uint16_t port, std::uint8_t value)
{
    if (beforeAccess)
        beforeAccess();
    RecordingBus::Out(port, value);
}

const int kValueIds[8]
    = {IDC_CPU_TEMP, IDC_SYS_TEMP, IDC_CPU_VOLT, IDC_CPU_FAN, IDC_SYS_FAN, IDC_12_VOLT, IDC_MEM_VOLT, IDC_CHIPSET_VOLT};

// In the order of kValueIds, which is also that of ValueTexts and kTypicalTexts: an entry moved in
// one has to move in all.
const std::vector<std::string> kConstructionTexts = {"0", "0", "", "没有风扇", "没有风扇", "", "", ""};

void WindowTest::SetUp()
{
    ASSERT_TRUE(timers.Active()) << "SetTimer not found among the program's imports";
    InstallPortBus(&bus);
    theApp.m_pMainWnd = &dlg;
}

void WindowTest::TearDown()
{
    theApp.m_pMainWnd = nullptr;
    InstallPortBus(nullptr);
    EXPECT_FALSE(hwnd && ::IsWindow(hwnd)) << "the dialog window outlived its run";
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    EXPECT_TRUE(VisibleThreadWindows().empty()) << "a window was left behind";
}

INT_PTR WindowTest::Run() { return RunDialog(dlg, script, hwnd); }

INT_PTR WindowTest::RunDialog(ObservedVantoroDlg& dialog, ModalScript& steps, HWND& window)
{
    auto previous = dialog.afterInit;
    // The handle is stored before the test's own hook runs, so that hook can already use it.
    // previous is captured by copy because afterInit is being overwritten.
    dialog.afterInit = [&window, previous](ObservedVantoroDlg& d) {
        window = d.m_hWnd;
        if (previous)
            previous(d);
    };
    theApp.m_pMainWnd = &dialog;
    const INT_PTR result = steps.Run(dialog);
    dialog.afterInit = previous;
    EXPECT_FALSE(::IsWindow(window)) << "the dialog window outlived its run";
    return result;
}

// Bank select 0x80; CPU temperature 47; system temperature 31; memory count 164, CPU 84,
// +12 V 115; fan divisors: system /4, CPU /2; fan counts 161 (system) and 211 (CPU).
void WindowTest::PinTypicalReadings()
{
    board.Sensor().WriteIndex(0x4E);
    board.Sensor().WriteData(0x80);
    board.Sensor().Pin(1, 0x50, 47);
    // The fan texts follow from count and divisor: 2096 x 161 x 4 and 3199 x 211 x 2 both come to
    // about 1,350,000.
    const std::pair<int, int> bank0[]
        = {{0x27, 31}, {0x22, 164}, {0x20, 84}, {0x24, 115}, {0x47, 0x90}, {0x5D, 0x00}, {0x28, 161}, {0x29, 211}};
    for (auto [reg, value] : bank0) {
        board.Sensor().Pin(0, static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value));
    }
    // Chipset setting: code 1 (+0.03 V, 1.267 V); memory at its default.
    board.VoltageDevice().Poke(0x12, 0x13);
}

// 1000 .. 1011: temperatures, CPU volts, CPU fan, system fan, +12 V, memory, chipset.
const std::vector<std::string> WindowTest::kTypicalTexts
    = {"47", "31", "1.34", "3199", "2096", "12.14", "2.60", "1.27"};

std::vector<PortEvent> WindowTest::TypicalCycle()
{
    using namespace expect;
    // Starts by reading bank select 0x80 and ends by writing it back; 0x47 and 0x5D are read once
    // for each fan.
    return Join({
        HwmRead(0x4E, 0x80),
        Bank(1),
        HwmRead(0x50, 47),
        Bank(0),
        HwmRead(0x27, 31),
        Bank(0),
        HwmRead(0x22, 164),
        Bank(0),
        HwmRead(0x20, 84),
        HwmRead(0x24, 115),
        Bank(0),
        HwmRead(0x47, 0x90),
        HwmRead(0x5D, 0x00),
        HwmRead(0x28, 161),
        HwmRead(0x47, 0x90),
        HwmRead(0x5D, 0x00),
        HwmRead(0x29, 211),
        HwmWrite(0x4E, 0x80),
    });
}

std::string WindowText(HWND hwnd)
{
    char text[512] = {};
    ::GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// A missing control reads as an empty text, the same as an empty one.
std::string ItemText(HWND dialog, int id) { return WindowText(::GetDlgItem(dialog, id)); }

std::vector<std::string> ValueTexts(HWND dialog)
{
    std::vector<std::string> texts;
    for (int id : kValueIds)
        texts.push_back(ItemText(dialog, id));
    return texts;
}
