/*
 * Turns raw register bytes into temperatures, volts and fan speeds, and back into bytes. Both
 * voltage directions share one scale of 16 mV per count, with the memory offset or the divider
 * ratio applied on top. A fan needs two steps: FanDivisor first, then FanSpeedFromCount with its
 * result.
 */
#include "hw/SensorConversions.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hwm {

const char kFanStoppedText[] = "停止";
const char kFanNoReadingText[] = "无读数";

namespace {
constexpr int kMillivoltsPerCount = 16;
constexpr double kMemOffsetVolts = 0.022;
constexpr int kRailUpperResistor = 56;  // kilohm, +12 V divider
constexpr int kRailLowerResistor = 10;  // kilohm

// Rounds before clamping, so -3.2 gives 0 and 300.0 gives 255.
int NearestByte(double value) { return static_cast<int>(std::clamp(std::lround(value), 0L, 255L)); }

double CountVolts(int count) { return (count * kMillivoltsPerCount) / 1000.0; }
int VoltsCount(double volts) { return NearestByte(volts * 1000.0 / kMillivoltsPerCount); }
double RailRatio() { return static_cast<double>(kRailUpperResistor + kRailLowerResistor) / kRailLowerResistor; }
}  // namespace

int TemperatureC(int byte) { return byte & 0xFF; }

int TemperatureByte(double celsius) { return NearestByte(celsius); }

double CpuVolts(int count) { return CountVolts(count); }

int CpuVoltsCount(double volts) { return VoltsCount(volts); }

// Count 95 is 1.520 V at the input and gives 1.498 V; count 0 gives -0.022 V, not zero.
double MemVolts(int count) { return CountVolts(count) - kMemOffsetVolts; }

int MemVoltsCount(double volts) { return VoltsCount(volts + kMemOffsetVolts); }

double Rail12Volts(int count)
{
    // The chip's reading is taken in single precision before the divider ratio is applied.
    float atPin = static_cast<float>(CountVolts(count));
    // Count 114 is 1.824 V at the pin, times 66 / 10 about 12.04 V.
    return static_cast<double>(kRailUpperResistor + kRailLowerResistor) * atPin / kRailLowerResistor;
}

int Rail12VoltsCount(double volts) { return VoltsCount(volts / RailRatio()); }

std::string VoltText(double volts)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", volts);
    return text;
}

int FanDivisor(const FanChannel& channel, int divisorBits, int extraBits)
{
    int shift = channel.fieldShift + ((extraBits & channel.extraMask) >> channel.extraShift);
    // Masking before the shift keeps the index within 0..3. For the system fan, bits 0x80 with the
    // extra bit clear give 0x80 >> 6 = 2, divisor 4.
    int index = (divisorBits & channel.fieldMask) >> shift;
    return kFanDivisorTable[index];
}

std::string FanSpeed::Text() const
{
    if (state == Stopped)
        return kFanStoppedText;
    if (state == NoReading)
        return kFanNoReadingText;
    char text[16];
    std::snprintf(text, sizeof text, "%i", rpm);
    return text;
}

FanSpeed FanSpeedFromCount(int count, int divisor)
{
    if (count >= kFanStopCount)
        return FanSpeed {FanSpeed::Stopped, 0};
    // Must come before the division below, which a count of 0 would turn into a division by zero.
    if (count == 0)
        return FanSpeed {FanSpeed::NoReading, 0};
    // Count 100 with divisor 4 gives 1350000 / 400 = 3375 rpm.
    return FanSpeed {FanSpeed::Turning, kFanCountClock / (count * divisor)};
}

int FanCount(int rpm, int divisor)
{
    if (rpm <= 0)
        return kFanStoppedCount;
    // The lower limit of 1 keeps a very fast fan from yielding 0, which reads back as no reading.
    // A very slow one can reach 224 or more and reads back as stopped.
    return std::max(1, NearestByte(static_cast<double>(kFanCountClock) / (static_cast<double>(rpm) * divisor)));
}

}  // namespace hwm
