/*
 * Draws one kind's sensors as an SVG in two passes over the history. The first finds the lowest
 * and highest value among all of the kind's sensors, so that its lines share one scale; the second
 * turns each sample into a point, measuring age back from the newest sample rather than from the
 * clock. Missing values and long pauses split a sensor's line into several polylines. The frame
 * and labels are written between the passes, so the lines lie over them.
 */
#include "exporter/HistoryPlot.h"
#include <algorithm>
#include <cmath>
#include <vector>
#include "readings/DecimalText.h"

namespace exporter {

namespace {

// The drawing, in SVG user units (pixels at 100 %): one unit of width per reading kept.
constexpr int kPlotWidth = static_cast<int>(kHistorySamples);  // the hour, left to right
// With the margins the drawing is 56 + 720 + 12 = 788 units wide and 10 + 160 + 22 = 192 high.
constexpr int kPlotHeight = 160;                               // the values' range, bottom to top
constexpr int kMarginLeft = 56;                                // for the values' labels
constexpr int kMarginRight = 12;
constexpr int kMarginTop = 10;
constexpr int kMarginBottom = 22;  // for the time labels
// Should divide both the hour's 60 minutes and the plot width evenly, as the tick positions use
// integer division.
constexpr int kTimeTicks = 4;      // time labels: -60, -45, -30, -15 minutes and now

// Two readings further apart than this are not joined: the readings paused between them.
constexpr std::uint64_t kLineBreakMs = 3 * kHistorySampleMs;

// The narrowest range up the side, so that a steady value draws a flat line in the
// middle rather than noise across the whole height: 2 °C, 100 rpm, 0.1 V.
double NarrowestRange(SensorKind kind)
{
    switch (kind) {
    case SensorKind::Temperature:
        return 2;
    case SensorKind::Fan:
        return 100;
    default:
        return 0.1;
    }
}

// HistoryPlotColour wraps round after the last entry, so a fifth line of one kind would share the
// first one's colour.
const char* const kColours[] = {"#c0392b", "#2471a3", "#1e8449", "#b9770e"};

// Returns indices into kSensors in ascending order; a position in this list is the line number
// that picks the colour and the "s0", "s1" class.
std::vector<std::size_t> SensorsOf(SensorKind kind)
{
    std::vector<std::size_t> sensors;
    for (std::size_t i = 0; i < kSensorCount; ++i) {
        if (kSensors[i].kind.kind == kind)
            sensors.push_back(i);
    }
    return sensors;
}

// The decimals the dialog shows of the kind's sensors.
int ShownDecimals(SensorKind kind)
{
    for (const SensorKindRow& row : kSensorKinds) {
        if (row.kind == kind)
            return row.shownDecimals;
    }
    return 0;
}

std::string Number(double value, int decimals) { return DecimalText(value, decimals); }

}  // namespace

const char* HistoryPlotColour(std::size_t line) { return kColours[line % (sizeof kColours / sizeof kColours[0])]; }

const char* PlotTitle(SensorKind kind)
{
    switch (kind) {
    case SensorKind::Temperature:
        return u8"温度(摄氏度)";
    case SensorKind::Fan:
        return u8"风扇转速(转/分钟)";
    default:
        return u8"电压(伏)";
    }
}

std::string HistoryPlot(const ReadingHistory& history, SensorKind kind, const char* id)
{
    const std::vector<std::size_t> sensors = SensorsOf(kind);
    // The 0 for an empty history is never used for a position, as the loops over samples then do
    // not run.
    const std::uint64_t newest = history.Size() > 0 ? history.At(history.Size() - 1).ms : 0;
    // The difference is unsigned, so no sample may be later than the newest. One exactly an hour
    // old still counts and lands on the left edge.
    const auto inHour = [&](const HistorySample& s) { return newest - s.ms <= kHistorySpanMs; };

    // Starts inverted so that the first real value sets both ends.
    double low = INFINITY, high = -INFINITY;
    for (std::size_t i = 0; i < history.Size(); ++i) {
        const HistorySample& s = history.At(i);
        for (std::size_t k : sensors) {
            if (inHour(s) && !std::isnan(s.values[k])) {
                low = std::min(low, static_cast<double>(s.values[k]));
                high = std::max(high, static_cast<double>(s.values[k]));
            }
        }
    }
    // Still inverted means no value was found; zero gives the widening below a finite range to
    // work on.
    if (low > high)
        low = high = 0;
    // Half the shortfall goes to each side: a steady 47 °C gives 46 to 48 and a line at
    // mid-height, while 40 to 50 is already wide enough and stays. This also keeps high - low
    // above zero for the division below.
    const double widen = std::max(0.0, NarrowestRange(kind) - (high - low)) / 2;
    low -= widen;
    high += widen;
    const int decimals = ShownDecimals(kind);

    const int width = kMarginLeft + kPlotWidth + kMarginRight;
    const int height = kMarginTop + kPlotHeight + kMarginBottom;
    const int bottom = kMarginTop + kPlotHeight;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"plot\" id=\"plot-" + std::string(id)
        + "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 "
        + std::to_string(width) + " " + std::to_string(height) + "\">\n";
    svg += "<rect x=\"" + std::to_string(kMarginLeft) + "\" y=\"" + std::to_string(kMarginTop) + "\" width=\""
        + std::to_string(kPlotWidth) + "\" height=\"" + std::to_string(kPlotHeight)
        + "\" fill=\"#fafafa\" stroke=\"#999\"/>\n";
    svg += "<text class=\"high\" x=\"" + std::to_string(kMarginLeft - 4) + "\" y=\"" + std::to_string(kMarginTop + 10)
        + "\" text-anchor=\"end\">" + Number(high, decimals) + "</text>\n";
    svg += "<text class=\"low\" x=\"" + std::to_string(kMarginLeft - 4) + "\" y=\"" + std::to_string(bottom)
        + "\" text-anchor=\"end\">" + Number(low, decimals) + "</text>\n";
    for (int t = 0; t <= kTimeTicks; ++t) {
        // At t = 1 the label stands at x = 56 + 180 = 236 and reads 60 * 3 / 4 = 45 minutes ago;
        // at t = 4 it stands at 776 and reads as now.
        const int x = kMarginLeft + kPlotWidth * t / kTimeTicks;
        const int minutes = static_cast<int>(kHistorySpanMs / 60000) * (kTimeTicks - t) / kTimeTicks;
        svg += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(height - 6) + "\" text-anchor=\"middle\">"
            + (minutes == 0 ? std::string(u8"现在") : "-" + std::to_string(minutes) + u8"分") + "</text>\n";
    }

    for (std::size_t line = 0; line < sensors.size(); ++line) {
        const std::size_t k = sensors[line];
        std::string points;
        std::uint64_t lastMs = 0;
        // Ends the current piece of line. With no points gathered it writes nothing, so several
        // missing samples in a row leave no empty polylines.
        const auto flush = [&] {
            if (!points.empty())
                svg += "<polyline class=\"s" + std::to_string(line) + "\" fill=\"none\" stroke=\""
                    + HistoryPlotColour(line) + "\" stroke-width=\"1.5\" points=\"" + points + "\"/>\n";
            points.clear();
        };
        for (std::size_t i = 0; i < history.Size(); ++i) {
            const HistorySample& s = history.At(i);
            const float value = s.values[k];
            // A missing value ends the piece and is then skipped; a gap of more than 15 s ends it
            // too, but this sample goes on to start the next piece. lastMs is compared only while
            // points are held, so its initial 0 never counts as a gap.
            if (!inHour(s) || std::isnan(value) || (!points.empty() && s.ms - lastMs > kLineBreakMs))
                flush();
            if (!inHour(s) || std::isnan(value))
                continue;
            // The newest sample sits on the right edge at 776; one 30 minutes older is 360 units
            // to the left, at 416.
            const double x
                = kMarginLeft + kPlotWidth - static_cast<double>(newest - s.ms) * kPlotWidth / kHistorySpanMs;
            // SVG's y grows downward, so the height is taken off the bottom edge: low falls on 170
            // and high on 10.
            const double y = bottom - (value - low) / (high - low) * kPlotHeight;
            points += (points.empty() ? "" : " ") + Number(x, 1) + "," + Number(y, 1);
            lastMs = s.ms;
        }
        // Writes the piece still open when the samples run out, which for an unbroken hour is the
        // whole line.
        flush();
    }
    return svg + "</svg>\n";
}

}  // namespace exporter
