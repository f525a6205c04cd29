#include "exporter/MetricsPage.h"
#include <cmath>
#include <cstdint>
#include <optional>
#include <iterator>
#include <string_view>
#include <utility>
#include "hw/VoltageDevice.h"

namespace exporter {

namespace {

// One sensor of the chip, as a series: its family, its name on the chip, its label, and
// its value in a reading (false when the board gave none).
struct Sensor {
    const char* family;
    const char* name;
    const char* label;
    int decimals;  // the finest step the reading has: volts to 0.1 mV, the rest whole
    std::optional<double> (*of)(const SensorReadings&);
};

std::optional<double> FanValue(const hwm::FanSpeed& fan)
{
    if (fan.state == hwm::FanSpeed::NoReading)
        return std::nullopt;
    return fan.state == hwm::FanSpeed::Turning ? fan.rpm : 0;
}

using Value = std::optional<double>;

const char kTemp[] = "node_hwmon_temp_celsius";
const char kVolts[] = "node_hwmon_in_volts";
const char kFan[] = "node_hwmon_fan_rpm";

const Sensor kSensors[] = {
    {kTemp, "temp1", "CPU", 0, [](const SensorReadings& r) { return Value(r.cpuTempC); }},
    {kTemp, "temp2", "System", 0, [](const SensorReadings& r) { return Value(r.sysTempC); }},
    {kVolts, "in0", "CPU core", 4, [](const SensorReadings& r) { return Value(r.cpuVolts); }},
    {kVolts, "in1", "Memory", 4, [](const SensorReadings& r) { return Value(r.memVolts); }},
    {kVolts, "in2", "Chipset", 4, [](const SensorReadings& r) { return Value(r.chipsetVolts); }},
    {kVolts, "in3", "+12V", 4, [](const SensorReadings& r) { return Value(r.rail12Volts); }},
    {kFan, "fan1", "CPU fan", 0, [](const SensorReadings& r) { return FanValue(r.cpuFan); }},
    {kFan, "fan2", "System fan", 0, [](const SensorReadings& r) { return FanValue(r.sysFan); }},
};

// HELP and TYPE of each family, in the page's order.
const struct {
    const char* name;
    const char* type;
    const char* help;
} kFamilies[] = {
    {kTemp, "gauge", "Temperature at the hardware monitor's input, in degrees Celsius."},
    {kVolts, "gauge",
        "Voltage at the hardware monitor's input, in volts; in2 (Chipset) is not measured: it is the chipset setting "
        "in force that the voltage-control device reports, one of four values."},
    {kFan, "gauge", "Fan speed at the hardware monitor's input, in revolutions per minute; 0 for a fan at rest."},
};

// Bands that are facts of the hardware, as Linux's hardware monitors publish an input's
// limits: the ATX power supply's tolerance of its +12 V rail, 12 V +- 5 %.
constexpr double kRail12NominalVolts = 12.0;
constexpr double kAtxRailTolerance = 0.05;
const struct {
    const char* sensor;
    double minVolts;
    double maxVolts;
} kInputBands[] = {
    {"in3", kRail12NominalVolts*(1.0 - kAtxRailTolerance), kRail12NominalVolts*(1.0 + kAtxRailTolerance)},
};

// The settings in force that register 0x12 of the voltage-control device holds, by the
// input they feed: the memory code in bits 1..0, the chipset code in bits 5..4.
const struct {
    const char* sensor;
    vdev::CodeField field;
    int (*raiseMillivolts)(int code);
} kSettings[] = {
    {"in1", vdev::kMemField, vdev::MemRaiseMillivolts},
    {"in2", vdev::kChipsetField, vdev::ChipsetRaiseMillivolts},
};
constexpr char kSetting[] = "vantoro_voltage_setting_raise_volts";

void Family(std::string& page, const char* name, const char* type, const char* help)
{
    page += std::string("# HELP ") + name + " " + help + "\n";
    page += std::string("# TYPE ") + name + " " + type + "\n";
}

// A label value with the format's escapes: backslash, double quote, line feed.
std::string Escaped(const std::string& value)
{
    std::string text;
    for (char c : value) {
        if (c == '\\')
            text += "\\\\";
        else if (c == '"')
            text += "\\\"";
        else if (c == '\n')
            text += "\\n";
        else
            text += c;
    }
    return text;
}

std::string SensorLabels(const char* sensor)
{
    return std::string("{chip=\"") + kChipLabel + "\",sensor=\"" + sensor + "\"";
}
std::string SensorLabels(const Sensor& s) { return SensorLabels(s.name); }

void BandSeries(std::string& page)
{
    Family(page, "node_hwmon_in_min_volts", "gauge",
        "Lowest voltage the input may read, in volts: the +12 V rail's ATX tolerance, 12 V - 5 %.");
    for (const auto& band : kInputBands)
        page += std::string("node_hwmon_in_min_volts") + SensorLabels(band.sensor) + "} "
            + DecimalText(band.minVolts, 4) + "\n";
    Family(page, "node_hwmon_in_max_volts", "gauge",
        "Highest voltage the input may read, in volts: the +12 V rail's ATX tolerance, 12 V + 5 %.");
    for (const auto& band : kInputBands)
        page += std::string("node_hwmon_in_max_volts") + SensorLabels(band.sensor) + "} "
            + DecimalText(band.maxVolts, 4) + "\n";
}

// The settings in force, when the reading read register 0x12.
void SettingSeries(std::string& page, const SensorReadings& readings)
{
    if (readings.voltageCodes < 0)
        return;
    Family(page, kSetting, "gauge",
        "Raise over the board's default of the voltage setting in force for the input, in volts: 0 (default), "
        "0.03, 0.06 or 0.09, as register 0x12 of the voltage-control device holds it for memory (in1) and chipset "
        "(in2). A setting, not a measurement: a change of it moves the input's reading on purpose.");
    for (const auto& setting : kSettings) {
        const int code = vdev::FieldCode(setting.field, readings.voltageCodes);
        page += kSetting + SensorLabels(setting.sensor) + "} " + DecimalText(setting.raiseMillivolts(code) / 1000.0, 3)
            + "\n";
    }
}

void SensorSeries(std::string& page, const SensorReadings& readings)
{
    for (const auto& family : kFamilies) {
        Family(page, family.name, family.type, family.help);
        for (const Sensor& s : kSensors) {
            const Value value = s.of(readings);
            if (std::string_view(s.family) == family.name && value)
                page += std::string(s.family) + SensorLabels(s) + "} " + DecimalText(*value, s.decimals) + "\n";
        }
    }
    BandSeries(page);
    SettingSeries(page, readings);
    Family(page, "node_hwmon_sensor_label", "gauge", "The name of each sensor of the hardware monitor; always 1.");
    for (const Sensor& s : kSensors) {
        if (s.of(readings))
            page += "node_hwmon_sensor_label" + SensorLabels(s) + ",label=\"" + s.label + "\"} 1\n";
    }
}

// The chip's name and the machine's identity, in node_exporter's series for them, so that
// dashboards made for Linux machines list these boards and their machines.
// The chip's name comes with a reading taken, as its sensors do.
void MachineSeries(std::string& page, bool readingTaken, const ExporterIdentity& identity)
{
    if (readingTaken) {
        Family(page, "node_hwmon_chip_names", "gauge", "What each hardware monitor chip is; always 1.");
        page += std::string("node_hwmon_chip_names{chip=\"") + kChipLabel + "\",chip_name=\"" + kChipName + "\"} 1\n";
    }
    const MachineName& m = identity.machine;
    Family(page, "node_uname_info", "gauge", "The machine's name and system, as Windows reports them; always 1.");
    page += "node_uname_info{nodename=\"" + Escaped(m.nodename) + "\",sysname=\"" + kSystemName + "\",release=\""
        + Escaped(m.release) + "\",version=\"" + Escaped(m.version) + "\",machine=\"" + Escaped(m.machine)
        + "\",domainname=\"" + Escaped(m.domainname) + "\"} 1\n";
}

}  // namespace

std::string LabelEscaped(const std::string& value) { return Escaped(value); }

std::string DecimalText(double value, int decimals)
{
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const std::int64_t scaled = std::llround(value * static_cast<double>(scale));
    const bool negative = scaled < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(scaled) : scaled;
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / scale);
    std::string fraction = std::to_string(magnitude % scale + scale).substr(1);  // leading zeros kept
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty())
        text += "." + fraction;
    return text;
}

