// Which page a request gets: paths compared byte for byte (an absolute target by its
// path), methods, bodies, HEAD, and the
// readings page as the sensors tool's JSON line.
#include <gtest/gtest.h>
#include <string>
#include "exporter/Pages.h"
#include "readings/ReadingText.h"

namespace {

using namespace exporter;

// Checks how a request becomes a response without a connection: RouteOf picks the page from the
// path, Answer builds status, fields and body, and Serialize writes them as HTTP. Heads are built
// by hand here, so the parser plays no part. The reading goes to Answer as a pointer, which may be
// null where the answer needs none, as for a refused method or body.
RequestHead Head(const char* method, const char* target)
{
    RequestHead head;
    head.method = method;
    head.target = target;
    return head;
}

ServedReading Reading()
{
    ServedReading r;
    r.taken = true;
    r.readings.cpuTempC = 47;
    r.readings.cpuFan = {hwm::FanSpeed::Turning, 3199};
    // Differs from the defaults down to the milliseconds, so the JSON page can be checked for the
    // time of the reading.
    r.takenAt = UtcTime {2026, 12, 15, 2, 7, 57, 45, 250};
    return r;
}

const ExporterIdentity kSimulated {true, "1.0.0.1"};

TEST(Pages, FindsThePageByThePathByteForByte)
{
    // Percent escapes are not decoded and dot segments are not resolved, so /%6Detrics and
    // /../metrics are no pages. The query is cut off at the first question mark. An absolute
    // target counts with http or https in any letter case, and an empty path after the host is the
    // landing page.
    const struct {
        const char* target;
        Route route;
    } cases[] = {
        {"/", Route::Landing},
        {"/metrics", Route::Metrics},
        {"/metrics?name[]=node_hwmon_fan_rpm", Route::Metrics},
        {"/readings.json", Route::Readings},
        {"/readings.json?", Route::Readings},
        {"/metrics/", Route::NotFound},
        {"/Metrics", Route::NotFound},
        {"/%6Detrics", Route::NotFound},
        {"/metrics%3F", Route::NotFound},
        {"/../metrics", Route::NotFound},
        {"/./metrics", Route::NotFound},
        {"//metrics", Route::NotFound},
        {"*", Route::NotFound},
        {"http://localhost/metrics", Route::Metrics},
        {"HTTPS://127.0.0.1:10410/readings.json?x", Route::Readings},
        {"hTtP://host", Route::Landing},
        {"http://host?x=1", Route::Landing},
        {"http://host/metrics/", Route::NotFound},
        {"ftp://host/metrics", Route::NotFound},
        {"http:/host/metrics", Route::NotFound},
        {"/readings.json/../metrics", Route::NotFound},
    };
    // Compared as int because a scoped enum has no conversion of its own, and a failure then
    // prints plain numbers.
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(c.route), static_cast<int>(RouteOf(Head("GET", c.target).Path()))) << c.target;
}

TEST(Pages, AnswersEachKindOfRequest)
{
    const ServedReading reading = Reading();
    // Method names are compared with their case, so "get" is refused with 405. None of these
    // requests has a body, and even the 404 and 405 keep the connection.
    const struct {
        const char* what;
        RequestHead head;
        int status;
        const char* contentType;
        bool close;
    } cases[] = {
        {"the landing page", Head("GET", "/"), 200, "text/html; charset=utf-8", false},
        {"the metrics", Head("GET", "/metrics"), 200, "text/plain; version=0.0.4; charset=utf-8", false},
        {"the JSON", Head("GET", "/readings.json"), 200, "application/json", false},
        {"HEAD as GET", Head("HEAD", "/metrics"), 200, "text/plain; version=0.0.4; charset=utf-8", false},
        {"a path of no page", Head("GET", "/favicon.ico"), 404, "text/plain; charset=utf-8", false},
        {"POST", Head("POST", "/metrics"), 405, "text/plain; charset=utf-8", false},
        {"a method in lower case", Head("get", "/metrics"), 405, "text/plain; charset=utf-8", false},
    };
    for (const auto& c : cases) {
        const Response response = Answer(c.head, &reading, kSimulated);
        EXPECT_EQ(c.status, response.status) << c.what;
        EXPECT_EQ(c.contentType, response.contentType) << c.what;
        EXPECT_EQ(c.close, response.close) << c.what;
    }
}

