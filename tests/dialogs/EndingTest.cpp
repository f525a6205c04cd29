// Every way the main dialog ends, with or without copying the controls back; the help key;
// and the system commands that open the About box.
#include "tests/support/Sequence.h"
#include "tests/dialogs/WindowFixture.h"

namespace {

using EndingTest = WindowTest;

// In a WM_KEYDOWN lParam the repeat count fills the low 16 bits and the scan code bits 16 to 23,
// so 0x003B0001 is scan code 0x3B pressed once.
constexpr LPARAM kF1Down = 0x003B0001;      // scan code of F1, repeat count 1
constexpr LPARAM kEnterDown = 0x001C0001;   // scan code of Enter
constexpr LPARAM kEscapeDown = 0x00010001;  // scan code of Esc

struct EndingCase {
    const char* what;
    std::function<void(HWND dialog)> act;
    INT_PTR result;
    bool copiesBack;
};

// The key is posted, not sent, because the dialog's message loop turns Enter and Esc into commands
// only for messages it takes from the queue. It goes to the focused control, as a real key would,
// or to the dialog if nothing has the focus.
void PostKey(HWND dialog, WPARAM key, LPARAM lParam)
{
    ::PostMessageA(::GetFocus() ? ::GetFocus() : dialog, WM_KEYDOWN, key, lParam);
}

const EndingCase kEndings[] = {
    {"Enter key", [](HWND d) { PostKey(d, VK_RETURN, kEnterDown); }, IDOK, true},
    {"Exit on the menu bar (32771)", [](HWND d) { ::PostMessageA(d, WM_COMMAND, ID_FILE_EXIT, 0); }, IDOK, true},
    {"Exit on the tray menu (32797)", [](HWND d) { ::PostMessageA(d, WM_COMMAND, ID_TRAY_EXIT, 0); }, IDOK, true},
    {"Esc key", [](HWND d) { PostKey(d, VK_ESCAPE, kEscapeDown); }, IDCANCEL, false},
    {"close request (WM_CLOSE)", [](HWND d) { ::PostMessageA(d, WM_CLOSE, 0, 0); }, IDCANCEL, false},
    {"Close on the system menu", [](HWND d) { ::PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL, false},
};

}  // namespace

TEST_F(EndingTest, OkWaysCopyTheControlsBackAndCancelWaysDoNot)
{
    for (const EndingCase& c : kEndings) {
        SCOPED_TRACE(c.what);
        // Each row needs a fresh dialog, since the one before has ended and its members may hold
        // copied values.
        ObservedVantoroDlg dialog;
        dialog.afterInit = [](ObservedVantoroDlg& d) { d.KillTimer(1); };  // values stay put
        // Still null while the step is being set up; the step captures it by reference and reads
        // it once the dialog runs.
        HWND window = nullptr;
        ModalScript run;
        // These texts differ from the members' starting values, 0 and empty, so a copy back cannot
        // be mistaken for no copy.
        run.Then([&] {
            ::SetDlgItemTextA(window, IDC_CPU_TEMP, "77");
            ::SetDlgItemTextA(window, IDC_CPU_VOLT, "9.99");
            ::SetDlgItemTextA(window, IDC_CHIPSET_VOLT, "1.30");
            c.act(window);
        });
        EXPECT_EQ(c.result, RunDialog(dialog, run, window));
        if (c.copiesBack) {
            EXPECT_EQ(77, dialog.m_nCpuTemp);
            EXPECT_STREQ("9.99", dialog.m_strCpuVolt);
            EXPECT_STREQ("1.30", dialog.m_strChipsetVolt);
            EXPECT_STREQ("没有风扇", dialog.m_strCpuFan) << "unchanged controls copy back unchanged";
        } else {
            EXPECT_EQ(0, dialog.m_nCpuTemp);
            EXPECT_STREQ("", dialog.m_strCpuVolt);
            EXPECT_STREQ("", dialog.m_strChipsetVolt);
        }
    }
}

namespace {

struct HelpCase {
    const char* what;
    std::vector<BYTE> held;
    bool inAboutBox;
    int helpCalls;
};

const HelpCase kHelpKeys[] = {
    {"F1", {}, false, 1},
    {"Ctrl+F1", {VK_CONTROL}, false, 0},
    {"Shift+F1", {VK_SHIFT}, false, 0},
    {"F1 in the About box", {}, true, 1},
};

}  // namespace

TEST_F(EndingTest, F1WithoutModifiersRaisesTheHelpCommand)
{
    dlg.afterInit = [](ObservedVantoroDlg& d) { d.KillTimer(1); };
    // Declared outside the steps because the keys are held in one step and released in the next,
    // after the posted F1 has been handled.
    std::unique_ptr<HeldKeys> keys;
    for (const HelpCase& c : kHelpKeys) {
        script.Then([&] {
            help.calls = 0;
            keys = std::make_unique<HeldKeys>(c.held);
            if (!c.inAboutBox) {
                PostKey(hwnd, VK_F1, kF1Down);
                return;
            }
            // The About box is modal, so the SendMessage below does not return until it closes. F1
            // therefore has to be posted from the probe's callback, while the box is open.
            NestedWindowProbe about([&] { return FindDialogOwnedBy(hwnd); },
                [](HWND box) { ::PostMessageA(box, WM_KEYDOWN, VK_F1, kF1Down); });
            EXPECT_NE(nullptr, about.Around([&] { ::SendMessageA(hwnd, WM_COMMAND, ID_HELP_ABOUT, 0); }));
        });
        script.Then([&] {
            keys.reset();
            EXPECT_EQ(c.helpCalls, help.calls) << c.what << ": calls of the help handling (command 57670)";
        });
    }
    script.Then([&] { dlg.EndDialog(IDCANCEL); });
    Run();
}

TEST_F(EndingTest, SystemCommands16To31OpenTheAboutBoxAnd32DoesNot)
{
    dlg.afterInit = [](ObservedVantoroDlg& d) { d.KillTimer(1); };
    for (UINT command = 16; command <= 32; ++command) {
        // The command is captured by value: the loop variable has moved on by the time the step
        // runs.
        script.Then([&, command] {
            NestedWindowProbe about(
                [&] { return FindDialogOwnedBy(hwnd); }, [](HWND box) { EXPECT_EQ("关于 Fenwyle", WindowText(box)); });
            const bool opened = about.Around([&] { ::SendMessageA(hwnd, WM_SYSCOMMAND, command, 0); }) != nullptr;
            // Without their low four bits, 16 to 31 (0x10 to 0x1F) all become 0x10, while 32
            // becomes 0x20, so 32 is the first value past the About range.
            EXPECT_EQ(command < 32, opened) << "system command " << command;
            EXPECT_TRUE(::IsWindowVisible(hwnd));
        });
    }
    script.Then([&] { dlg.EndDialog(IDCANCEL); });
    EXPECT_EQ(IDCANCEL, Run());
}
