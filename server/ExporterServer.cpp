#include "server/ExporterServer.h"
#include <algorithm>
#include "exporter/Admission.h"
#include "exporter/ExporterLimits.h"
#include "tool/SystemTime.h"

namespace {

// Every socket of the set fits one select: the listener, the wake-up and the clients.
static_assert(exporter::kMaxConnections + 2 <= FD_SETSIZE, "the connections outgrow one select");

constexpr int kReceiveChunk = 16 * 1024;  // bytes per recv
constexpr int kAcceptsPerRound = 64;      // then the connections already there are served
constexpr long kMaxWaitMs = 60000;        // select wakes at least this often

}  // namespace

ExporterServer::ExporterServer(
    const ServerSettings& settings, ReadingThread::Reader reader, MillisecondClock& clock, const ServerSystem& system) :
    m_settings(settings),
    m_clock(clock), m_accept(system.accept), m_reading(
                                                 std::move(reader), [this] { m_wake.Wake(); }, system.startThread)
{
}

ExporterServer::~ExporterServer() { m_reading.Stop(); }

ListenResult ExporterServer::Listen()
{
    if (!m_reading.Started()) {
        ListenResult result;
        result.failure = ListenFailure::NoReadingThread;
        result.error = static_cast<int>(m_reading.StartError());
        return result;
    }
    if (!m_wake.Open()) {
        ListenResult result;
        result.failure = ListenFailure::Other;
        result.error = m_wake.Error();
        return result;
    }
    ListenResult result = OpenListener(m_settings.listen);
    if (result.failure == ListenFailure::None)
        m_listener = std::move(result.socket);
    return result;
}

