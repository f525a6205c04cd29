// Menu commands as the simulated board receives them: each voltage choice as its exact
// SMBus transactions with the voltage-control device, the chipset voltage kept before the
// device is told, repeated choices written again, and commands that do nothing.
#include <cstdio>

#include "tests/dialogs/WindowFixture.h"
#include "tests/support/Sequence.h"

namespace {

using CommandTest = WindowTest;

// One transaction as the board's SMBus host completed it.
std::string Describe(const SmbusTransaction& t)
{
    char line[64];
    if (t.protocol == 6) {
        std::snprintf(line, sizeof line, "write %02X = %02X", t.command, t.data);
    } else if (t.protocol == 7) {
        std::snprintf(line, sizeof line, "read %02X -> %02X", t.command, t.data);
    } else {
        std::snprintf(line, sizeof line, "protocol %d on %02X", t.protocol, t.command);
    }
    std::string text = line;
    // The suffix makes the line differ from all the expected ones, so a transaction sent to
    // another address, or not acknowledged, fails the comparison.
    if (t.address != 0x9C || !t.answered)
        text += " (not the voltage device)";
    return text;
}

std::vector<std::string> Transactions(SimBoard& board)
{
    // The log holds completed transactions only. One that was started but never waited for would
    // be absent here and show up as a missing line.
    std::vector<std::string> lines;
    for (const SmbusTransaction& t : board.Smbus().Log())
        lines.push_back(Describe(t));
    return lines;
}

using Lines = std::vector<std::string>;

// The code has to be in register 02 before the apply value reaches register 00, because the device
// copies it at that moment. 80 arms the device and 02 applies.
Lines CpuStep(const char* code) { return {std::string("write 02 = ") + code, "write 00 = 80", "write 00 = 02"}; }

// Latch, register 0x10 read and written back with the field cleared, register 0x12 read
// and written with the new field; both registers start at FF.
Lines FieldStep(const char* cleared, const char* codes)
{
    // From FF, clearing the memory field (bits 0 and 1) leaves FC, and clearing the chipset field
    // (bits 4 and 5) leaves CF. Memory code 2 then turns register 12 into FE, and chipset code 1
    // turns it into DF.
    return {"write 1A = 00", "read 10 -> FF", std::string("write 10 = ") + cleared, "read 12 -> FF",
        std::string("write 12 = ") + codes};
}

// Put into the dialog's member before each command. No row sets this value, so finding it
// afterwards means the command left the member alone.
constexpr float kUnchanged = -1.0f;

// The voltages are compared exactly, so the dialog must store the very float written in the row.
struct CommandCase {
    UINT id;
    Lines transactions;
    float chipsetVolts;  // m_fChipsetVolt from the first port access on
};

// The CPU codes fall as the voltage rises: eight steps of 25 mV, from 09 down to 01, lead from
// 1350 to 1550 mV.
const CommandCase kCommands[] = {
    {ID_CPU_DEFAULT, {"write 00 = 00"}, kUnchanged}, {ID_CPU_1340, CpuStep("09"), kUnchanged},  // 1350 mV: code 63 - 54
    {ID_CPU_1365, CpuStep("08"), kUnchanged}, {ID_CPU_1390, CpuStep("07"), kUnchanged},
    {ID_CPU_1415, CpuStep("06"), kUnchanged}, {ID_CPU_1440, CpuStep("05"), kUnchanged},
    {ID_CPU_1465, CpuStep("04"), kUnchanged}, {ID_CPU_1490, CpuStep("03"), kUnchanged},
    {ID_CPU_1515, CpuStep("02"), kUnchanged}, {ID_CPU_1540, CpuStep("01"), kUnchanged},  // 1550 mV
    {ID_MEM_DEFAULT, FieldStep("FC", "FF"), kUnchanged},                                 // memory code 3
    {ID_MEM_PLUS_003, FieldStep("FC", "FE"), kUnchanged},                                // 2
    {ID_MEM_PLUS_006, FieldStep("FC", "FD"), kUnchanged},                                // 1
    {ID_MEM_PLUS_009, FieldStep("FC", "FC"), kUnchanged},                                // 0
    {ID_CHIPSET_DEFAULT, FieldStep("CF", "FF"), 1.237f},                                 // chipset code 3
    {ID_CHIPSET_PLUS_003, FieldStep("CF", "DF"), 1.267f},                                // 1
    {ID_CHIPSET_PLUS_006, FieldStep("CF", "EF"), 1.299f},                                // 2
    {ID_CHIPSET_PLUS_009, FieldStep("CF", "CF"), 1.329f},                                // 0
};

}  // namespace

