// Conversions from the hardware-monitor chip's register bytes to the texts on display.
// Pure functions: no bus access here. Texts are in the program's code page (GBK).
#pragma once
#include <string>

namespace hwm {

// Fan divisor by index; the two-bit divisor field only ever reaches index 3.
constexpr int kFanDivisorTable[8] = {1, 2, 4, 8, 16, 32, 64, 128};

constexpr int kFanStopCount = 224;         // counts of 0xE0 and above mean the fan stands still
constexpr int kFanCountClock = 1350000;    // period counter clock: rpm = 1350000 / (count * divisor)

// Where a fan's divisor lives: a two-bit field of register 0x47 and one bit of register
// 0x5D that, when set, moves the field's shift one further right.
struct FanChannel {
    int fieldMask;   // the two-bit field in register 0x47
    int fieldShift;  // its shift with the extra bit clear
    int extraMask;   // the extra bit in register 0x5D
    int extraShift;  // the shift that brings the extra bit down to 1
};
constexpr FanChannel kSysFan = {0xC0, 6, 0x40, 6};
constexpr FanChannel kCpuFan = {0x30, 4, 0x20, 5};

int FanDivisor(const FanChannel& channel, int divisorBits, int extraBits);

// Fan speed text: revolutions per minute, "停止" at and above the stop count, and a text
// that is clearly no speed for a count of 0, which has no period to convert.
std::string FanSpeedText(int count, int divisor);
extern const char kFanStoppedText[];   // "停止"
extern const char kFanNoReadingText[]; // shown for a count of 0

// Voltages in volts from 16 mV counts.
double CpuVolts(int count);
double MemVolts(int count);    // the memory input reads 22 mV high
double Rail12Volts(int count); // through the 56k/10k divider: x 6.6

// "%.2f" of a voltage.
std::string VoltText(double volts);

} // namespace hwm