namespace {

// The page up to the reading's age's value, and from the end of that line on.
void PageBeforeAge(std::string& page, const ServedReading& reading)
{
    if (reading.ok)
        SensorSeries(page, reading.readings);

    Family(page, "vantoro_reading_ok", "gauge",
        "1 when the reading served was taken, 0 when another program held a bus past the wait.");
    page += std::string("vantoro_reading_ok ") + (reading.ok ? "1" : "0") + "\n";
    Family(page, "vantoro_readings_skipped_total", "counter",
        "Readings not taken because another program held the bus past the wait.");
    page += "vantoro_readings_skipped_total{bus=\"isa\"} " + std::to_string(reading.skippedIsa) + "\n";
    page += "vantoro_readings_skipped_total{bus=\"smbus\"} " + std::to_string(reading.skippedSmbus) + "\n";
    Family(page, "vantoro_reading_age_seconds", "gauge", "Age of the reading served, in seconds.");
    page += "vantoro_reading_age_seconds ";
}
std::string AgeValue(const ServedReading& reading)
{
    return DecimalText(static_cast<double>(reading.ageMs) / 1000.0, 3);
}
void PageAfterAge(std::string& page, const ServedReading& reading, const ExporterIdentity& identity)
{
    page += "\n";
    Family(page, "vantoro_simulated", "gauge", "1 when the readings come from the simulated board, else 0.");
    page += std::string("vantoro_simulated ") + (identity.simulated ? "1" : "0") + "\n";
    Family(page, "vantoro_build_info", "gauge", "The exporter's version; always 1.");
    page += "vantoro_build_info{version=\"" + Escaped(identity.version) + "\"} 1\n";
    MachineSeries(page, reading.ok, identity);
}

}  // namespace

