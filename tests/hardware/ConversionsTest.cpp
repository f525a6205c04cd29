// The register map's conversions against their inverses, over every register byte
// wherever the conversion keeps bytes apart: byte to value and back to the same byte.
#include <gtest/gtest.h>
#include "hw/SensorConversions.h"
#include "hw/VoltageDevice.h"
#include "sim/SimSensorChip.h"

namespace {

TEST(Conversions, TemperatureAndVoltageBytesSurviveTheRoundTrip)
{
    for (int byte = 0; byte <= 255; ++byte) {
        SCOPED_TRACE(testing::Message() << "byte " << byte);
        EXPECT_EQ(byte, hwm::TemperatureByte(hwm::TemperatureC(byte)));
        EXPECT_EQ(byte, hwm::CpuVoltsCount(hwm::CpuVolts(byte)));
        EXPECT_EQ(byte, hwm::MemVoltsCount(hwm::MemVolts(byte)));
        EXPECT_EQ(byte, hwm::Rail12VoltsCount(hwm::Rail12Volts(byte)));
    }
}

TEST(Conversions, InversesHoldValuesOutsideTheByteRangeAtItsEnds)
{
    EXPECT_EQ(0, hwm::TemperatureByte(-12.0));
    EXPECT_EQ(255, hwm::TemperatureByte(300.0));
    EXPECT_EQ(0, hwm::MemVoltsCount(-1.0));
    EXPECT_EQ(255, hwm::Rail12VoltsCount(40.0));
}

TEST(Conversions, FanCountsOfATurningFanSurviveTheRoundTripForEveryDivisor)
{
    for (int divisor : {1, 2, 4, 8}) {
        for (int count = 0; count <= 255; ++count) {
            SCOPED_TRACE(testing::Message() << "divisor " << divisor << ", count " << count);
            const hwm::FanSpeed fan = hwm::FanSpeedFromCount(count, divisor);
            if (count == 0) {
                EXPECT_EQ(hwm::FanSpeed::NoReading, fan.state);
            } else if (count >= hwm::kFanStopCount) {
                // Every count from 224 up is the same stopped fan; at rest the counter runs over.
                EXPECT_EQ(hwm::FanSpeed::Stopped, fan.state);
                EXPECT_EQ(0, fan.rpm);
                EXPECT_EQ(fan, hwm::FanSpeedFromCount(hwm::FanCount(fan.rpm, divisor), divisor));
            } else {
                EXPECT_EQ(hwm::FanSpeed::Turning, fan.state);
                EXPECT_EQ(count, hwm::FanCount(fan.rpm, divisor));
            }
        }
    }
}

TEST(Conversions, DivisorFieldBytesSurviveTheRoundTrip)
{
    for (const hwm::FanChannel& channel : {hwm::kSysFan, hwm::kCpuFan}) {
        for (int byte = 0; byte <= 255; ++byte) {
            SCOPED_TRACE(testing::Message() << "field mask " << channel.fieldMask << ", byte " << byte);
            const int divisor = hwm::FanDivisor(channel, byte, 0x00);
            EXPECT_EQ(byte & channel.fieldMask, hwm::FanDivisorBits(channel, divisor));
            // With the extra bit set several fields give one divisor; the value survives.
            const int shifted = hwm::FanDivisor(channel, byte, channel.extraMask);
            EXPECT_EQ(shifted, hwm::FanDivisor(channel, hwm::FanDivisorBits(channel, shifted), 0x00));
        }
    }
    EXPECT_EQ(0x90, SimSensorChip::kFanDivisorBits) << "simulated fans: system /4, CPU /2";
}

TEST(Conversions, VoltageDeviceCodesSurviveTheRoundTrip)
{
    for (int byte = 0; byte <= 255; ++byte) {
        SCOPED_TRACE(testing::Message() << "byte " << byte);
        EXPECT_EQ(byte, vdev::CpuCode(vdev::CpuCodeMillivolts(byte)));
        for (const vdev::CodeField& field : {vdev::kMemField, vdev::kChipsetField})
            EXPECT_EQ(byte, vdev::WithFieldCode(field, byte, vdev::FieldCode(field, byte)));
    }
    for (int code = 0; code <= 3; ++code) {
        EXPECT_EQ(code, vdev::ChipsetCode(vdev::ChipsetVolts(code)));
        EXPECT_EQ(code, vdev::MemCode(vdev::MemRaiseMillivolts(code)));
    }
    // The menu's CPU steps pass 10 mV above their text and land on the same codes.
    EXPECT_EQ(9, vdev::CpuCode(1350));
    EXPECT_EQ(1350, vdev::CpuCodeMillivolts(9));
    EXPECT_EQ(30, vdev::MemRaiseMillivolts(vdev::kMemCodePlus003));
    EXPECT_EQ(90, vdev::MemRaiseMillivolts(vdev::kMemCodePlus009));
}

}  // namespace
