// A drill on the simulated board: one named fault that the board plays from the start of a
// run, for as long as asked, then the board is well again. An operator runs it through
// "VantoroSensors --serve --simulated --drill NAME[:SECONDS]" to try a room's alarms from
// the exporter to the phone without touching hardware:
//   fan-stop  the CPU fan stands still, then turns again;
//   cpu-hot   the CPU temperature climbs past any sane limit and stays there;
//   12v-sag   the +12 V rail sags below the ATX tolerance.
#pragma once
#include <string>

enum class DrillFault { None, FanStop, CpuHot, RailSag };

struct SimDrill {
    DrillFault fault = DrillFault::None;
    unsigned seconds = 0;  // how long the fault lasts from the start of the run
};

// How long a drill lasts when its name gives no time: long enough for the shipped rules'
// waits to pass and the alarm to arrive, and for the all-clear to follow within minutes.
constexpr unsigned kDefaultDrillSeconds = 300;
constexpr unsigned kMaxDrillSeconds = 86400;  // one day

// "fan-stop", "cpu-hot:120", ...; on a bad one false, and what was wrong in problem.
bool ParseDrill(const std::string& text, SimDrill& drill, std::string& problem);

// The drills' names for the usage: "fan-stop, cpu-hot or 12v-sag".
std::string DrillNames();

// What the drill does, for the console: "fan-stop: the CPU fan stands still for 300 s, then turns again".
std::string DrillText(const SimDrill& drill);
