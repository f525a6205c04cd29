// The board's own page (GET /), in Simplified Chinese, UTF-8: the newest reading kept (at
// most kHistorySampleMs old: the page costs the board no reading) with the dialog's labels
// and units, beside each sensor's lowest, highest and mean since the start
// (a plain table first, so a browser without SVG, as Internet Explorer 8 on Windows XP,
// still shows every number), then the last hour drawn as three inline SVG plots
// (temperatures, fans, voltages), and links to /metrics, /readings.json and
// /history.json. No script, no outside file; the page loads itself again every
// kBoardPageRefreshSeconds. Its size is bounded whatever the uptime: the ring is fixed
// and a plot has at most one point per reading kept. Nothing of a request reaches it; the
// machine's name is escaped, and every number is the server's own writing.
#pragma once
#include <string>
#include "exporter/ReadingHistory.h"

namespace exporter {

std::string BoardPage(const ReadingHistory& history, const ExporterIdentity& identity);

}  // namespace exporter
