/*
 * Sets up a simulated board with known readings and spells out the port traffic and dialog texts
 * that go with it. PinBoard and RefreshCycle carry the same register values, so a change to one
 * needs the same change in the other and in kTexts. The expect helpers turn register operations
 * into short event lists, which Join strings together in order.
 */
#include "tests/support/HardwareFixture.h"

namespace typical {

void PinBoard(SimBoard& board)
{
    board.Sensor().WriteIndex(0x4E);
    board.Sensor().WriteData(0x80);
    board.Sensor().Pin(1, 0x50, 47);
    const std::pair<int, int> bank0[]
        = {{0x27, 31}, {0x22, 164}, {0x20, 84}, {0x24, 115}, {0x47, 0x90}, {0x5D, 0x00}, {0x28, 161}, {0x29, 211}};
    for (auto [reg, value] : bank0)
        board.Sensor().Pin(0, static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value));
    board.VoltageDevice().Poke(0x12, 0x13);
}

// The bank select is read first and the same 0x80 is written back last. Both divisor registers,
// 0x47 and 0x5D, are expected again before the second fan count, not reused from the first.
std::vector<PortEvent> RefreshCycle()
{
    using namespace expect;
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

// In control order, not read order: 3199 belongs to the CPU fan, whose count 211 is read last.
const std::vector<std::string> kTexts = {"47", "31", "1.34", "3199", "2096", "12.14", "2.60", "1.27"};

}  // namespace typical

namespace expect {
namespace {
constexpr unsigned kIndex = 0x295, kData = 0x296;
constexpr unsigned kProtocol = 0x1C40, kAddress = 0x1C42, kCommand = 0x1C43, kDataReg = 0x1C44;
}  // namespace

std::vector<PortEvent> HwmRead(int reg, int value) { return {PortOut(kIndex, reg), PortIn(kData, value)}; }
std::vector<PortEvent> HwmWrite(int reg, int value) { return {PortOut(kIndex, reg), PortOut(kData, value)}; }
// Bank(1) sends 0x81 to register 0x4E, so the top bit stays set whichever bank is chosen.
std::vector<PortEvent> Bank(int bank) { return HwmWrite(0x4E, 0x80 + bank); }

std::vector<PortEvent> SmbWrite(int command, int value)
{
    // The data byte goes out before the protocol byte, and the longer wait follows the protocol
    // byte.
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
