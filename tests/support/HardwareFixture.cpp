#include "tests/support/HardwareFixture.h"

namespace expect {
namespace {
constexpr unsigned kIndex = 0x295, kData = 0x296;
constexpr unsigned kProtocol = 0x1C40, kAddress = 0x1C42, kCommand = 0x1C43, kDataReg = 0x1C44;
}  // namespace

std::vector<PortEvent> HwmRead(int reg, int value) { return {PortOut(kIndex, reg), PortIn(kData, value)}; }
std::vector<PortEvent> HwmWrite(int reg, int value) { return {PortOut(kIndex, reg), PortOut(kData, value)}; }
std::vector<PortEvent> Bank(int bank) { return HwmWrite(0x4E, 0x80 + bank); }

std::vector<PortEvent> SmbWrite(int command, int value)
{
    return {PortOut(kAddress, 0x9C), PortWait(10), PortOut(kCommand, command), PortWait(10), PortOut(kDataReg, value),
        PortWait(10), PortOut(kProtocol, 6), PortWait(50)};
}

std::vector<PortEvent> SmbRead(int command, int value)
{
    return {PortOut(kAddress, 0x9C), PortWait(10), PortOut(kCommand, command), PortWait(10), PortOut(kProtocol, 7),
        PortWait(50), PortIn(kDataReg, value)};
}

std::vector<PortEvent> Join(std::initializer_list<std::vector<PortEvent>> parts)
{
    std::vector<PortEvent> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}
}  // namespace expect
