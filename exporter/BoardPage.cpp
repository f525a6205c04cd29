#include "exporter/BoardPage.h"
#include <cmath>
#include "exporter/HistoryPlot.h"
#include "exporter/HtmlText.h"
#include "exporter/MetricsPage.h"

namespace exporter {

namespace {

const char kStyle[] = "body{font-family:sans-serif;margin:1em;color:#222}"
                      "table{border-collapse:collapse}th,td{border:1px solid #999;padding:2px 10px}"
                      "td{text-align:right}thead th{background:#eee}.failed{color:#c0392b;font-weight:bold}"
                      "svg{display:block}svg text{font-size:11px;fill:#555}ul.legend{margin:2px 0 1em;padding:0}"
                      "ul.legend li{display:inline;margin-right:1.5em;list-style:none}";

const SensorKind kPlots[] = {SensorKind::Temperature, SensorKind::Fan, SensorKind::Voltage};
const char* const kPlotIds[] = {"temperatures", "fans", "voltages"};

std::string Cell(double value, int decimals)
{
    return "<td>" + (std::isnan(value) ? std::string("—") : DecimalText(value, decimals)) + "</td>";
}

std::string ReadingsTable(const HistorySample* newest, const ReadingHistory& history)
{
    std::string html = "<table id=\"readings\">\n<thead><tr><th>传感器</th><th>当前</th><th>最低</th><th>最高</th>"
                       "<th>平均</th></tr></thead>\n<tbody>\n";
    for (std::size_t i = 0; i < kBoardSensorCount; ++i) {
        const BoardSensor& sensor = kBoardSensors[i];
        const SensorSummary& summary = history.Summary(i);
        const double now = newest != nullptr ? newest->values[i] : std::nan("");
        const bool any = summary.count > 0;
        html += "<tr id=\"" + std::string(sensor.name) + "\"><th>" + HtmlEscaped(LabelOf(sensor)) + "</th>"
            + Cell(now, sensor.decimals) + Cell(any ? summary.lowest : std::nan(""), sensor.decimals)
            + Cell(any ? summary.highest : std::nan(""), sensor.decimals)
            + Cell(any ? summary.Mean() : std::nan(""), sensor.decimals + 1) + "</tr>\n";
    }
    return html + "</tbody>\n</table>\n";
}

std::string Plot(const ReadingHistory& history, std::size_t plot)
{
    const SensorKind kind = kPlots[plot];
    std::string html = "<h3>" + std::string(PlotTitle(kind)) + "</h3>\n" + HistoryPlot(history, kind, kPlotIds[plot]);
    html += "<ul class=\"legend\">";
    std::size_t line = 0;
    for (const BoardSensor& sensor : kBoardSensors) {
        if (sensor.kind == kind)
            html += "<li><span style=\"color:" + std::string(HistoryPlotColour(line++)) + "\">&#9632;</span> "
                + HtmlEscaped(LabelOf(sensor)) + "</li>";
    }
    return html + "</ul>\n";
}

}  // namespace

std::string BoardPage(const ReadingHistory& history, const ExporterIdentity& identity)
{
    const HistorySample* newest = history.Size() > 0 ? &history.At(history.Size() - 1) : nullptr;
    const std::string machine = HtmlEscaped(identity.machine.nodename);
    std::string html = "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">\n"
                       "<meta http-equiv=\"refresh\" content=\""
        + std::to_string(kBoardPageRefreshSeconds) + "\">\n<title>传感器曲线 " + machine + "</title>\n<style>" + kStyle
        + "</style></head>\n<body>\n";
    html += "<h1>传感器读数 " + machine + "</h1>\n";
    html += "<p id=\"taken\">" + (newest != nullptr ? "读数时间 " + IsoTime(newest->takenAt) + " (UTC)" : "还没有读数")
        + (identity.simulated ? std::string("，模拟主板") : std::string()) + "</p>\n";
    if (newest != nullptr && !newest->ok)
        html += "<p class=\"failed\" id=\"failed\">这次没有取到读数：另一个程序占用了 "
            + HtmlEscaped(newest->heldBus != nullptr ? newest->heldBus : "") + " 总线。</p>\n";
    html += ReadingsTable(newest, history);
    html += "<p id=\"since\">最低、最高与平均：自启动以来每 " + std::to_string(kHistorySampleMs / 1000) + " 秒一次，共 "
        + std::to_string(history.Added()) + " 次读数。</p>\n";
    html += "<h2>最近一小时</h2>\n";
    for (std::size_t plot = 0; plot < sizeof kPlots / sizeof kPlots[0]; ++plot)
        html += Plot(history, plot);
    html += "<p><a href=\"/metrics\">/metrics</a>（Prometheus） · <a href=\"/readings.json\">/readings.json</a> · "
            "<a href=\"/history.json\">/history.json</a>（最近一小时的数据）</p>\n</body></html>\n";
    return html;
}

}  // namespace exporter
