/*
 * Appends the samples to one string from index 0, the oldest, writing every sensor key in each so
 * that all the objects have the same shape. NaN becomes null because JSON has no number for it.
 */
#include "exporter/HistoryJson.h"
#include <cmath>
#include "readings/DecimalText.h"

namespace exporter {

std::string HistoryJson(const ReadingHistory& history)
{
    std::string json = "{\"period_seconds\": " + std::to_string(kHistorySampleMs / 1000)
        + ", \"span_seconds\": " + std::to_string(kHistorySpanMs / 1000) + ", \"samples\": [";
    for (std::size_t i = 0; i < history.Size(); ++i) {
        const HistorySample& s = history.At(i);
        // The separator comes before each object, so no comma trails and an empty history gives
        // "samples": [].
        json += std::string(i == 0 ? "\n" : ",\n") + "{\"time\": \"" + IsoTime(s.takenAt)
            + "\", \"ok\": " + (s.taken ? "true" : "false");
        for (std::size_t k = 0; k < kSensorCount; ++k) {
            const float value = s.values[k];
            json += std::string(", \"") + kSensors[k].key + "\": "
                + (std::isnan(value) ? std::string("null") : DecimalText(value, kSensors[k].kind.finestDecimals));
        }
        json += "}";
    }
    return json + "]}\n";
}

}  // namespace exporter