TEST_F(CommandTest, EachVoltageCommandMakesItsTransactions)
{
    dlg.afterInit = [](ObservedVantoroDlg& d) { d.KillTimer(1); };  // SMBus traffic only
    for (const CommandCase& c : kCommands) {
        // The steps run later, inside Run(). Capturing c by reference still works then because it
        // refers to an element of the static table.
        script.Then([&] {
            SCOPED_TRACE(c.id);
            // Poke sets the bytes without an SMBus transaction. Starting each row from FF makes
            // its expected bytes independent of what the row before left behind.
            board.VoltageDevice().Poke(0x10, 0xFF);
            board.VoltageDevice().Poke(0x12, 0xFF);
            board.Smbus().ClearLog();
            dlg.m_fChipsetVolt = kUnchanged;
            float atFirstAccess = 0.0f;
            bool accessed = false;
            // Takes the member's value at the first port access only. A chipset command that
            // stored its voltage after talking to the device would be caught with -1 here, even if
            // the final value were right.
            bus.beforeAccess = [&] {
                if (!accessed)
                    atFirstAccess = dlg.m_fChipsetVolt;
                accessed = true;
            };
            ::SendMessageA(hwnd, WM_COMMAND, c.id, 0);
            // The hook refers to locals of this step, so it must be gone before the step returns.
            bus.beforeAccess = nullptr;
            ExpectSequence("transactions of command " + std::to_string(c.id), c.transactions, Transactions(board));
            EXPECT_EQ(c.chipsetVolts, atFirstAccess) << "chipset voltage when the device is first told";
            EXPECT_EQ(c.chipsetVolts, dlg.m_fChipsetVolt);
        });
    }
    script.Then([&] { dlg.EndDialog(IDCANCEL); });
    Run();
}

TEST_F(CommandTest, ChoosingTheSameItemTwiceWritesTwice)
{
    dlg.afterInit = [](ObservedVantoroDlg& d) { d.KillTimer(1); };
    script.Then([&] {
        board.VoltageDevice().Poke(0x10, 0xFF);
        board.VoltageDevice().Poke(0x12, 0xFF);
        board.Smbus().ClearLog();
        ::SendMessageA(hwnd, WM_COMMAND, ID_CPU_1390, 0);
        ::SendMessageA(hwnd, WM_COMMAND, ID_CPU_1390, 0);
        ::SendMessageA(hwnd, WM_COMMAND, ID_CHIPSET_PLUS_006, 0);
        ::SendMessageA(hwnd, WM_COMMAND, ID_CHIPSET_PLUS_006, 0);
        // The registers are poked once only, so the second chipset choice reads CF and EF, the
        // bytes the first one left. Clearing and setting the same field again gives the same two
        // bytes, yet both are still written.
        ExpectSequence("transactions",
            {
                "write 02 = 07",
                "write 00 = 80",
                "write 00 = 02",
                "write 02 = 07",
                "write 00 = 80",
                "write 00 = 02",
                "write 1A = 00",
                "read 10 -> FF",
                "write 10 = CF",
                "read 12 -> FF",
                "write 12 = EF",
                "write 1A = 00",
                "read 10 -> CF",
                "write 10 = CF",
                "read 12 -> EF",
                "write 12 = EF",
            },
            Transactions(board));
    });
    script.Then([&] { dlg.EndDialog(IDCANCEL); });
    Run();
}

TEST_F(CommandTest, TrayTitleAndUnknownCommandsDoNothing)
{
    // With timer 1 stopped, no refresh can add port events or change the texts compared below.
    dlg.afterInit = [](ObservedVantoroDlg& d) { d.KillTimer(1); };
    const UINT kNothing[] = {ID_TRAY_TITLE, 32772, 32773, 32774, 32794, 32795, 32800, 0, 40000, 0xFFFF};
    script.Then([&] {
        bus.Clear();
        const float chipset = dlg.m_fChipsetVolt;
        // Texts and menu are captured once, before the loop, so a change made by one id also fails
        // the checks for the ids after it.
        const std::vector<std::string> texts = ValueTexts(hwnd);
        const std::vector<std::string> menu = MenuLines(::GetMenu(hwnd));
        for (UINT id : kNothing) {
            SCOPED_TRACE(id);
            NestedWindowProbe nested([&] { return FindDialogOwnedBy(hwnd); }, nullptr);
            // A null result means that no dialog owned by the main one appeared during the
            // command.
            EXPECT_EQ(nullptr, nested.Around([&] { ::SendMessageA(hwnd, WM_COMMAND, id, 0); }));
            EXPECT_TRUE(bus.Events().empty());
            EXPECT_EQ(chipset, dlg.m_fChipsetVolt);
            EXPECT_EQ(texts, ValueTexts(hwnd));
            EXPECT_EQ(menu, MenuLines(::GetMenu(hwnd)));
            EXPECT_TRUE(::IsWindowVisible(hwnd));
        }
    });
    // Still running: the dialog ends only now.
    script.Then([&] { dlg.EndDialog(IDCANCEL); });
    // The result must come from the EndDialog above; a command that ended the dialog as an exit
    // does would give IDOK.
    EXPECT_EQ(IDCANCEL, Run());
}
