#include "sensors/ReadingFormat.h"
#include <cstdio>

namespace {

// The eight readings, in the dialog's order: name in CSV and JSON, the dialog's label,
// the unit shown after the value in text.
enum Value { CpuTemp, SysTemp, CpuVolts, MemVolts, ChipsetVolts, Rail12Volts, CpuFan, SysFan, kValues };

const struct {
    const char* name;
    const char* label;
    const char* unit;
} kValueNames[kValues] = {
    {"cpu_temp_c", "CPU温度(摄氏度)", "°C"},
    {"system_temp_c", "系统温度(摄氏度)", "°C"},
    {"cpu_volts", "CPU电压(伏)", "V"},
    {"memory_volts", "内存电压(伏)", "V"},
    {"chipset_volts", "芯片组电压(伏)", "V"},
    {"rail_12v_volts", "+12伏电压(伏)", "V"},
    {"cpu_fan_rpm", "CPU风扇转速(转/分钟)", "rpm"},
    {"system_fan_rpm", "系统风扇转速(转/分钟)", "rpm"},
};

const char kSimulatedMark[] = "模拟主板 (simulated board)";
constexpr int kLabelColumns = 24;  // GBK: each Chinese character is two bytes and two columns

// A fan's number: its rpm while turning, 0 when stopped, none without a reading.
bool FanNumber(const hwm::FanSpeed& fan, std::string& number)
{
    if (fan.state == hwm::FanSpeed::NoReading)
        return false;
    number = std::to_string(fan.rpm);
    return true;
}

// The value as a number; false for a fan without a reading.
bool Number(Value v, const SensorReadings& r, std::string& number)
{
    switch (v) {
    case CpuTemp:
        number = std::to_string(r.cpuTempC);
        return true;
    case SysTemp:
        number = std::to_string(r.sysTempC);
        return true;
    case CpuVolts:
        number = r.CpuVoltText();
        return true;
    case MemVolts:
        number = r.MemVoltText();
        return true;
    case ChipsetVolts:
        number = r.ChipsetVoltText();
        return true;
    case Rail12Volts:
        number = r.Rail12VoltText();
        return true;
    case CpuFan:
        return FanNumber(r.cpuFan, number);
    case SysFan:
        return FanNumber(r.sysFan, number);
    default:
        return false;
    }
}

// The value as text shows it: number and unit, or the dialog's fan text.
std::string Shown(Value v, const SensorReadings& r)
{
    const hwm::FanSpeed* fan = v == CpuFan ? &r.cpuFan : v == SysFan ? &r.sysFan : nullptr;
    if (fan != nullptr && fan->state != hwm::FanSpeed::Turning)
        return fan->Text();
    std::string number;
    Number(v, r, number);
    return number + " " + kValueNames[v].unit;
}

std::string TextReading(const std::string& time, const SensorReadings& r, bool simulated)
{
    std::string text = time;
    if (simulated)
        text += std::string("  ") + kSimulatedMark;
    text += "\n";
    for (int v = 0; v < kValues; ++v) {
        char line[96];
        std::snprintf(line, sizeof line, "  %-*s %s\n", kLabelColumns, kValueNames[v].label,
            Shown(static_cast<Value>(v), r).c_str());
        text += line;
    }
    return text + "\n";
}

std::string CsvReading(const std::string& time, const SensorReadings& r, bool simulated)
{
    std::string row = time + (simulated ? ",true" : ",false");
    for (int v = 0; v < kValues; ++v) {
        std::string number;
        row += ",";
        if (Number(static_cast<Value>(v), r, number))
            row += number;
    }
    return row + "\n";
}

std::string JsonReading(const std::string& time, const SensorReadings& r, bool simulated)
{
    std::string object = "{\"time\": \"" + time + "\", \"simulated\": " + (simulated ? "true" : "false");
    for (int v = 0; v < kValues; ++v) {
        std::string number;
        if (!Number(static_cast<Value>(v), r, number))
            number = "null";
        object += std::string(", \"") + kValueNames[v].name + "\": " + number;
    }
    return object + "}\n";
}

}  // namespace

std::string IsoUtcTime(const SYSTEMTIME& utc)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ", utc.wYear, utc.wMonth, utc.wDay, utc.wHour,
        utc.wMinute, utc.wSecond, utc.wMilliseconds);
    return text;
}

std::string FormatHeader(OutputFormat format)
{
    if (format != OutputFormat::Csv)
        return std::string();
    std::string header = "time,simulated";
    for (const auto& v : kValueNames)
        header += std::string(",") + v.name;
    return header + "\n";
}

std::string FormatReading(OutputFormat format, const SYSTEMTIME& utc, const SensorReadings& readings, bool simulated)
{
    const std::string time = IsoUtcTime(utc);
    switch (format) {
    case OutputFormat::Csv:
        return CsvReading(time, readings, simulated);
    case OutputFormat::Json:
        return JsonReading(time, readings, simulated);
    default:
        return TextReading(time, readings, simulated);
    }
}
