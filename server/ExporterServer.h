// The exporter's network side: one thread, one select over a bounded set of sockets (the
// listening socket, the wake socket and at most kMaxConnections clients). It accepts,
// refuses clients outside the allowed networks before reading a byte, makes room for a
// new connection as exporter/Admission.h decides (an address's share, the connection
// stalled longest), pauses accepting while accepts keep failing, moves bytes between the
// sockets and each connection's protocol side (exporter/Connection.h), and serves the
// readings the reading thread takes, at most one per kReadingReuseMs. Every
// kHistorySampleMs it keeps a reading for the board's page, scraped or not: a fresh one when
// there is one, else it asks for one like any request. At a stop it closes
// the listener first, then shuts each connection down and lets its client finish for a
// short while. It never touches a port itself.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include "exporter/AcceptPause.h"
#include "exporter/Connection.h"
#include "exporter/ExporterLimits.h"
#include "exporter/Ipv4.h"
#include "exporter/ReadingCache.h"
#include "exporter/ReadingHistory.h"
#include "platform/TickClock.h"
#include "server/ReadingThread.h"
#include "server/WakeSocket.h"
#include "server/Winsock.h"

struct ServerSettings {
    exporter::ListenAddress listen {exporter::kDefaultListenAddress, exporter::kDefaultListenPort};
    std::vector<exporter::Ipv4Network> allow;  // empty: every client that reaches the address
    exporter::ExporterIdentity identity;
};

// What the server asks of the system that a test may make fail: the reading thread's
// start, and accept.
struct ServerSystem {
    ReadingThread::Starter startThread = ReadingThread::StartThread;
    std::function<SOCKET(SOCKET listener, sockaddr* peer, int* length)> accept
        = [](SOCKET listener, sockaddr* peer, int* length) { return ::accept(listener, peer, length); };
};

class ExporterServer {
public:
    // What happened to connections so far, for the log and the tests; any thread may
    // read them while the server runs.
    struct Counts {
        std::atomic<std::uint64_t> accepted {0};        // taken into the set
        std::atomic<std::uint64_t> refused {0};         // outside the allowed networks, closed at accept
        std::atomic<std::uint64_t> evicted {0};         // closed to make room for a new one
        std::atomic<std::uint64_t> turnedAway {0};      // closed at accept: no place could be given up for it
        std::atomic<std::uint64_t> acceptFailures {0};  // accepts that failed and paused accepting
        std::atomic<std::uint64_t> readings {0};        // readings begun
        std::atomic<std::uint64_t> connections {0};     // open now
        std::atomic<std::uint64_t> waiting {0};         // of them, holding a request that waits for a reading
    };

    // clock: the loop's steady clock (the machine's, or a test's that it moves by hand).
    ExporterServer(const ServerSettings& settings, ReadingThread::Reader reader, MillisecondClock& clock,
        const ServerSystem& system = ServerSystem());
    ~ExporterServer();
    ExporterServer(const ExporterServer&) = delete;
    ExporterServer& operator=(const ExporterServer&) = delete;

    // Opens the listening socket (and the loop's wake-up). On failure, why: a reading
    // thread that did not start fails it before any socket is opened.
    ListenResult Listen();
    // Serves until a stop is asked for; then closes the listener, shuts every connection
    // down (its client has kStopDrainMs to finish) and stops the reading thread after the
    // reading under way.
    void Run();
    // Any thread: the loop ends at once.
    void RequestStop();
    // Any thread: the loop looks at its clock and its connections again.
    void Nudge() { m_wake.Wake(); }

    // The port it listens on (the one the system chose, for port 0).
    std::uint16_t BoundPort() const;
    const Counts& GetCounts() const { return m_counts; }

private:
    struct Client {
        Socket socket;
        std::uint64_t order;    // accept order: lower is older
        std::uint32_t address;  // the client's, host byte order
        std::uint64_t round;    // the accept round it came in
        exporter::Connection connection;
    };

    exporter::Moment Now();
    void AcceptAll(const exporter::Moment& now);
    void Admit(Socket socket, std::uint32_t address, const exporter::Moment& now);
    void CloseInOrder();
    void Receive(Client& client, const exporter::Moment& now);
    void Send(Client& client, const exporter::Moment& now);
    void ServeReadings(const exporter::Moment& now);
    void KeepHistory(const exporter::Moment& now);
    // Asks the reading thread for a reading, through the cache.
    void BeginReading(const exporter::Moment& now);
    void DropClosed();
    long WaitMs(const exporter::Moment& now) const;

    ServerSettings m_settings;
    Socket m_listener;
    WakeSocket m_wake;
    std::atomic<bool> m_stop {false};
    MillisecondClock& m_clock;
    exporter::ReadingCache m_cache;
    // The hour kept for the board's page: allocated whole here, never grown.
    std::unique_ptr<exporter::ReadingHistory> m_history {new exporter::ReadingHistory()};
    std::uint64_t m_nextSampleMs = 0;  // when the next reading is to be kept
    bool m_sampleWanted = false;       // the reading under way is to be kept
    std::uint64_t m_lastDoneMs = 0;    // when the last reading was done
    bool m_anyDone = false;            // ... once one was
    std::vector<std::unique_ptr<Client>> m_clients;
    std::uint64_t m_nextOrder = 0;
    std::uint64_t m_acceptRound = 0;
    exporter::AcceptPause m_acceptPause;
    std::function<SOCKET(SOCKET, sockaddr*, int*)> m_accept;
    Counts m_counts;
    ReadingThread m_reading;  // last: stopped first, before the sockets close
};
