// The help key in our modal loops: F1 with Shift, Ctrl and Alt released is swallowed and
// raises ID_HELP (57670) to the application's main window, also from a nested dialog;
// with a modifier held the key goes on to the focused control and nothing is raised.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/Recorders.h"
#include "ScriptedDialog.h"
#include "tests/support/Sequence.h"
#include "TestApp.h"
#include "TestResource.h"

namespace {

constexpr LPARAM kF1Down = 0x003B0001;  // scan code of F1, repeat count 1

struct HelpKeyCase {
    const char* keys;
    std::vector<BYTE> held;
    bool raises;
};

const HelpKeyCase kHelpKeyCases[] = {
    {"F1", {}, true},
    {"Shift+F1", {VK_SHIFT}, false},
    {"Ctrl+F1", {VK_CONTROL}, false},
    {"Alt+F1", {VK_MENU}, false},
    {"Ctrl+Alt+Shift+F1", {VK_CONTROL, VK_MENU, VK_SHIFT}, false},
};

// Holds the case's keys, presses F1 on the first edit; the next step lets go of the keys.
std::vector<ScriptedDialog::Step> PressF1(const std::vector<BYTE>& held, std::unique_ptr<HeldKeys>& keys)
{
    return {
        [&keys, held](ScriptedDialog& d) {
            keys = std::make_unique<HeldKeys>(held);
            ::PostMessageA(::GetDlgItem(d.m_hWnd, IDC_FIRST), WM_KEYDOWN, VK_F1, kF1Down);
        },
        [&keys](ScriptedDialog&) { keys.reset(); },
    };
}

}  // namespace

TEST(HelpKeyTest, F1WithoutModifiersRaisesHelpToTheMainWindow)
{
    for (const HelpKeyCase& c : kHelpKeyCases) {
        SCOPED_TRACE(c.keys);
        HelpDialog main(IDD_TEST_EDITS);
        MainWindowScope scope(&main);
        ControlSpy edit;
        main.onInit = [&](ScriptedDialog& d) { edit.SubclassWindow(::GetDlgItem(d.m_hWnd, IDC_FIRST)); };
        std::unique_ptr<HeldKeys> keys;
        main.steps = PressF1(c.held, keys);
        main.steps.push_back([](ScriptedDialog& d) { d.EndDialog(IDOK); });

        EXPECT_EQ(IDOK, main.DoModal());
        ExpectSequence("main window's log",
            c.raises ? std::vector<std::string> {"ID_HELP"} : std::vector<std::string> {}, main.log);
        ExpectSequence("keys reaching the edit",
            c.raises ? std::vector<std::string> {} : std::vector<std::string> {"WM_KEYDOWN 112"}, edit.log);
    }
}

TEST(HelpKeyTest, F1InANestedDialogRaisesHelpToTheMainWindow)
{
    HelpDialog main(IDD_TEST_EDITS);
    MainWindowScope scope(&main);
    HelpDialog nested(IDD_TEST_HIDDEN);
    std::unique_ptr<HeldKeys> keys;
    nested.steps = PressF1({}, keys);
    nested.steps.push_back([](ScriptedDialog& d) { d.EndDialog(IDOK); });
    main.steps = {[&](ScriptedDialog& d) {
        EXPECT_EQ(IDOK, nested.DoModal());
        d.EndDialog(IDOK);
    }};

    EXPECT_EQ(IDOK, main.DoModal());
    ExpectSequence("main window's log", {"ID_HELP"}, main.log);
    ExpectSequence("nested dialog's log", {}, nested.log);
}

// A main window without a Help entry: the command goes on to the application's table,
// whose OnHelp calls the help hook.
TEST(HelpKeyTest, HelpUnhandledByTheWindowReachesTheApplication)
{
    HelpRecorder help;
    ScriptedDialog main(IDD_TEST_EDITS);
    MainWindowScope scope(&main);
    std::unique_ptr<HeldKeys> keys;
    main.steps = PressF1({}, keys);
    main.steps.push_back([](ScriptedDialog& d) { d.EndDialog(IDOK); });

    EXPECT_EQ(IDOK, main.DoModal());
    EXPECT_EQ(1, help.calls);
}
