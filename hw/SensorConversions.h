// Conversions between the hardware-monitor chip's register bytes and the values and
// texts on display, each beside its inverse (value to register byte), which the simulated
// board uses to produce its bytes. Pure functions: no bus access here. Texts are in the
// program's code page (GBK).
#pragma once
#include <string>

namespace hwm {

// Temperatures: the byte is whole degrees Celsius, unsigned (0xFB is 251, not -5).
int TemperatureC(int byte);
int TemperatureByte(double celsius);  // nearest byte, held within 0..255

// Voltages in volts from 16 mV counts, and the nearest count (held within 0..255).
double CpuVolts(int count);
int CpuVoltsCount(double volts);
double MemVolts(int count);  // the memory input reads 22 mV high
int MemVoltsCount(double volts);
double Rail12Volts(int count);  // through the 56k/10k divider: x 6.6
int Rail12VoltsCount(double volts);

// "%.2f" of a voltage, as the dialog shows it.
std::string VoltText(double volts);

// Fan divisor by index; the two-bit divisor field only ever reaches index 3.
constexpr int kFanDivisorTable[8] = {1, 2, 4, 8, 16, 32, 64, 128};

constexpr int kFanStopCount = 224;       // counts of 0xE0 and above mean the fan stands still
constexpr int kFanStoppedCount = 0xFF;   // what the period counter holds for a fan at rest
constexpr int kFanCountClock = 1350000;  // period counter clock: rpm = 1350000 / (count * divisor)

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

// The divisor that the register 0x47 and 0x5D bytes give a fan, and the field bits of
// register 0x47 (extra bit clear) that give a divisor of 1, 2, 4 or 8.
int FanDivisor(const FanChannel& channel, int divisorBits, int extraBits);
constexpr int FanDivisorBits(const FanChannel& channel, int divisor)
{
    for (int field = 0; field < 4; ++field) {
        if (kFanDivisorTable[field] == divisor)
            return field << channel.fieldShift;
    }
    return 0;  // no field gives that divisor: divisor 1
}

// A fan's speed as read from its count.
struct FanSpeed {
    enum State { Turning, Stopped, NoReading };
    State state = NoReading;
    int rpm = 0;  // revolutions per minute while turning; 0 when stopped or without reading

    // "%i" of the rpm, "停止" for a stopped fan, and a text that is clearly no speed for
    // a count of 0, which has no period to convert.
    std::string Text() const;
    bool operator==(const FanSpeed& o) const { return state == o.state && rpm == o.rpm; }
};
extern const char kFanStoppedText[];    // "停止"
extern const char kFanNoReadingText[];  // shown for a count of 0

// Counts 1 to 223 turn at 1350000 / (count x divisor) rpm, truncated; 224 and above are
// a stopped fan; 0 has no reading.
FanSpeed FanSpeedFromCount(int count, int divisor);
// The count a fan turning at rpm gives (nearest, held within 1..255); 0 rpm or less is
// a fan at rest, whose counter runs over to 0xFF.
int FanCount(int rpm, int divisor);

}  // namespace hwm
