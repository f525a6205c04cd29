// A reading written out: the console's text, CSV and JSON, and the JSON of a reading not
// taken. Every value is the one the main dialog shows for the same registers: the same
// conversions, voltages rounded to two decimals as the dialog rounds them. A stopped fan
// is 0 rpm; a fan with no reading has no number (null in JSON, an empty field in CSV, the
// dialog's text in text). Readings of the simulated board say so in every form.
// The time is the moment the reading was taken, in UTC. Each ends with a line break.
#pragma once
#include <string>
#include "hw/SensorReadings.h"
#include "readings/BoardReading.h"
#include "readings/UtcTime.h"

// The dialog's labels with units, one sensor a line, after a line with the time.
std::string TextReading(const UtcTime& time, const SensorReadings& readings, bool simulated);

// CSV's header line, and one row per reading.
std::string CsvHeader();
std::string CsvReading(const UtcTime& time, const SensorReadings& readings, bool simulated);

// One object on one line.
std::string JsonReading(const UtcTime& time, const SensorReadings& readings, bool simulated);
// A reading not taken, as one object: which bus another program held.
std::string JsonNotTaken(const UtcTime& time, HeldBus heldBus, bool simulated);
