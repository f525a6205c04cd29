/*
 * Makes the recording bus and the test's dialog the process-wide ones for one test, runs dialogs
 * from a script and reads back the texts of their controls. SetUp has to come before a run, and
 * TearDown takes both pointers back before the members they point to are destroyed. Only then does
 * it check for leftover windows.
 */
#include "tests/dialogs/WindowFixture.h"

#include "tests/support/HardwareFixture.h"
#include "tests/support/Sequence.h"

std::uint8_t ObservedBus::In(std::uint16_t port)
{
    // An empty std::function throws when called, so a test that sets no hook skips it.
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

// ValueTexts keeps this order, so its entry i is compared with kConstructionTexts[i]: entry 3 is
// IDC_CPU_FAN, "没有风扇".
const int kValueIds[8]
    = {IDC_CPU_TEMP, IDC_SYS_TEMP, IDC_CPU_VOLT, IDC_CPU_FAN, IDC_SYS_FAN, IDC_12_VOLT, IDC_MEM_VOLT, IDC_CHIPSET_VOLT};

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
    // The earlier hook is chained after the handle is stored, so it can already use `window`. It
    // is put back after the run because the wrapper refers to the caller's `window`.
    auto previous = dialog.afterInit;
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

void WindowTest::PinTypicalReadings() { typical::PinBoard(board); }

const std::vector<std::string>& WindowTest::kTypicalTexts = typical::kTexts;

std::vector<PortEvent> WindowTest::TypicalCycle() { return typical::RefreshCycle(); }

std::string WindowText(HWND hwnd)
{
    char text[512] = {};
    ::GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

std::string ItemText(HWND dialog, int id) { return WindowText(::GetDlgItem(dialog, id)); }

std::vector<std::string> ValueTexts(HWND dialog)
{
    std::vector<std::string> texts;
    for (int id : kValueIds)
        texts.push_back(ItemText(dialog, id));
    return texts;
}
