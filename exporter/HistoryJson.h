// /history.json: the hour the exporter keeps, as data. One object: the period between two
// readings kept and the span, then the readings oldest first, each with its time, whether
// it was taken, and each sensor under its name in /readings.json (null: no value).
//   {"period_seconds": 5, "span_seconds": 3600, "samples": [
//    {"time": "2026-12-15T07:57:45.250Z", "ok": true, "cpu_temp_c": 47, ..., "system_fan_rpm": null}]}
#pragma once
#include <string>
#include "exporter/ReadingHistory.h"

namespace exporter {

std::string HistoryJson(const ReadingHistory& history);

}  // namespace exporter
