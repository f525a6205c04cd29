// The /metrics page: Prometheus's text format 0.0.4. The board's sensors carry the names,
// units and labels that Linux machines' hardware-sensor metrics carry
// (node_hwmon_temp_celsius, node_hwmon_in_volts, node_hwmon_fan_rpm with chip and sensor
// labels, and node_hwmon_sensor_label naming each sensor), so dashboards and alert rules
// kept for those work for these boards unchanged; beside them the +12 V rail's ATX band
// (node_hwmon_in_min_volts, node_hwmon_in_max_volts) and the memory and chipset settings in
// force, from register 0x12 of the voltage-control device as the reading read it
// (vantoro_voltage_setting_raise_volts). Then the exporter's own series.
// Every number is written with a '.' decimal point whatever the locale, every family has
// HELP and TYPE lines, and the page ends with a line break (readings/MetricsText.h writes it). A reading not taken
// gives no sensor series at all; a fan without a reading gives none for that fan.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "exporter/ServedReading.h"
#include "readings/DecimalText.h"
#include "readings/SensorTable.h"

namespace exporter {

constexpr char kMetricsContentType[] = "text/plain; version=0.0.4; charset=utf-8";

// The chip's label: its bus and port, as Linux names an ISA chip at 0x295.
constexpr char kChipLabel[] = "isa_0295";
// What the chip is, for an operator: node_hwmon_chip_names's chip_name.
constexpr char kChipName[] = "ZR-410/ZR-420 hardware monitor at ISA port 0x295";
// The system's name in node_uname_info, as Linux gives "Linux".
constexpr char kSystemName[] = "Windows";

std::string MetricsPage(const ServedReading& reading, const ExporterIdentity& identity);

// The page for one request after another, as a scraper's connection asks for it. The
// reading's age is the one series that changes while the reading stays the same: the rest
// of the page is written when the reading changes, and kept.
class MetricsPageWriter {
public:
    // The same page as MetricsPage's. identity: the exporter's, one object that does not
    // change while it serves (told from another by its address).
    std::string Page(const ServedReading& reading, const ExporterIdentity& identity);

private:
    // What the page shows of a reading, besides its age.
    struct Shown {
        bool taken = false;
        std::array<std::optional<double>, kSensorCount> values;  // each sensor's, in the table's order
        int voltageCodes = -1;
        std::uint64_t skippedIsa = 0;
        std::uint64_t skippedSmbus = 0;
        const ExporterIdentity* identity = nullptr;
        bool operator==(const Shown& other) const;
    };
    static Shown ShownOf(const ServedReading& reading, const ExporterIdentity& identity);

    bool m_written = false;
    Shown m_shown;
    std::string m_beforeAge;  // the page up to the age's value
    std::string m_afterAge;   // from the age's line end on
};

}  // namespace exporter
