/*
 * Turns the command line's drill text into a SimDrill, and a SimDrill back into the console's
 * words. Both directions and the list of names read one table, so a new drill needs a row there.
 */
#include "sim/SimDrill.h"
#include <cstdlib>

namespace {

// The drills: the name on the command line, the fault, and what the console says of it.
const struct {
    const char* name;
    DrillFault fault;
    // Must contain "%s": DrillText puts the time in its place, and std::string::replace throws
    // when the search finds nothing.
    const char* what;
} kDrills[] = {
    {"fan-stop", DrillFault::FanStop, "the CPU fan stands still for %s, then turns again"},
    {"cpu-hot", DrillFault::CpuHot, "the CPU temperature climbs past its limit and stays high for %s"},
    {"12v-sag", DrillFault::RailSag, "the +12 V rail sags below the ATX tolerance for %s"},
};

}  // namespace

bool ParseDrill(const std::string& text, SimDrill& drill, std::string& problem)
{
    const std::string::size_type colon = text.find(':');
    const std::string name = text.substr(0, colon);
    drill = SimDrill();
    for (const auto& d : kDrills) {
        if (name == d.name)
            drill.fault = d.fault;
    }
    // No row matched, so the fault is still None from the reset above.
    if (drill.fault == DrillFault::None) {
        problem = "unknown drill \"" + name + "\" (" + DrillNames() + ")";
        return false;
    }
    drill.seconds = kDefaultDrillSeconds;
    if (colon == std::string::npos)
        return true;
    const std::string seconds = text.substr(colon + 1);
    char* end = nullptr;
    const unsigned long value = std::strtoul(seconds.c_str(), &end, 10);
    // The first character is checked because strtoul also takes leading spaces and a sign. *end
    // refuses "12x", and a number too large for strtoul comes back as ULONG_MAX, which is above
    // the limit.
    if (seconds.empty() || seconds[0] < '0' || seconds[0] > '9' || *end != '\0' || value < 1
        || value > kMaxDrillSeconds) {
        problem = "the drill's time is whole seconds from 1 to " + std::to_string(kMaxDrillSeconds) + ": " + text;
        return false;
    }
    drill.seconds = static_cast<unsigned>(value);
    return true;
}

std::string DrillNames()
{
    std::string names;
    const size_t count = sizeof kDrills / sizeof kDrills[0];
    // With three rows the separators are nothing, ", " and " or ".
    for (size_t i = 0; i < count; ++i)
        names += std::string(i == 0 ? "" : i + 1 < count ? ", " : " or ") + kDrills[i].name;
    return names;
}

std::string DrillText(const SimDrill& drill)
{
    for (const auto& d : kDrills) {
        if (d.fault != drill.fault)
            continue;
        std::string what = d.what;
        what.replace(what.find("%s"), 2, std::to_string(drill.seconds) + " s");
        return std::string(d.name) + ": " + what;
    }
    return std::string();
}
