/*
 * Chooses the answer to one parsed request. Answer first turns away other methods and requests
 * with a body, then builds the page for the path's route and adds the field common to those
 * answers. The reading, history and metrics writer may each be null: the landing and history pages
 * need no reading, a null history counts as an empty one, and without a writer the metrics page is
 * written in full.
 */
#include "exporter/Pages.h"
#include "exporter/BoardPage.h"
#include "exporter/HistoryJson.h"
#include "exporter/MetricsPage.h"
#include "readings/ReadingText.h"

namespace exporter {

namespace {

Response Page(const char* contentType, std::string body)
{
    Response response;
    response.contentType = contentType;
    response.body = std::move(body);
    return response;
}

// The reading as the sensors tool's JSON line; a reading not taken is 503, saying which
// bus another program held, and that another try may succeed.
Response ReadingsPage(const ServedReading& reading, const ExporterIdentity& identity)
{
    if (reading.taken)
        return Page("application/json", JsonReading(reading.takenAt, reading.readings, identity.simulated));
    Response response = Page("application/json", JsonNotTaken(reading.takenAt, reading.heldBus, identity.simulated));
    response.status = 503;
    response.fields.push_back({"Retry-After", "1"});
    return response;
}

}  // namespace

// Paths match exactly, letter case included, so "/metrics/" is not found.
Route RouteOf(std::string_view path)
{
    if (path == "/")
        return Route::Landing;
    if (path == "/metrics")
        return Route::Metrics;
    if (path == "/readings.json")
        return Route::Readings;
    if (path == "/history.json")
        return Route::History;
    return Route::NotFound;
}

// A HEAD request gets the same response as GET from Answer, body included.
bool IsServedMethod(std::string_view method) { return method == "GET" || method == "HEAD"; }

Response Answer(const RequestHead& head, const ServedReading* reading, const ExporterIdentity& identity,
    const ReadingHistory* history, MetricsPageWriter* metrics)
{
    static const ReadingHistory kNoneKept;
    if (!IsServedMethod(head.method)) {
        // The body of a request of another method would be read as the next request.
        Response response = ErrorResponse(405, head.closeAfter || head.hasBody);
        response.fields.push_back({"Allow", "GET, HEAD"});
        return response;
    }
    if (head.hasBody)
        return ErrorResponse(400, true);

    const Route route = RouteOf(head.Path());
    Response response;
    const ReadingHistory& kept = history != nullptr ? *history : kNoneKept;
    // The routes that need no reading come first, so the null test further down stands before each
    // use of *reading.
    if (route == Route::Landing)
        response = Page("text/html; charset=utf-8", BoardPage(kept, identity));
    else if (route == Route::History)
        response = Page("application/json", HistoryJson(kept));
    else if (route == Route::NotFound)
        response = ErrorResponse(404, false);
    else if (reading == nullptr)
        response = ErrorResponse(503, false);  // not asked for with a reading: try again
    else if (route == Route::Metrics)
        response = Page(kMetricsContentType,
            metrics != nullptr ? metrics->Page(*reading, identity) : MetricsPage(*reading, identity));
    else
        response = ReadingsPage(*reading, identity);
    response.fields.push_back({"Cache-Control", "no-store"});
    // Joined with ||, so a close the response already asks for is kept when the request did not
    // ask for one.
    response.close = response.close || head.closeAfter;
    return response;
}

}  // namespace exporter
