// The voltage menu: one table from command to what it sets, and the one handler that the
// message map sends the voltage commands to, which holds the SMBus lock for each command.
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
const VoltageChoice kVoltageChoices[] = {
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