std::uint16_t ExporterServer::BoundPort() const
{
    sockaddr_in local {};
    int length = sizeof local;
    if (getsockname(m_listener.Get(), reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}

void ExporterServer::RequestStop()
{
    m_stop = true;
    m_wake.Wake();
}

exporter::Moment ExporterServer::Now() { return exporter::Moment {m_clock.NowMs(), SystemUtcNow()}; }

void ExporterServer::Run()
{
    m_nextSampleMs = Now().ms + exporter::kHistorySampleMs;  // the first one period after the start
    while (!m_stop) {
        fd_set readable, writable;
        FD_ZERO(&readable);
        FD_ZERO(&writable);
        const bool accepting = !m_acceptPause.Paused(Now().ms);
        if (accepting)
            FD_SET(m_listener.Get(), &readable);
        FD_SET(m_wake.Get(), &readable);
        for (const auto& client : m_clients) {
            if (client->connection.ReadRoom() > 0)
                FD_SET(client->socket.Get(), &readable);
            if (!client->connection.Output().empty())
                FD_SET(client->socket.Get(), &writable);
        }
        const long waitMs = WaitMs(Now());
        timeval timeout {waitMs / 1000, (waitMs % 1000) * 1000};
        if (select(0, &readable, &writable, nullptr, &timeout) == SOCKET_ERROR)
            Sleep(10);  // nothing a retry cannot mend; never a busy loop
        if (m_stop)
            break;

        exporter::Moment now = Now();
        if (FD_ISSET(m_wake.Get(), &readable))
            m_wake.Drain();
        for (const auto& client : m_clients) {
            if (FD_ISSET(client->socket.Get(), &readable))
                Receive(*client, now);
            if (FD_ISSET(client->socket.Get(), &writable))
                Send(*client, now);
        }
        ServeReadings(now);
        now = Now();
        for (const auto& client : m_clients) {
            Send(*client, now);  // what was answered just now goes out at once
            client->connection.Tick(now);
        }
        DropClosed();
        if (accepting && FD_ISSET(m_listener.Get(), &readable))
            AcceptAll(now);
        std::uint64_t waiting = 0;
        for (const auto& client : m_clients)
            waiting += client->connection.State() == exporter::Connection::Phase::AwaitingReading ? 1 : 0;
        m_counts.waiting = waiting;
        m_counts.connections = m_clients.size();
    }
    m_listener.Reset();  // first: the port is let go before any connection ends
    CloseInOrder();
    m_counts.connections = 0;
    m_counts.waiting = 0;
    m_reading.Stop();
}

void ExporterServer::CloseInOrder()
{
    for (const auto& client : m_clients) {
        if (client->socket.Valid())
            shutdown(client->socket.Get(), SD_SEND);
    }
    // The machine's time even under a test's clock, which moves only by hand.
    TickClock drainClock;
    for (;;) {
        const std::uint64_t elapsed = drainClock.NowMs();
        fd_set readable;
        FD_ZERO(&readable);
        for (const auto& client : m_clients) {
            if (client->socket.Valid())
                FD_SET(client->socket.Get(), &readable);
        }
        if (readable.fd_count == 0 || elapsed >= exporter::kStopDrainMs)
            break;
        const long waitMs = static_cast<long>(exporter::kStopDrainMs - elapsed);
        timeval timeout {waitMs / 1000, (waitMs % 1000) * 1000};
        if (select(0, &readable, nullptr, nullptr, &timeout) <= 0)
            break;  // the time is up (or select failed): the rest are closed as they are
        for (const auto& client : m_clients) {
            if (!client->socket.Valid() || !FD_ISSET(client->socket.Get(), &readable))
                continue;
            char bytes[kReceiveChunk];
            const int got = recv(client->socket.Get(), bytes, sizeof bytes, 0);  // dropped
            if (got == 0 || (got < 0 && WSAGetLastError() != WSAEWOULDBLOCK))
                client->socket.Reset();  // its client has finished (or reset it)
        }
    }
    m_clients.clear();  // every connection closed
}

long ExporterServer::WaitMs(const exporter::Moment& now) const
{
    std::uint64_t wait = kMaxWaitMs;
    if (!m_sampleWanted)
        wait = std::min<std::uint64_t>(wait, m_nextSampleMs > now.ms ? m_nextSampleMs - now.ms : 0);
    if (m_acceptPause.Paused(now.ms))
        wait = m_acceptPause.ResumeMs() - now.ms;
    for (const auto& client : m_clients) {
        // A request that became whole while the one before it went out (pipelined) is
        // served from the last reading, or begins one, without waiting for a socket.
        if (client->connection.State() == exporter::Connection::Phase::AwaitingReading && !m_cache.InProgress())
            return 0;
        const std::uint64_t deadline = client->connection.DeadlineMs();
        wait = std::min(wait, deadline > now.ms ? deadline - now.ms : 0);
    }
    return static_cast<long>(wait);
}

void ExporterServer::AcceptAll(const exporter::Moment& now)
{
    ++m_acceptRound;
    for (int i = 0; i < kAcceptsPerRound; ++i) {
        sockaddr_in peer {};
        int length = sizeof peer;
        Socket accepted(m_accept(m_listener.Get(), reinterpret_cast<sockaddr*>(&peer), &length));
        if (!accepted.Valid()) {
            const int error = WSAGetLastError();
            // None waiting, or one that left before it was taken: nothing wrong. Anything
            // else (no descriptors, no buffers) would fail again at once: pause.
            if (error != WSAEWOULDBLOCK && error != WSAECONNRESET) {
                m_acceptPause.Failed(now.ms);
                ++m_counts.acceptFailures;
            }
            return;
        }
        m_acceptPause.Succeeded();
        if (!exporter::Allowed(m_settings.allow, HostAddress(peer))) {
            ++m_counts.refused;
            continue;  // closed here, before a byte of it is read
        }
        Admit(std::move(accepted), HostAddress(peer), now);
    }
}

void ExporterServer::Admit(Socket socket, std::uint32_t address, const exporter::Moment& now)
{
    std::vector<exporter::Place> places;
    places.reserve(m_clients.size());
    for (const auto& client : m_clients) {
        // One accepted in this round has not been read yet: it has had no chance to move.
        const bool kept = client->connection.WaitsForReading() || client->round == m_acceptRound;
        places.push_back({client->address, client->connection.StalledSinceMs(), client->order, kept});
    }
    const exporter::Admission admission = exporter::Admit(places, address);
    if (!admission.admit) {
        ++m_counts.turnedAway;
        return;  // no place may be given up for it: the new one is closed
    }
    if (admission.evict != exporter::Admission::kNoEviction) {
        ++m_counts.evicted;
        m_clients.erase(m_clients.begin() + static_cast<std::ptrdiff_t>(admission.evict));
    }
    SetNonBlocking(socket.Get());
    const BOOL noDelay = TRUE;  // a response goes out whole, without waiting for an ACK
    setsockopt(socket.Get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    m_clients.push_back(std::unique_ptr<Client>(new Client {std::move(socket), m_nextOrder++, address, m_acceptRound,
        exporter::Connection(m_settings.identity, now, m_history.get())}));
    ++m_counts.accepted;
}

void ExporterServer::Receive(Client& client, const exporter::Moment& now)
{
    const std::size_t room = client.connection.ReadRoom();
    if (room == 0)
        return;
    char bytes[kReceiveChunk];
    const int wanted = static_cast<int>(std::min<std::size_t>(room, sizeof bytes));
    const int got = recv(client.socket.Get(), bytes, wanted, 0);
    if (got > 0)
        client.connection.Received(std::string_view(bytes, static_cast<std::size_t>(got)), now);
    else if (got == 0)
        client.connection.PeerFinished(now);
    else if (WSAGetLastError() != WSAEWOULDBLOCK)
        client.socket.Reset();  // reset by the client: dropped with the closed ones
}

void ExporterServer::Send(Client& client, const exporter::Moment& now)
{
    if (!client.socket.Valid())
        return;
    const std::string_view out = client.connection.Output();
    if (!out.empty()) {
        const int sent = send(client.socket.Get(), out.data(), static_cast<int>(out.size()), 0);
        if (sent > 0)
            client.connection.Sent(static_cast<std::size_t>(sent), now);
        else if (WSAGetLastError() != WSAEWOULDBLOCK)
            client.socket.Reset();  // the client went away half-way through
    }
    if (client.connection.TakeShutdownRequest())
        shutdown(client.socket.Get(), SD_SEND);
}

void ExporterServer::ServeReadings(const exporter::Moment& now)
{
    BoardReading reading;
    if (m_reading.TakeResult(reading)) {
        m_cache.Finished(reading);
        m_lastDoneMs = now.ms;
        m_anyDone = true;
        if (m_sampleWanted) {
            m_history->Add(m_cache.Served(now.ms), now.ms);
            m_sampleWanted = false;
        }
        // Every request that waited during the reading gets it, whatever its age.
        for (const auto& client : m_clients) {
            if (client->connection.State() == exporter::Connection::Phase::AwaitingReading)
                client->connection.Serve(m_cache.Served(now.ms), now);
        }
    }
    KeepHistory(now);
    for (const auto& client : m_clients) {
        if (client->connection.State() != exporter::Connection::Phase::AwaitingReading)
            continue;
        if (m_cache.Fresh(now.ms)) {
            client->connection.Serve(m_cache.Served(now.ms), now);
        } else if (!m_cache.InProgress()) {
            BeginReading(now);
        }
    }
}

void ExporterServer::KeepHistory(const exporter::Moment& now)
{
    if (m_sampleWanted || now.ms < m_nextSampleMs)
        return;
    // On the period's beat; after a long reading, one period from now.
    m_nextSampleMs += exporter::kHistorySampleMs;
    if (m_nextSampleMs <= now.ms)
        m_nextSampleMs = now.ms + exporter::kHistorySampleMs;
    // A reading that began or ended less than kReadingReuseMs ago is fresh enough.
    const bool justDone = m_anyDone && now.ms - m_lastDoneMs < exporter::kReadingReuseMs;
    if (m_cache.Fresh(now.ms) || (justDone && !m_cache.InProgress())) {
        m_history->Add(m_cache.Served(now.ms), now.ms);
        return;
    }
    // The reading under way is kept when done, or one begins now: through the cache, so
    // readings still begin at least kReadingReuseMs apart.
    m_sampleWanted = true;
    if (!m_cache.InProgress())
        BeginReading(now);
}

void ExporterServer::BeginReading(const exporter::Moment& now)
{
    m_cache.Begin(now.ms, now.utc);
    m_reading.Begin();
    ++m_counts.readings;
}

void ExporterServer::DropClosed()
{
    m_clients.erase(std::remove_if(m_clients.begin(), m_clients.end(),
                        [](const auto& client) {
                            return !client->socket.Valid()
                                || client->connection.State() == exporter::Connection::Phase::Closed;
                        }),
        m_clients.end());
}
