/*
 * Looks chipset codes and volts up in one shared table, in either direction.
 */
#include "hw/VoltageDevice.h"

namespace vdev {

float ChipsetVolts(int code) { return kChipsetVoltByCode[code & 0x03]; }

int ChipsetCode(float volts)
{
    for (int code = 0; code < 4; ++code) {
        // The comparison is exact: 1.3f equals no entry and gives code 3.
        if (kChipsetVoltByCode[code] == volts)
            return code;
    }
    return kChipsetCodeDefault;
}

}  // namespace vdev
