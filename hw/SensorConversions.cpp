#include "hw/SensorConversions.h"
#include <cstdio>

namespace hwm {

const char kFanStoppedText[] = "停止";
const char kFanNoReadingText[] = "无读数";

namespace {
constexpr int kMillivoltsPerCount = 16;
constexpr double kMemOffsetVolts = 0.022;
constexpr int kRailUpperResistor = 56;   // kilohm, +12 V divider
constexpr int kRailLowerResistor = 10;   // kilohm

double CountVolts(int count) { return (count * kMillivoltsPerCount) / 1000.0; }
}

int FanDivisor(const FanChannel& channel, int divisorBits, int extraBits)
{
    int shift = channel.fieldShift + ((extraBits & channel.extraMask) >> channel.extraShift);
    int index = (divisorBits & channel.fieldMask) >> shift;
    return kFanDivisorTable[index];
}

std::string FanSpeedText(int count, int divisor)
{
    if (count >= kFanStopCount)
        return kFanStoppedText;
    if (count == 0)
        return kFanNoReadingText;
    char text[16];
    std::snprintf(text, sizeof text, "%i", kFanCountClock / (count * divisor));
    return text;
}

double CpuVolts(int count) { return CountVolts(count); }

double MemVolts(int count) { return CountVolts(count) - kMemOffsetVolts; }

double Rail12Volts(int count)
{
    // The chip's reading is taken in single precision before the divider ratio is applied.
    float atPin = static_cast<float>(CountVolts(count));
    return static_cast<double>(kRailUpperResistor + kRailLowerResistor) * atPin / kRailLowerResistor;
}

std::string VoltText(double volts)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", volts);
    return text;
}

} // namespace hwm
