// The exporter's limits, each one named once: what a client may send, how long it may
// take, how many may be connected, and how often the board is read however many ask.
// docs/operator.md lists them for operators.
#pragma once
#include <cstddef>
#include <cstdint>

namespace exporter {

// Where it listens unless told otherwise: loopback only, on a port outside the range
// 9100 to 9999 that Prometheus's exporters have taken.
constexpr std::uint32_t kDefaultListenAddress = 0x7F000001;  // 127.0.0.1, host byte order
constexpr std::uint16_t kDefaultListenPort = 10410;

// A request head (request line, header fields, the empty line) is at most 8 KiB; a
// longer one is answered 431 and the connection closed.
constexpr std::size_t kMaxRequestHeadBytes = 8192;

// A request head must arrive whole within 5 s of its first byte.
constexpr std::uint64_t kHeadArrivalMs = 5000;

// A connection that sends no byte of a new request for 30 s is closed: after its accept
// and after each response.
constexpr std::uint64_t kIdleMs = 30000;

// A response must be sent whole within 10 s of being ready (Prometheus's own default
// scrape timeout), however its client paces its reads; a client that reads slower is
// closed. Bytes sent do not restart the time.
constexpr std::uint64_t kResponseSendMs = 10000;

// After a response that ends the connection (400, 431, 505), what the client still
// sends is read and dropped for up to 2 s, so that the response is not lost to a reset.
constexpr std::uint64_t kLingerMs = 2000;
constexpr std::size_t kLingerBytes = 64 * 1024;  // and at most this much of it

// Connections served at once. A new one beyond them takes the place of the one stalled
// longest (no progress in its request head or its response), never one waiting for a
// reading nor one accepted in the same round and not read yet; with no such one the new
// connection is closed at once (exporter/Admission.h).
constexpr std::size_t kMaxConnections = 32;

// Connections one client address may hold at once: a quarter of the places, so that three
// addresses at their share still leave room for a scraper. A new one from an address at
// its share takes the place of that address's own longest-stalled connection, or is closed
// at once when it has none that may give its place.
constexpr std::size_t kMaxConnectionsPerAddress = 8;

// At a stop, each connection's sending side is shut and its client given 1 s in all to
// finish (what it still sends is read and dropped until its end of stream), then closed.
constexpr std::uint64_t kStopDrainMs = 1000;

// An accept that fails for a reason other than "none waiting" (no descriptors, no buffers)
// pauses accepting: 10 ms after the first failure, doubling with each failure in a row up
// to 1 s; the first accept that succeeds ends the pause.
constexpr std::uint64_t kAcceptPauseFirstMs = 10;
constexpr std::uint64_t kAcceptPauseMaxMs = 1000;

// The board is read at most once per 500 ms, the dialog's own refresh period: a request
// within 500 ms of the last reading's start is served that reading again.
constexpr std::uint64_t kReadingReuseMs = 500;

// The board's own page (/) keeps the last hour of readings in memory: a reading every 5 s
// goes into a ring of fixed size, whether anyone asks or not (a reading fresh from a
// scrape serves when there is one). The ring never grows and is gone at exit.
constexpr std::uint64_t kHistorySampleMs = 5000;                            // between two readings kept
constexpr std::uint64_t kHistorySpanMs = 3600000;                           // the time the ring covers: an hour
constexpr std::size_t kHistorySamples = kHistorySpanMs / kHistorySampleMs;  // 720 readings kept

// The board's page asks the browser to load it again every 10 s.
constexpr int kBoardPageRefreshSeconds = 10;

}  // namespace exporter