std::string MetricsPage(const ServedReading& reading, const ExporterIdentity& identity)
{
    std::string page;
    PageBeforeAge(page, reading);
    page += AgeValue(reading);
    PageAfterAge(page, reading, identity);
    return page;
}

bool MetricsPageWriter::Shown::operator==(const Shown& other) const
{
    return taken == other.taken && values == other.values && voltageCodes == other.voltageCodes
        && skippedIsa == other.skippedIsa && skippedSmbus == other.skippedSmbus && identity == other.identity;
}

MetricsPageWriter::Shown MetricsPageWriter::ShownOf(const ServedReading& reading, const ExporterIdentity& identity)
{
    Shown shown;
    shown.taken = reading.ok;
    if (reading.ok) {
        shown.values.reserve(std::size(kSensors));
        for (const Sensor& s : kSensors)
            shown.values.push_back(s.of(reading.readings));
        shown.voltageCodes = reading.readings.voltageCodes;
    }
    shown.skippedIsa = reading.skippedIsa;
    shown.skippedSmbus = reading.skippedSmbus;
    shown.identity = &identity;  // one exporter's, unchanged while it serves
    return shown;
}

std::string MetricsPageWriter::Page(const ServedReading& reading, const ExporterIdentity& identity)
{
    Shown shown = ShownOf(reading, identity);
    if (!m_written || !(shown == m_shown)) {
        m_beforeAge.clear();
        m_afterAge.clear();
        PageBeforeAge(m_beforeAge, reading);
        PageAfterAge(m_afterAge, reading, identity);
        m_shown = std::move(shown);
        m_written = true;
    }
    const std::string age = AgeValue(reading);
    std::string page;
    page.reserve(m_beforeAge.size() + age.size() + m_afterAge.size());
    return page.append(m_beforeAge).append(age).append(m_afterAge);
}

}  // namespace exporter
