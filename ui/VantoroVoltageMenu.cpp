// The voltage menu: one table from command to what it sets, checked when compiling to fill
// the blocks of commands the message map routes here, and the one handler that the message
// map sends the voltage commands to, which holds the SMBus lock for each command.
#include "ui/VantoroDlg.h"
#include "hw/VoltageDevice.h"

namespace {

enum class Setting { CpuDefault, Cpu, Memory, Chipset };

struct VoltageChoice {
    UINT command;
    Setting setting;
    int value;  // CPU: millivolts passed to the device; memory and chipset: the field's code
};

// Each CPU step passes 10 mV above its menu text.
constexpr VoltageChoice kVoltageChoices[] = {
    {ID_CPU_DEFAULT, Setting::CpuDefault, 0},
    {ID_CPU_1340, Setting::Cpu, 1350},
    {ID_CPU_1365, Setting::Cpu, 1375},
    {ID_CPU_1390, Setting::Cpu, 1400},
    {ID_CPU_1415, Setting::Cpu, 1425},
    {ID_CPU_1440, Setting::Cpu, 1450},
    {ID_CPU_1465, Setting::Cpu, 1475},
    {ID_CPU_1490, Setting::Cpu, 1500},
    {ID_CPU_1515, Setting::Cpu, 1525},
    {ID_CPU_1540, Setting::Cpu, 1550},
    {ID_MEM_DEFAULT, Setting::Memory, vdev::kMemCodeDefault},
    {ID_MEM_PLUS_003, Setting::Memory, vdev::kMemCodePlus003},
    {ID_MEM_PLUS_006, Setting::Memory, vdev::kMemCodePlus006},
    {ID_MEM_PLUS_009, Setting::Memory, vdev::kMemCodePlus009},
    {ID_CHIPSET_DEFAULT, Setting::Chipset, vdev::kChipsetCodeDefault},
    {ID_CHIPSET_PLUS_003, Setting::Chipset, vdev::kChipsetCodePlus003},
    {ID_CHIPSET_PLUS_006, Setting::Chipset, vdev::kChipsetCodePlus006},
    {ID_CHIPSET_PLUS_009, Setting::Chipset, vdev::kChipsetCodePlus009},
};

// The block of commands that a row's submenu has in the message map.
constexpr CVantoroDlg::CommandBlock BlockOf(Setting setting)
{
    return setting == Setting::Memory ? CVantoroDlg::kMemVoltageCommands
        : setting == Setting::Chipset ? CVantoroDlg::kChipsetVoltageCommands
                                      : CVantoroDlg::kCpuVoltageCommands;
}

constexpr bool EveryRowInItsBlock()
{
    for (const VoltageChoice& row : kVoltageChoices) {
        const CVantoroDlg::CommandBlock block = BlockOf(row.setting);
        if (row.command < block.first || row.command > block.last)
            return false;
    }
    return true;
}

// Every number of each block is the command of exactly one row.
constexpr bool RowsFillEachBlock()
{
    for (Setting setting : {Setting::Cpu, Setting::Memory, Setting::Chipset}) {
        const CVantoroDlg::CommandBlock block = BlockOf(setting);
        for (UINT command = block.first; command <= block.last; ++command) {
            int rows = 0;
            for (const VoltageChoice& row : kVoltageChoices)
                rows += row.command == command ? 1 : 0;
            if (rows != 1)
                return false;
        }
    }
    return true;
}

// A step whose command lies outside its submenu's block would find no handler and show
// greyed; a block with a number of no row, or two rows on one number, has no free
// command for the step. Either fails the build.
static_assert(
    EveryRowInItsBlock(), "a voltage row's command lies outside its submenu's block (CVantoroDlg::k*VoltageCommands)");
static_assert(RowsFillEachBlock(), "a block of voltage commands holds a number of no row, or of two rows");

}  // namespace

void CVantoroDlg::OnVoltageChoice(UINT nID)
{
    for (const VoltageChoice& choice : kVoltageChoices) {
        if (choice.command != nID)
            continue;
        // The whole command is one unit on the SMBus: a memory or chipset choice reads
        // registers 0x10 and 0x12 and writes them back changed. It goes out after the
        // wait whether or not the lock was had (kVoltageLockWaitMs says why).
        const SharedBusHold smbus(SmbusLock(), kVoltageLockWaitMs);
        switch (choice.setting) {
        case Setting::CpuDefault:
            RestoreCpuVoltage();
            break;
        case Setting::Cpu:
            SetCpuVoltage(choice.value);
            break;
        case Setting::Memory:
            SetMemVoltageStep(choice.value);
            break;
        case Setting::Chipset:
            // The chipset choices keep the voltage first, then tell the device.
            m_fChipsetVolt = vdev::ChipsetVolts(choice.value);
            SetChipsetVoltageStep(choice.value);
            break;
        }
        return;
    }
}

// The memory items are offered for update and left exactly as the menu defines them.
void CVantoroDlg::OnUpdateMemVoltage(CCmdUI*) { }
