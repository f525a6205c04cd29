// One connection's life as the protocol drives it: a scrape, pipelined requests, a head
// in single bytes, heads refused with the connection's end, the timeouts, a client that
// stops sending, and what it tells the choice of which connection makes room.
#include <gtest/gtest.h>
#include <string>
#include "exporter/Connection.h"
#include "exporter/ExporterLimits.h"

namespace {

using namespace exporter;
using Phase = Connection::Phase;

// Drives a Connection with no socket under it: the tests hand it bytes with Received, play the
// board with Serve, and play the socket by reading Output and telling Sent how much was taken.
// Time is a number of milliseconds passed in with such events, so a timeout is reached by naming a
// moment, not by waiting. The checks follow the phase from AwaitingHead, through AwaitingReading
// where a page needs a reading, to Sending, then back to AwaitingHead or on to Lingering and
// Closed. The fixture gives each test its own connection; tables of cases make a fresh one for
// each row.
const char* PhaseName(Phase p)
{
    switch (p) {
    case Phase::AwaitingHead:
        return "AwaitingHead";
    case Phase::AwaitingReading:
        return "AwaitingReading";
    case Phase::Sending:
        return "Sending";
    case Phase::Lingering:
        return "Lingering";
    case Phase::Closed:
        return "Closed";
    }
    // Reached for a value that is none of the enumerators; it equals no expected name, so the
    // comparison fails with "?" in its message.
    return "?";
}

// A connection accepted at 0 ms, and the server's side of it: what it sent back.
class ConnectionTest : public ::testing::Test {
protected:
    // Declared before the connection, which is constructed from it: members are initialized in the
    // order they are declared.
    ExporterIdentity identity {true, "1.0.0.1"};
    Connection connection {identity, At(0)};

    // Just the milliseconds vary; the UTC time stands still, so deadlines in these tests follow
    // from the first field alone.
    static Moment At(std::uint64_t ms) { return Moment {ms, UtcTime {2026, 12, 15, 2, 7, 57, 45, 0}}; }
    // Gives text so that a failed check prints the phase's name. Inside the fixture this method
    // hides the alias of the same name.
    std::string Phase() const { return PhaseName(connection.State()); }

