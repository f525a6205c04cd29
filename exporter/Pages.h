// What the exporter serves: its four pages, found by the request's path compared byte
// for byte, with no decoding, and the response each request gets.
//   /               the board's own page: the reading, and the last hour drawn
//   /metrics        the readings in Prometheus's text format
//   /readings.json  the same reading as one JSON object, as the sensors tool writes it
//   /history.json   the last hour the exporter keeps, as data
// Everything else, "/metrics/", "/%6Detrics" and "/../metrics" among it, is 404.
#pragma once
#include <string_view>
#include "exporter/MetricsPage.h"
#include "exporter/ReadingHistory.h"
#include "exporter/RequestHead.h"
#include "exporter/Response.h"
#include "exporter/ServedReading.h"

namespace exporter {

enum class Route { Landing, Metrics, Readings, History, NotFound };

Route RouteOf(std::string_view path);

// The two pages made from a reading: a request for one waits for it. The board's page and
// /history.json are made from the hour kept, and cost the board no reading.
inline bool NeedsReading(Route route) { return route == Route::Metrics || route == Route::Readings; }

// The response to a well-formed head: 405 for a method other than GET and HEAD, 400 for
// a request with a body, else the page of its route. reading: the reading to serve, for
// the routes that need one; history: the hour kept, for / and /history.json (none kept
// yet when null); metrics: what writes /metrics for the connection's requests one after
// another (the page written whole each time when null).
Response Answer(const RequestHead& head, const ServedReading* reading, const ExporterIdentity& identity,
    const ReadingHistory* history = nullptr, MetricsPageWriter* metrics = nullptr);

// A method the exporter serves: GET, and HEAD, which is answered as GET without a body.
bool IsServedMethod(std::string_view method);

}  // namespace exporter
