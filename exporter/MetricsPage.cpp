/*
 * Builds the metrics page as a list of families and has MetricsText write it. PageFamilies sets
 * the order: sensor series when the reading was taken, then the exporter's own series, then the
 * machine's. MetricsPage writes the whole page anew; MetricsPageWriter writes it with a mark in
 * place of the age, keeps the text on either side, and on later calls joins the halves around the
 * current age until something else shown changes. The writer changes its members without a lock,
 * so calls on one writer must not overlap.
 */
#include "exporter/MetricsPage.h"
#include <utility>
#include "hw/VoltageDevice.h"
#include "readings/MetricsText.h"
#include "readings/SensorTable.h"

namespace exporter {

namespace {

// Bands that are facts of the hardware, as Linux's hardware monitors publish an input's
// limits: the ATX power supply's tolerance of its +12 V rail, 12 V +- 5 %.
constexpr double kRail12NominalVolts = 12.0;
constexpr double kAtxRailTolerance = 0.05;
// Two gauges for the one input in3: 12 * 0.95 = 11.4 V and 12 * 1.05 = 12.6 V. They are constants,
// so they are given with each reading taken, even if in3 itself has no number.
const struct {
    const char* family;
    const char* help;
    const char* sensor;
    double volts;
} kInputBands[] = {
    {"node_hwmon_in_min_volts",
        "Lowest voltage the input may read, in volts: the +12 V rail's ATX tolerance, 12 V - 5 %.", "in3",
        kRail12NominalVolts*(1.0 - kAtxRailTolerance)},
    {"node_hwmon_in_max_volts",
        "Highest voltage the input may read, in volts: the +12 V rail's ATX tolerance, 12 V + 5 %.", "in3",
        kRail12NominalVolts*(1.0 + kAtxRailTolerance)},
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

using Samples = std::vector<MetricSample>;

MetricSample Sample(const char* sensor, std::string value)
{
    return MetricSample {{{"chip", kChipLabel}, {"sensor", sensor}}, std::move(value)};
}

MetricFamily Gauge(const char* name, const char* help, Samples samples = Samples())
{
    return MetricFamily {name, "gauge", help, std::move(samples)};
}

// The board's sensors, the +12 V band, the settings in force and the sensors' labels.
void SensorSeries(std::vector<MetricFamily>& page, const SensorReadings& readings)
{
    for (const SensorKindRow& kind : kSensorKinds) {
        MetricFamily family = Gauge(kind.family, kind.help);
        for (const Sensor& s : kSensors) {
            const SensorValue value = s.of(readings);
            // Kinds are told apart by address, so a sensor's kind must refer to the row in
            // kSensorKinds itself, not to an equal copy. A sensor without a number adds no sample,
            // but its family still joins the list.
            if (&s.kind == &kind && value.number)
                family.samples.push_back(Sample(s.hwmonName, DecimalText(*value.number, kind.finestDecimals)));
        }
        page.push_back(std::move(family));
    }
    for (const auto& band : kInputBands)
        page.push_back(Gauge(band.family, band.help, {Sample(band.sensor, DecimalText(band.volts, 4))}));
    if (readings.voltageCodes >= 0) {  // register 0x12 was read
        MetricFamily family = Gauge("vantoro_voltage_setting_raise_volts",
            "Raise over the board's default of the voltage setting in force for the input, in volts: 0 (default), "
            "0.03, 0.06 or 0.09, as register 0x12 of the voltage-control device holds it for memory (in1) and "
            "chipset (in2). A setting, not a measurement: a change of it moves the input's reading on purpose.");
        for (const auto& setting : kSettings) {
            // One register value gives both codes: 0x21 holds memory code 1 in bits 1..0 and
            // chipset code 2 in bits 5..4.
            const int code = vdev::FieldCode(setting.field, readings.voltageCodes);
            // Dividing by 1000.0 keeps the fraction: 30 mV becomes 0.03 V, where integer division
            // would give 0.
            family.samples.push_back(Sample(setting.sensor, DecimalText(setting.raiseMillivolts(code) / 1000.0, 3)));
        }
        page.push_back(std::move(family));
    }
    MetricFamily labels
        = Gauge("node_hwmon_sensor_label", "The name of each sensor of the hardware monitor; always 1.");
    for (const Sensor& s : kSensors) {
        // The same test as for the readings above, so a sensor without a number has no label
        // sample either.
        if (s.of(readings).number) {
            MetricSample sample = Sample(s.hwmonName, "1");
            sample.labels.push_back({"label", s.hwmonLabel});
            labels.samples.push_back(std::move(sample));
        }
    }
    page.push_back(std::move(labels));
}

const char* OneOrZero(bool value) { return value ? "1" : "0"; }

// Used by the full page and by the writer alike, so both give the age in the same form; 1500 ms is
// 1.5 s.
std::string AgeText(const ServedReading& reading)
{
    return DecimalText(static_cast<double>(reading.ageMs) / 1000.0, 3);
}

// The exporter's own series, in the page's order: each one's name, type, HELP and samples.
const struct {
    const char* name;
    const char* type;
    const char* help;
    Samples (*samples)(const ServedReading&, const ExporterIdentity&);
} kExporterSeries[] = {
    {"vantoro_reading_ok", "gauge",
        "1 when the reading served was taken, 0 when another program held a bus past the wait.",
        [](const ServedReading& r, const ExporterIdentity&) {
            return Samples {{{}, OneOrZero(r.taken)}};
        }},
    {"vantoro_readings_skipped_total", "counter",
        "Readings not taken because another program held the bus past the wait.",
        [](const ServedReading& r, const ExporterIdentity&) {
            // Both buses are listed even at a count of 0, so neither series comes and goes.
            return Samples {{{{"bus", HeldBusLabel(HeldBus::SensorChip)}}, std::to_string(r.skippedIsa)},
                {{{"bus", HeldBusLabel(HeldBus::Smbus)}}, std::to_string(r.skippedSmbus)}};
        }},
    {"vantoro_reading_age_seconds", "gauge", "Age of the reading served, in seconds.",
        [](const ServedReading& r, const ExporterIdentity&) {
            return Samples {{{}, AgeText(r)}};
        }},
    {"vantoro_simulated", "gauge", "1 when the readings come from the simulated board, else 0.",
        [](const ServedReading&, const ExporterIdentity& identity) {
            return Samples {{{}, OneOrZero(identity.simulated)}};
        }},
    {"vantoro_build_info", "gauge", "The exporter's version; always 1.",
        [](const ServedReading&, const ExporterIdentity& identity) {
            return Samples {{{{"version", identity.version}}, "1"}};
        }},
};

// The chip's name and the machine's identity, in node_exporter's series for them, so that
// dashboards made for Linux machines list these boards and their machines.
// The chip's name comes with a reading taken, as its sensors do.
void MachineSeries(std::vector<MetricFamily>& page, bool readingTaken, const ExporterIdentity& identity)
{
    if (readingTaken)
        page.push_back(Gauge("node_hwmon_chip_names", "What each hardware monitor chip is; always 1.",
            {{{{"chip", kChipLabel}, {"chip_name", kChipName}}, "1"}}));
    const MachineName& m = identity.machine;
    page.push_back(Gauge("node_uname_info", "The machine's name and system, as Windows reports them; always 1.",
        {{{{"nodename", m.nodename}, {"sysname", kSystemName}, {"release", m.release}, {"version", m.version},
              {"machine", m.machine}, {"domainname", m.domainname}},
            "1"}}));
}

// The page as families, the reading's age written as age.
std::vector<MetricFamily> PageFamilies(const ServedReading& reading, const ExporterIdentity& identity)
{
    std::vector<MetricFamily> page;
    // For a reading not taken, reading.readings is not looked at; the exporter's own series still
    // go out, with vantoro_reading_ok at 0.
    if (reading.taken)
        SensorSeries(page, reading.readings);
    for (const auto& series : kExporterSeries)
        page.push_back(MetricFamily {series.name, series.type, series.help, series.samples(reading, identity)});
    MachineSeries(page, reading.taken, identity);
    return page;
}

// Stands for the age's value in a page written to be kept; no series writes it.
constexpr char kAgeMark[] = "@age@";

}  // namespace

std::string MetricsPage(const ServedReading& reading, const ExporterIdentity& identity)
{
    return MetricsText(PageFamilies(reading, identity));
}

// Values are compared unrounded, so a change too small to show still has the page rewritten;
// identity is compared as a pointer.
bool MetricsPageWriter::Shown::operator==(const Shown& other) const
{
    return taken == other.taken && values == other.values && voltageCodes == other.voltageCodes
        && skippedIsa == other.skippedIsa && skippedSmbus == other.skippedSmbus && identity == other.identity;
}

// Shown must cover every input of PageFamilies except the age: a series that shows another field
// of the reading needs that field here and in operator==, or the kept page goes stale. For a
// reading not taken, values stay empty and voltageCodes stays -1, so leftover numbers cannot make
// two such readings differ.
MetricsPageWriter::Shown MetricsPageWriter::ShownOf(const ServedReading& reading, const ExporterIdentity& identity)
{
    Shown shown;
    shown.taken = reading.taken;
    if (reading.taken) {
        for (std::size_t i = 0; i < kSensorCount; ++i)
            shown.values[i] = kSensors[i].of(reading.readings).number;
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
        std::vector<MetricFamily> families = PageFamilies(reading, identity);
        for (MetricFamily& family : families) {
            // The std::string makes this a comparison of text, not of pointers. front() relies on
            // the age series having a sample, as its table row gives it whether or not the reading
            // was taken.
            if (family.name == std::string("vantoro_reading_age_seconds"))
                family.samples.front().value = kAgeMark;
        }
        const std::string page = MetricsText(families);
        // The first match is the age's: the version and the machine's names come after it in the
        // list, so the same text in one of them would not be taken for the mark.
        const std::string::size_type mark = page.find(kAgeMark);
        m_beforeAge = page.substr(0, mark);
        // sizeof counts the closing null character, so 6 - 1 = 5 characters are skipped.
        m_afterAge = page.substr(mark + sizeof kAgeMark - 1);
        m_shown = std::move(shown);
        m_written = true;
    }
    const std::string age = AgeText(reading);
    std::string page;
    page.reserve(m_beforeAge.size() + age.size() + m_afterAge.size());
    return page.append(m_beforeAge).append(age).append(m_afterAge);
}

}  // namespace exporter