    // Everything waiting to be sent, as the socket takes it all.
    std::string SendAll(std::uint64_t ms)
    {
        // Copied before Sent is called, because Sent can move the connection on to the next
        // pipelined response and Output then holds other bytes.
        const std::string out(connection.Output());
        connection.Sent(out.size(), At(ms));
        return out;
    }
    ServedReading Reading() const
    {
        ServedReading r;
        r.taken = true;
        r.readings.cpuTempC = 47;
        return r;
    }
};

TEST_F(ConnectionTest, AScrapeWaitsForItsReadingAndTheConnectionStaysOpen)
{
    // The three events come at 10, 20 and 30 ms, so the times checked at the end show which of
    // them they count from.
    connection.Received("GET /metrics HTTP/1.1\r\nHost: a\r\n\r\n", At(10));
    ASSERT_EQ("AwaitingReading", Phase());
    EXPECT_EQ(Route::Metrics, connection.PendingRoute());
    EXPECT_EQ(0u, connection.ReadRoom()) << "nothing more is read while a request is answered";
    EXPECT_TRUE(connection.WaitsForReading()) << "held up by the board, not by its client";

    connection.Serve(Reading(), At(20));
    ASSERT_EQ("Sending", Phase());
    const std::string response = SendAll(30);
    EXPECT_EQ(0u, response.find("HTTP/1.1 200 OK\r\n")) << response;
    EXPECT_NE(std::string::npos, response.find("\r\nConnection: keep-alive\r\n")) << response;
    // The blank line and the first HELP line are searched as one string, which pins the body to
    // start right after the fields.
    EXPECT_NE(std::string::npos, response.find("\r\n\r\n# HELP node_hwmon_temp_celsius")) << response;
    EXPECT_EQ("AwaitingHead", Phase());
    EXPECT_FALSE(connection.WaitsForReading());
    EXPECT_EQ(30u, connection.StalledSinceMs()) << "its last progress: the response's end";
    EXPECT_EQ(30 + kIdleMs, connection.DeadlineMs()) << "idle from the response's end";
}

TEST_F(ConnectionTest, AnswersPipelinedRequestsInOrder)
{
    // One call brings three whole requests and the first seven bytes of a fourth.
    connection.Received("GET /metrics HTTP/1.1\r\nHost: a\r\n\r\nHEAD / HTTP/1.1\r\nHost: a\r\n\r\nGET /x HTTP/1.1\r\n"
                        "Host: a\r\n\r\nGET /re",
        At(0));
    ASSERT_EQ("AwaitingReading", Phase());
    // One reading is enough for the run: the landing page and the 404 that follow are answered
    // without one.
    connection.Serve(Reading(), At(1));
    EXPECT_EQ(0u, SendAll(2).find("HTTP/1.1 200 OK"));

    ASSERT_EQ("Sending", Phase()) << "the HEAD request, already here, is answered at once";
    const std::string head = SendAll(3);
    EXPECT_EQ(0u, head.find("HTTP/1.1 200 OK"));
    // The search finds the first blank line; if that is also the last four bytes, no body follows
    // it.
    EXPECT_EQ(head.size() - 4, head.find("\r\n\r\n")) << "HEAD: the fields only";
    EXPECT_NE(std::string::npos, head.find("Content-Type: text/html")) << head;

    EXPECT_EQ(0u, SendAll(4).find("HTTP/1.1 404 Not Found"));
    ASSERT_EQ("AwaitingHead", Phase()) << "the fourth request has not come whole";
    // Joined to the "GET /re" kept from the first call, this makes GET /readings.json, so the tail
    // must survive three responses.
    connection.Received("adings.json HTTP/1.1\r\nHost: a\r\n\r\n", At(5));
    ASSERT_EQ("AwaitingReading", Phase());
    EXPECT_EQ(Route::Readings, connection.PendingRoute());
}

TEST_F(ConnectionTest, TakesAHeadThatComesByteByByte)
{
    const std::string request = "GET / HTTP/1.0\r\n\r\n";
    // Stops one byte short of the 18, holding back the final newline that completes the head.
    for (size_t i = 0; i + 1 < request.size(); ++i) {
        connection.Received(request.substr(i, 1), At(i * 100));
        ASSERT_EQ("AwaitingHead", Phase()) << "after byte " << i;
    }
    // The first byte came at 0 ms and the 17th at 1600 ms, yet the deadline has not moved: later
    // bytes do not extend it.
    EXPECT_EQ(kHeadArrivalMs, connection.DeadlineMs()) << "5 s from the first byte";
    connection.Received(request.substr(request.size() - 1), At(1800));
    ASSERT_EQ("Sending", Phase());
    const std::string response = SendAll(1900);
    EXPECT_NE(std::string::npos, response.find("\r\nConnection: close\r\n")) << "HTTP/1.0 without keep-alive";
    EXPECT_EQ("Lingering", Phase());
}

// Heads that end the connection: the answer goes out, the sending side is shut once,
// then what the client still sends is dropped for a short while.
TEST_F(ConnectionTest, RefusedHeadsAreAnsweredThenTheConnectionEnds)
{
    // The overlong head, the bytes 0x80 0x81 and the HTTP/3.0 line have no blank line after them:
    // they are refused without waiting for a whole head. The two with a body end the connection,
    // whether the status is 400 or 405.
    const struct {
        // A std::string and not a literal, since one row is built to be a single byte over the
        // limit.
        std::string bytes;
        const char* status;
    } cases[] = {
        {"GET / HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
        {std::string(kMaxRequestHeadBytes + 1, 'A'), "HTTP/1.1 431 Request Header Fields Too Large\r\n"},
        {"\x80\x81", "HTTP/1.1 400 Bad Request\r\n"},
        {"GET / HTTP/3.0\r\n", "HTTP/1.1 505 HTTP Version Not Supported\r\n"},
        {"GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\nhello", "HTTP/1.1 400 Bad Request\r\n"},
        {"PUT / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
            "HTTP/1.1 405 Method Not Allowed\r\n"},
    };
    for (const auto& c : cases) {
        Connection fresh(identity, At(0));
        fresh.Received(c.bytes, At(0));
        ASSERT_EQ("Sending", std::string(PhaseName(fresh.State()))) << c.status;
        const std::string response(fresh.Output());
        EXPECT_EQ(0u, response.find(c.status)) << response;
        EXPECT_NE(std::string::npos, response.find("\r\nConnection: close\r\n")) << response;
        fresh.Sent(response.size(), At(10));
        EXPECT_EQ("Lingering", std::string(PhaseName(fresh.State()))) << c.status;
        // Taking the request also clears it, so a caller that asks after each event shuts the
        // sending side a single time.
        EXPECT_TRUE(fresh.TakeShutdownRequest()) << c.status;
        EXPECT_FALSE(fresh.TakeShutdownRequest()) << "once";
        EXPECT_EQ(kLingerBytes, fresh.ReadRoom());
        // A whole and valid request, which would get a response in AwaitingHead; here it shows
        // that the phase decides.
        fresh.Received("GET / HTTP/1.1\r\nHost: a\r\n\r\n", At(20));
        EXPECT_EQ("Lingering", std::string(PhaseName(fresh.State()))) << "dropped, not answered";
        // Counted from the response's last byte at 10 ms; the bytes that came at 20 ms do not
        // prolong it.
        EXPECT_EQ(10 + kLingerMs, fresh.DeadlineMs());
        // The client's end closes the connection at once, ahead of the linger deadline.
        fresh.PeerFinished(At(30));
        EXPECT_EQ("Closed", std::string(PhaseName(fresh.State())));
    }
}

TEST_F(ConnectionTest, AMethodOtherThanGetWithoutABodyKeepsTheConnection)
{
    // The target * is no page, but the method is judged first: the answer is 405 and not 404. With
    // no body left to skip, the next request can follow on the same connection.
    connection.Received("OPTIONS * HTTP/1.1\r\nHost: a\r\n\r\n", At(0));
    const std::string response = SendAll(1);
    EXPECT_EQ(0u, response.find("HTTP/1.1 405 Method Not Allowed\r\n")) << response;
    EXPECT_NE(std::string::npos, response.find("\r\nAllow: GET, HEAD\r\n")) << response;
    EXPECT_EQ("AwaitingHead", Phase());
}

TEST_F(ConnectionTest, EndsAtEachTimeout)
{
    const struct {
        const char* what;
        const char* bytes;
        std::uint64_t deadline;
    } cases[] = {
        {"no byte after the accept", "", kIdleMs},
        {"a head begun and not finished", "GET /metrics HTTP/1.1\r\n", 100 + kHeadArrivalMs},
    };
    for (const auto& c : cases) {
        Connection fresh(identity, At(0));
        // In the first row this hands over no bytes at 100 ms, and the deadline stays kIdleMs from
        // the accept. In the second the head begins here, so its time runs from 100.
        fresh.Received(c.bytes, At(100));
        ASSERT_EQ(c.deadline, fresh.DeadlineMs()) << c.what;
        // One millisecond early changes nothing; the deadline's own millisecond already closes.
        fresh.Tick(At(c.deadline - 1));
        EXPECT_EQ("AwaitingHead", std::string(PhaseName(fresh.State()))) << c.what;
        fresh.Tick(At(c.deadline));
        EXPECT_EQ("Closed", std::string(PhaseName(fresh.State()))) << c.what;
    }

    // A response must go out whole within kResponseSendMs of being ready: bytes taken
    // now and then by a slow reader do not restart the time.
    connection.Received("GET / HTTP/1.1\r\nHost: a\r\n\r\n", At(0));
    // The response must be longer than ten bytes for each step, or it would be sent whole and
    // leave Sending within the loop.
    for (std::uint64_t ms = 1000; ms < kResponseSendMs; ms += 1000) {
        connection.Sent(10, At(ms));
        ASSERT_EQ("Sending", Phase());
        EXPECT_EQ(kResponseSendMs, connection.DeadlineMs()) << "after a few bytes at " << ms << " ms";
        // Progress and deadline are kept apart: this one moves with each part taken, while the
        // deadline stays put.
        EXPECT_EQ(ms, connection.StalledSinceMs());
    }
    connection.Tick(At(kResponseSendMs - 1));
    EXPECT_EQ("Sending", Phase());
    connection.Tick(At(kResponseSendMs));
    EXPECT_EQ("Closed", Phase());
}

// Each response of a pipelined run has its own time from when it is ready.
TEST_F(ConnectionTest, EachPipelinedResponseHasItsOwnSendTime)
{
    connection.Received("GET / HTTP/1.1\r\nHost: a\r\n\r\nGET / HTTP/1.1\r\nHost: a\r\n\r\n", At(0));
    // The first response goes out in its last allowed millisecond, so the second starts at
    // kResponseSendMs - 1 and has a full kResponseSendMs from there.
    SendAll(kResponseSendMs - 1);
    ASSERT_EQ("Sending", Phase()) << "the second response, ready when the first went out";
    EXPECT_EQ(2 * kResponseSendMs - 1, connection.DeadlineMs());
}

TEST_F(ConnectionTest, AClientThatStopsSendingIsStillAnsweredWhatItAskedWhole)
{
    connection.Received("GET /metrics HTTP/1.1\r\nHost: a\r\n\r\nGET / HTTP/1.1\r\nHost: a\r\n\r\nGET /", At(0));
    // Comes while the first request still waits for its reading, so the connection must remember
    // the end and close after the whole requests are answered.
    connection.PeerFinished(At(1));
    ASSERT_EQ("AwaitingReading", Phase());
    connection.Serve(Reading(), At(2));
    EXPECT_EQ(0u, SendAll(3).find("HTTP/1.1 200 OK"));
    EXPECT_EQ(0u, SendAll(4).find("HTTP/1.1 200 OK")) << "the landing page, asked whole";
    EXPECT_EQ("Closed", Phase()) << "the third never came whole";

    Connection half(identity, At(0));
    // With no whole request before the client's end there is nothing to answer, so it closes
    // without a response.
    half.Received("GET /met", At(0));
    half.PeerFinished(At(1));
    EXPECT_EQ("Closed", std::string(PhaseName(half.State())));
}

}  // namespace