TEST(Pages, AllowsOnlyGetAndHeadAndRefusesABody)
{
    // No reading is passed: a refused method is answered before one would be used.
    Response refused = Answer(Head("DELETE", "/metrics"), nullptr, kSimulated);
    ASSERT_EQ(405, refused.status);
    ASSERT_EQ(1u, refused.fields.size());
    EXPECT_EQ("Allow", refused.fields[0].first);
    EXPECT_EQ("GET, HEAD", refused.fields[0].second);

    RequestHead withBody = Head("POST", "/metrics");
    // The body's bytes would stand where the next request head is expected, so the connection
    // cannot be used again after this answer.
    withBody.hasBody = true;
    EXPECT_TRUE(Answer(withBody, nullptr, kSimulated).close) << "405 with a body unread: the connection ends";
    // The same head with an allowed method: now the body itself is the reason, and the status is
    // 400.
    withBody.method = "GET";
    const Response badRequest = Answer(withBody, nullptr, kSimulated);
    EXPECT_EQ(400, badRequest.status);
    EXPECT_TRUE(badRequest.close);
}

TEST(Pages, TheReadingsPageIsTheToolsJsonLine)
{
    const ServedReading reading = Reading();
    const Response response = Answer(Head("GET", "/readings.json"), &reading, kSimulated);
    // The time is the reading's own takenAt, not the time of the answer, and true marks the board
    // as simulated.
    EXPECT_EQ(JsonReading(reading.takenAt, reading.readings, true), response.body);
    // Spelled out as well, because the check above compares against the formatter itself and would
    // pass if both changed together.
    EXPECT_EQ(
        0u, response.body.find("{\"time\": \"2026-12-15T07:57:45.250Z\", \"simulated\": true, \"cpu_temp_c\": 47"))
        << response.body;
}

TEST(Pages, AReadingNotTakenIs503WithTheBusNamed)
{
    ServedReading reading = Reading();
    // The temperatures stay filled in, so it is the flag that decides and not missing values.
    reading.taken = false;
    reading.heldBus = HeldBus::Smbus;
    const Response json = Answer(Head("GET", "/readings.json"), &reading, kSimulated);
    // A JSON client learns of the failure from the status, while the metrics page below stays 200
    // and carries it in its own series.
    EXPECT_EQ(503, json.status);
    EXPECT_NE(std::string::npos, json.body.find("\"error\": \"reading not taken: another program held the smbus bus"))
        << json.body;
    // Prometheus gets its page all the same, saying the reading was not taken.
    EXPECT_EQ(200, Answer(Head("GET", "/metrics"), &reading, kSimulated).status);
}

TEST(Pages, SerializesWithLengthDateAndNoBodyForHead)
{
    // Status and close keep their defaults, which the expected text shows to be 200 and
    // keep-alive.
    Response response;
    response.contentType = "text/plain";
    response.body = "abc";
    // The 2 after the day is the weekday, written as Tue; the 250 ms are dropped, since an HTTP
    // date ends at the seconds.
    const UtcTime now {2026, 12, 15, 2, 7, 57, 45, 250};
    EXPECT_EQ("HTTP/1.1 200 OK\r\nDate: Tue, 15 Dec 2026 07:57:45 GMT\r\nContent-Type: text/plain\r\n"
              "Content-Length: 3\r\nConnection: keep-alive\r\n\r\nabc",
        Serialize(response, false, now));
    response.close = true;
    // Content-Length stays 3 though no body follows: a HEAD answer gives the length that GET would
    // send.
    EXPECT_EQ("HTTP/1.1 200 OK\r\nDate: Tue, 15 Dec 2026 07:57:45 GMT\r\nContent-Type: text/plain\r\n"
              "Content-Length: 3\r\nConnection: close\r\n\r\n",
        Serialize(response, true, now));
}

}  // namespace
