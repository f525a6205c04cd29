/*
 * Writes the whole page into one string, top to bottom: head and style, the newest reading's time
 * and any failure notice, the table, then one plot with its legend per sensor kind. Table and
 * plots both walk kSensors, so that array's order decides the rows, the legend entries and the
 * line colours. Absent values travel as NaN until Cell turns them into a dash, so an empty history
 * still gives a complete page.
 */
#include "exporter/BoardPage.h"
#include <cmath>
#include "exporter/HistoryPlot.h"
#include "exporter/HtmlText.h"
#include "readings/DecimalText.h"

namespace exporter {

namespace {

// The class names failed and legend are written by BoardPage and Plot below; renaming one on
// either side alone loses its styling.
const char kStyle[] = "body{font-family:sans-serif;margin:1em;color:#222}"
                      "table{border-collapse:collapse}th,td{border:1px solid #999;padding:2px 10px}"
                      "td{text-align:right}thead th{background:#eee}.failed{color:#c0392b;font-weight:bold}"
                      "svg{display:block}svg text{font-size:11px;fill:#555}ul.legend{margin:2px 0 1em;padding:0}"
                      "ul.legend li{display:inline;margin-right:1.5em;list-style:none}";

// Paired by index with kPlotIds, so a kind added or moved here needs the same change there.
const SensorKind kPlots[] = {SensorKind::Temperature, SensorKind::Fan, SensorKind::Voltage};
const char* const kPlotIds[] = {"temperatures", "fans", "voltages"};

// The decimals the dialog shows of the sensor: whole degrees and rpm, volts to 0.01 V.
int Shown(const Sensor& sensor) { return sensor.kind.shownDecimals; }

// A number with exactly the given decimals, as the dialog shows them ("1.30"); "—" for none.
std::string Cell(double value, int decimals)
{
    if (std::isnan(value))
        return u8"<td>—</td>";
    // DecimalText may write fewer decimals than asked, so zeros are filled in: with two decimals
    // "1.3" has one shown and gains one zero, while "12" gains the point and then two.
    std::string text = DecimalText(value, decimals);
    const std::size_t point = text.find('.');
    const std::size_t shown = point == std::string::npos ? 0 : text.size() - point - 1;
    if (decimals > 0 && point == std::string::npos)
        text += ".";
    // The subtraction is unsigned, so it relies on the text never holding more decimals than were
    // asked for.
    text.append(static_cast<std::size_t>(decimals) - shown, '0');
    return "<td>" + text + "</td>";
}

// The mean one decimal finer than the readings' whole degrees and rpm; volts as the rest.
int MeanDecimals(const Sensor& sensor) { return Shown(sensor) > 0 ? Shown(sensor) : 1; }

std::string ReadingsTable(const HistorySample* newest, const ReadingHistory& history)
{
    std::string html = u8"<table id=\"readings\">\n<thead><tr><th>传感器</th><th>当前</th><th>最低</th><th>最高</th>"
                       u8"<th>平均</th></tr></thead>\n<tbody>\n";
    for (std::size_t i = 0; i < kSensorCount; ++i) {
        const Sensor& sensor = kSensors[i];
        const SensorSummary& summary = history.Summary(i);
        const double now = newest != nullptr ? newest->values[i] : std::nan("");
        // A sensor with no value counted yet gets dashes in its three summary cells, not the
        // figures of an empty summary.
        const bool any = summary.count > 0;
        // The key goes into the id unescaped, so it must hold no quote or markup character; the
        // label is escaped.
        html += "<tr id=\"" + std::string(sensor.key) + "\"><th>" + HtmlEscaped(sensor.labelUtf8) + "</th>"
            + Cell(now, Shown(sensor)) + Cell(any ? summary.lowest : std::nan(""), Shown(sensor))
            + Cell(any ? summary.highest : std::nan(""), Shown(sensor))
            + Cell(any ? summary.Mean() : std::nan(""), MeanDecimals(sensor)) + "</tr>\n";
    }
    return html + "</tbody>\n</table>\n";
}

std::string Plot(const ReadingHistory& history, std::size_t plot)
{
    const SensorKind kind = kPlots[plot];
    std::string html = "<h3>" + std::string(PlotTitle(kind)) + "</h3>\n" + HistoryPlot(history, kind, kPlotIds[plot]);
    html += "<ul class=\"legend\">";
    std::size_t line = 0;
    for (const Sensor& sensor : kSensors) {
        // The colour index moves on only for sensors of this kind, in the same order HistoryPlot
        // draws them, so each square matches its line.
        if (sensor.kind.kind == kind)
            html += "<li><span style=\"color:" + std::string(HistoryPlotColour(line++)) + "\">&#9632;</span> "
                + HtmlEscaped(sensor.labelUtf8) + "</li>";
    }
    return html + "</ul>\n";
}

}  // namespace

std::string BoardPage(const ReadingHistory& history, const ExporterIdentity& identity)
{
    // Samples run oldest first, so the last index is the newest; the size check also keeps Size()
    // - 1 from wrapping on an empty history.
    const HistorySample* newest = history.Size() > 0 ? &history.At(history.Size() - 1) : nullptr;
    const std::string machine = HtmlEscaped(identity.machine.nodename);
    std::string html = "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">\n"
                       "<meta http-equiv=\"refresh\" content=\""
        + std::to_string(kBoardPageRefreshSeconds) + u8"\">\n<title>传感器曲线 " + machine + "</title>\n<style>"
        + kStyle + "</style></head>\n<body>\n";
    html += u8"<h1>传感器读数 " + machine + "</h1>\n";
    html += "<p id=\"taken\">"
        + (newest != nullptr ? u8"读数时间 " + IsoTime(newest->takenAt) + " (UTC)" : u8"还没有读数")
        + (identity.simulated ? std::string(u8"，模拟主板") : std::string()) + "</p>\n";
    // Only the newest sample decides this notice; after a failed reading the summaries and plots
    // still show what was gathered before.
    if (newest != nullptr && !newest->taken)
        html += u8"<p class=\"failed\" id=\"failed\">这次没有取到读数：另一个程序占用了 "
            + HtmlEscaped(HeldBusLabel(newest->heldBus)) + u8" 总线。</p>\n";
    html += ReadingsTable(newest, history);
    // Uses Added(), since the summaries run from the start while the ring stops at 720 samples.
    html += u8"<p id=\"since\">最低、最高与平均：自启动以来每 " + std::to_string(kHistorySampleMs / 1000)
        + u8" 秒一次，共 " + std::to_string(history.Added()) + u8" 次读数。</p>\n";
    html += u8"<h2>最近一小时</h2>\n";
    for (std::size_t plot = 0; plot < sizeof kPlots / sizeof kPlots[0]; ++plot)
        html += Plot(history, plot);
    html += u8"<p><a href=\"/metrics\">/metrics</a>（Prometheus） · <a href=\"/readings.json\">/readings.json</a> · "
            u8"<a href=\"/history.json\">/history.json</a>（最近一小时的数据）</p>\n</body></html>\n";
    return html;
}

}  // namespace exporter
