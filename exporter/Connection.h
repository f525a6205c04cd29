// One client's connection as the protocol sees it: the bytes it sent, the request being
// answered, the bytes still to send, and when it must end if nothing more happens. The
// server moves the bytes and brings the readings; everything a client can make happen is
// decided here, so it is tested and fuzzed without sockets.
//
// Requests are answered one at a time, in order: while one is answered nothing more is
// read, so a client that sends requests without reading the answers is held back by its
// own connection. A response that ends the connection (400, 431, 505) is followed by a
// short linger that reads and drops what the client still sends, so a client that sent
// too much sees the response rather than a reset.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include "exporter/MetricsPage.h"
#include "exporter/Pages.h"
#include "exporter/RequestHead.h"
#include "exporter/ServedReading.h"

namespace exporter {

// A moment on the server's steady clock, with the wall-clock time for the Date field.
struct Moment {
    std::uint64_t ms = 0;
    UtcTime utc;
};

class Connection {
public:
    enum class Phase {
        AwaitingHead,     // reading a request head, or idle between requests
        AwaitingReading,  // a whole request for a page made from a reading
        Sending,          // a response is being written
        Lingering,        // the last response is out; what still comes is dropped
        Closed,           // to be closed now
    };

    // history: the hour kept, for the board's page and /history.json (none kept when null).
    Connection(const ExporterIdentity& identity, const Moment& now, const ReadingHistory* history = nullptr);

    Phase State() const { return m_phase; }
    // How many bytes may be read from the client now; 0: leave them in the socket.
    std::size_t ReadRoom() const;
    void Received(std::string_view bytes, const Moment& now);
    // The client will send nothing more (the end of its stream).
    void PeerFinished(const Moment& now);

    // The route whose page waits for a reading (AwaitingReading).
    Route PendingRoute() const { return RouteOf(m_request.Path()); }
    // Answers the waiting request with a reading.
    void Serve(const ServedReading& reading, const Moment& now);

    // The bytes still to send, and how many of them went out.
    std::string_view Output() const;
    void Sent(std::size_t bytes, const Moment& now);
    // True once, when the last response has gone out and the sending side is to be shut.
    bool TakeShutdownRequest();

    // When the connection ends if nothing happens first; Tick ends it then.
    std::uint64_t DeadlineMs() const;
    void Tick(const Moment& now);
    // It waits for a board reading: what holds it up is not its client, so it never gives
    // its place to a new connection (exporter/Admission.h).
    bool WaitsForReading() const { return m_phase == Phase::AwaitingReading; }
    // Its last progress: its accept, a byte of its request received, a response ready, a
    // byte of it sent. The connection stalled longest gives its place first.
    std::uint64_t StalledSinceMs() const { return m_lastProgress; }

private:
    void Advance(const Moment& now);
    void Respond(const Response& response, bool headRequest, const Moment& now);
    void FinishResponse(const Moment& now);

    const ExporterIdentity& m_identity;
    const ReadingHistory* m_history;
    Phase m_phase = Phase::AwaitingHead;
    std::string m_input;             // what came of the next request head
    RequestHeadReader m_headReader;  // how far m_input has been read
    RequestHead m_request;
    MetricsPageWriter m_metricsPage;  // a scraper's page after page
    std::string m_output;
    std::size_t m_sent = 0;
    bool m_closeAfterSend = false;
    bool m_peerFinished = false;
    bool m_shutdownRequested = false;
    std::uint64_t m_idleSince;      // after the accept or the last response
    std::uint64_t m_headStart = 0;  // the first byte of the head being read
    std::uint64_t m_lastProgress;
    std::uint64_t m_responseReady = 0;  // when the response being sent was ready
    std::uint64_t m_lingerSince = 0;    // when the last response went out
    std::size_t m_dropped = 0;          // bytes dropped while lingering
};

}  // namespace exporter
