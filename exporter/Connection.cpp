#include "exporter/Connection.h"
#include <limits>
#include <utility>
#include "exporter/ExporterLimits.h"

namespace exporter {

namespace {
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
// The room for its responses a connection keeps from one to the next: a /metrics response
// fits, so a scrape after scrape writes into the same bytes.
constexpr std::size_t kKeptOutputBytes = 16 * 1024;
}  // namespace

Connection::Connection(const ExporterIdentity& identity, const Moment& now, const ReadingHistory* history) :
    m_identity(identity), m_history(history), m_idleSince(now.ms), m_lastProgress(now.ms)
{
}

std::size_t Connection::ReadRoom() const
{
    switch (m_phase) {
    case Phase::AwaitingHead:
        // One byte past the limit tells a head that is too long from one that just fits.
        return m_input.size() <= kMaxRequestHeadBytes ? kMaxRequestHeadBytes + 1 - m_input.size() : 0;
    case Phase::Lingering:
        return kLingerBytes - m_dropped;
    default:
        return 0;
    }
}

void Connection::Received(std::string_view bytes, const Moment& now)
{
    if (bytes.empty())
        return;
    m_lastProgress = now.ms;
    if (m_phase == Phase::Lingering) {
        m_dropped += bytes.size();
        if (m_dropped >= kLingerBytes)
            m_phase = Phase::Closed;
        return;
    }
    if (m_phase == Phase::Closed)
        return;
    if (m_input.empty())
        m_headStart = now.ms;
    m_input.append(bytes.data(), bytes.size());
    Advance(now);
}

void Connection::PeerFinished(const Moment& now)
{
    m_peerFinished = true;
    // A head that has not come whole by now never will; a request already whole is
    // still answered.
    if (m_phase == Phase::AwaitingHead || m_phase == Phase::Lingering)
        m_phase = Phase::Closed;
    (void)now;
}

void Connection::Advance(const Moment& now)
{
    if (m_phase != Phase::AwaitingHead || m_input.empty())
        return;
    HeadResult parsed = m_headReader.Read(m_input);
    if (parsed.status != HeadStatus::Incomplete)
        m_headReader.Reset();
    switch (parsed.status) {
    case HeadStatus::Incomplete:
        return;
    case HeadStatus::Malformed:
        Respond(ErrorResponse(400, true), false, now);
        return;
    case HeadStatus::TooLarge:
        Respond(ErrorResponse(431, true), false, now);
        return;
    case HeadStatus::VersionUnsupported:
        Respond(ErrorResponse(505, true), false, now);
        return;
    case HeadStatus::Complete:
        break;
    }
    m_request = std::move(parsed.head);
    m_input.erase(0, parsed.length);
    const bool plainPage = !IsServedMethod(m_request.method) || m_request.hasBody || !NeedsReading(PendingRoute());
    if (plainPage)
        Respond(Answer(m_request, nullptr, m_identity, m_history), m_request.method == "HEAD", now);
    else
        m_phase = Phase::AwaitingReading;
}

void Connection::Serve(const ServedReading& reading, const Moment& now)
{
    if (m_phase == Phase::AwaitingReading)
        Respond(Answer(m_request, &reading, m_identity, m_history, &m_metricsPage), m_request.method == "HEAD", now);
}

void Connection::Respond(const Response& response, bool headRequest, const Moment& now)
{
    SerializeTo(m_output, response, headRequest, now.utc);
    m_sent = 0;
    m_closeAfterSend = response.close;
    if (response.close)
        m_input.clear();  // nothing after this response is read as a request
    m_lastProgress = now.ms;
    m_responseReady = now.ms;
    m_phase = Phase::Sending;
}

std::string_view Connection::Output() const
{
    if (m_phase != Phase::Sending)
        return std::string_view();
    return std::string_view(m_output).substr(m_sent);
}

void Connection::Sent(std::size_t bytes, const Moment& now)
{
    if (m_phase != Phase::Sending || bytes == 0)
        return;
    m_sent += bytes < m_output.size() - m_sent ? bytes : m_output.size() - m_sent;
    m_lastProgress = now.ms;
    if (m_sent == m_output.size())
        FinishResponse(now);
}

void Connection::FinishResponse(const Moment& now)
{
    m_output.clear();
    if (m_output.capacity() > kKeptOutputBytes)
        m_output.shrink_to_fit();  // a large page's room is not held while the client idles
    m_sent = 0;
    if (m_closeAfterSend) {
        m_phase = m_peerFinished ? Phase::Closed : Phase::Lingering;
        m_shutdownRequested = true;
        m_lastProgress = now.ms;
        m_lingerSince = now.ms;
        return;
    }
    m_phase = Phase::AwaitingHead;
    m_idleSince = now.ms;
    m_lastProgress = now.ms;
    m_headStart = now.ms;  // a pipelined request already here counts from now
    Advance(now);
    if (m_phase == Phase::AwaitingHead && m_peerFinished)
        m_phase = Phase::Closed;
}

bool Connection::TakeShutdownRequest()
{
    const bool requested = m_shutdownRequested;
    m_shutdownRequested = false;
    return requested;
}

std::uint64_t Connection::DeadlineMs() const
{
    switch (m_phase) {
    case Phase::AwaitingHead:
        return m_input.empty() ? m_idleSince + kIdleMs : m_headStart + kHeadArrivalMs;
    case Phase::Sending:
        return m_responseReady + kResponseSendMs;  // bytes sent do not restart it
    case Phase::Lingering:
        return m_lingerSince + kLingerMs;
    case Phase::Closed:
        return 0;
    default:
        return kNever;  // the server brings the reading within its bounded waits
    }
}

void Connection::Tick(const Moment& now)
{
    if (now.ms >= DeadlineMs())
        m_phase = Phase::Closed;
}

}  // namespace exporter
