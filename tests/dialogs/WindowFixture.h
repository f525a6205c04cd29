// The fixture of the window tests: the real main dialog on the simulated board (virtual
// clock) behind the recording bus, with the message box, the notification area, the help
// handling and SetTimer recorded instead of reaching the system. Each test writes its steps
// into `script` and calls Run(); the fixture checks that nothing is left behind.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hw/PortIo.h"
#include "sim/SimBoard.h"
#include "tests/dialogs/ModalScript.h"
#include "tests/dialogs/WindowTestApp.h"
#include "tests/support/ImportPatch.h"
#include "tests/support/MenuReader.h"  // MenuLines, for the menus of the live dialog
#include "tests/support/Recorders.h"
#include "tests/support/RecordingBus.h"
#include "tests/support/VirtualClock.h"

// The recording bus, with a call before every port read or write.
class ObservedBus : public RecordingBus {
public:
    using RecordingBus::RecordingBus;
    std::function<void()> beforeAccess;

    std::uint8_t In(std::uint16_t port) override;
    void Out(std::uint16_t port, std::uint8_t value) override;
};

class WindowTest : public ::testing::Test {
protected:
    explicit WindowTest(bool grant = true) : bus(&board, grant) { }

    void SetUp() override;
    void TearDown() override;

    // Runs the fixture's dialog with the script's steps; DoModal's result.
    INT_PTR Run();
    // Runs another dialog (a table case of its own) as the main window; `window` gets its
    // window handle once it exists.
    static INT_PTR RunDialog(ObservedVantoroDlg& dialog, ModalScript& steps, HWND& window);

    // Sensor registers of a typical board, held fixed, and the texts they give.
    void PinTypicalReadings();
    static const std::vector<std::string>& kTypicalTexts;
    // The port traffic of one refresh cycle on those registers.
    static std::vector<PortEvent> TypicalCycle();

    VirtualClock clock;
    SimBoard board {clock};
    ObservedBus bus;
    MessageBoxRecorder boxes;
    ShellNotifyRecorder shell;
    HelpRecorder help;
    TimerRecorder timers;
    ModalScript script;
    ObservedVantoroDlg dlg;
    HWND hwnd = nullptr;  // the dialog's window while it runs
};

// The value controls, in their exchange order, and what they show after construction.
extern const int kValueIds[8];
extern const std::vector<std::string> kConstructionTexts;

std::string WindowText(HWND hwnd);
std::string ItemText(HWND dialog, int id);
std::vector<std::string> ValueTexts(HWND dialog);
