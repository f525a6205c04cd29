// One plot of the board's page: the last hour of one kind of sensor (temperatures, fans,
// voltages) drawn by the server as inline SVG, one line per sensor, time along the
// bottom ("now" at the right), the values' range up the side. A reading not taken, a fan
// without a reading and a pause in the readings break the line. The plot has at most one
// point per reading kept, so its size is bounded by the ring's.
#pragma once
#include <string>
#include "exporter/ReadingHistory.h"

namespace exporter {

// The SVG element, id="plot-<id>". The line of the i-th sensor of the kind has the class
// "s<i>"; HistoryPlotColour(i) is its colour, for the legend beside the plot.
std::string HistoryPlot(const ReadingHistory& history, SensorKind kind, const char* id);
const char* HistoryPlotColour(std::size_t line);

// The plot's title on the page, with its unit: "温度(摄氏度)".
const char* PlotTitle(SensorKind kind);

}  // namespace exporter
