// The exporter's Winsock server in-process, on loopback, with readings from a stand-in
// that the test holds and lets go and a clock the test moves: one reading serves every
// request within 500 ms; requests that came during a reading all get it; a bus held by
// another program holds up no other connection; the connection stalled longest gives its
// place, and an address at its share gives up its own; clients outside the allowed
// networks are closed unread; a stop closes everything after the reading under way, in an
// order that lets the next start listen on the same port at once; a reading thread that
// cannot start ends the run before it listens; failing accepts pause accepting; and why it
// cannot listen.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <atomic>
#include <cstdio>
#include <memory>
#include <process.h>
#include <string>
#include <vector>
#include "exporter/ExporterLimits.h"
#include "server/ExporterServer.h"
#include "server/ServeRun.h"
#include "tests/support/HttpTestClient.h"
#include "tests/support/VirtualClock.h"
#include "tool/ExitCodes.h"

namespace {

// Polls until the condition holds; false when 20 s went by first.
template <typename Condition> bool WaitFor(Condition condition)
{
    for (int i = 0; i < 2000; ++i) {
        if (condition())
            return true;
        Sleep(10);
    }
    return condition();
}

// The loopback address 127.0.0.n, in host byte order: clients from different addresses.
std::uint32_t Loopback(std::uint32_t n) { return 0x7F000000 + n; }

// The address the i-th of a crowd of clients comes from, each at most its share.
std::uint32_t CrowdAddress(std::size_t i)
{
    return Loopback(1 + static_cast<std::uint32_t>(i / exporter::kMaxConnectionsPerAddress));
}

// A server on 127.0.0.1 at a port the system chooses (or the one given), running on a
// thread of its own. Its readings come from a stand-in: each one has the next CPU
// temperature (1, 2, ...) and returns once the gate is open (it is unless the test closes
// it) or the run stops.
class RunningServer {
public:
    explicit RunningServer(std::vector<exporter::Ipv4Network> allow = {}, std::uint16_t port = 0,
        const ServerSystem& system = ServerSystem(), bool expectListening = true) :
        m_gate(CreateEventA(nullptr, TRUE, TRUE, nullptr)),
        m_server(
            Settings(std::move(allow), port), [this](HANDLE cancel) { return Read(cancel); }, clock, system)
    {
        const ListenResult listening = m_server.Listen();
        m_failure = listening.failure;
        m_error = listening.error;
        if (expectListening) {
            EXPECT_EQ(ListenFailure::None, listening.failure) << "Winsock error " << listening.error;
        }
        if (m_failure == ListenFailure::None)
            m_thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &RunningServer::Run, &m_server, 0, nullptr));
    }
    ~RunningServer()
    {
        Stop();
        CloseHandle(m_gate);
    }

    // Stops the server; true when its loop had ended within 20 s.
    bool Stop()
    {
        if (m_thread == nullptr)
            return true;
        m_server.RequestStop();
        const bool ended = WaitForSingleObject(m_thread, 20000) == WAIT_OBJECT_0;
        CloseHandle(m_thread);
        m_thread = nullptr;
        return ended;
    }
    std::uint16_t Port() const { return m_server.BoundPort(); }
    ListenFailure Failure() const { return m_failure; }
    int Error() const { return m_error; }
    const ExporterServer::Counts& Counts() const { return m_server.GetCounts(); }
    void HoldReadings() { ResetEvent(m_gate); }
    void LetReadingsGo() { SetEvent(m_gate); }
    void Nudge() { m_server.Nudge(); }
    int ReadingsTaken() const { return m_taken.load(); }
    bool CancelSeen() const { return m_cancelSeen.load(); }

    VirtualClock clock {1000};

private:
    static ServerSettings Settings(std::vector<exporter::Ipv4Network> allow, std::uint16_t port)
    {
        ServerSettings settings;
        settings.listen = {0x7F000001, port};
        settings.allow = std::move(allow);
        settings.identity = {true, "test"};
        return settings;
    }
    static unsigned __stdcall Run(void* server)
    {
        static_cast<ExporterServer*>(server)->Run();
        return 0;
    }
    BoardReading Read(HANDLE cancel)
    {
        const HANDLE waits[] = {m_gate, cancel};
        BoardReading reading;
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
            m_cancelSeen = true;
            return reading;  // not taken: the run stops
        }
        reading.taken = true;
        reading.readings.cpuTempC = ++m_taken;
        return reading;
    }

    HANDLE m_gate;
    std::atomic<int> m_taken {0};
    std::atomic<bool> m_cancelSeen {false};
    ExporterServer m_server;
    HANDLE m_thread = nullptr;
    ListenFailure m_failure = ListenFailure::None;
    int m_error = 0;
};

// The CPU temperature a metrics page carries: which stand-in reading it was.
int CpuTempOf(const TestResponse& response)
{
    const std::string key = "sensor=\"temp1\"} ";
    const std::string::size_type at = response.body.find(key);
    return at == std::string::npos ? -1 : std::atoi(response.body.c_str() + at + key.size());
}

class ServerTest : public ::testing::Test {
protected:
    WinsockSession winsock;
};

TEST_F(ServerTest, ServesOneReadingForFiveHundredMillisecondsFromItsBeginning)
{
    RunningServer server;
    TestClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    // Both pages of one pipelined pair come from the same reading, the second answered
    // with no other event to wake the server (the client's 20 s wait is well below the
    // loop's idle wake-up of a minute).
    ASSERT_TRUE(client.Send(TestClient::Get("/metrics") + TestClient::Get("/readings.json")));
    const TestResponse metrics = client.Receive();
    const TestResponse json = client.Receive();
    ASSERT_EQ(200, metrics.status) << metrics.head;
    EXPECT_EQ("text/plain; version=0.0.4; charset=utf-8", metrics.Field("Content-Type"));
    EXPECT_EQ(1, CpuTempOf(metrics)) << metrics.body;
    ASSERT_EQ(200, json.status) << json.head;
    EXPECT_NE(std::string::npos, json.body.find("\"cpu_temp_c\": 1,")) << json.body;

    const struct {
        std::uint64_t advance;
        int reading;
    } steps[] = {{499, 1}, {1, 2}, {0, 2}, {500, 3}};
    for (const auto& step : steps) {
        server.clock.Advance(step.advance);
        ASSERT_TRUE(client.Send(TestClient::Get("/metrics")));
        const TestResponse again = client.Receive();
        EXPECT_EQ(step.reading, CpuTempOf(again)) << "after " << step.advance << " ms more";
    }
    EXPECT_EQ(3, server.ReadingsTaken());
}

TEST_F(ServerTest, RequestsThatCameDuringAReadingAllGetIt)
{
    RunningServer server;
    server.HoldReadings();
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < 5; ++i) {
        clients.push_back(std::make_unique<TestClient>(server.Port()));
        ASSERT_TRUE(clients.back()->Send(TestClient::Get(i % 2 ? "/readings.json" : "/metrics")));
    }
    ASSERT_TRUE(WaitFor([&] { return server.Counts().waiting == 5; }))
        << "requests waiting for the reading: " << server.Counts().waiting;
    EXPECT_EQ(1u, server.Counts().readings.load()) << "one reading for all of them";
    server.clock.Advance(5000);  // however long the reading takes
    server.LetReadingsGo();
    for (auto& client : clients) {
        const TestResponse response = client->Receive();
        EXPECT_EQ(200, response.status);
        EXPECT_TRUE(CpuTempOf(response) == 1 || response.body.find("\"cpu_temp_c\": 1,") != std::string::npos)
            << response.body;
    }
    EXPECT_EQ(1, server.ReadingsTaken());
}

// The board's page keeps a reading every kHistorySampleMs whether anyone scrapes or not;
// a reading a scrape just took serves instead of one of its own, so the board is read no
// more often for it.
TEST_F(ServerTest, KeepsAReadingEveryFewSecondsScrapedOrNot)
{
    RunningServer server;
    TestClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    const auto keptOnThePage = [&] {
        if (!client.Send(TestClient::Get("/history.json")))
            return -1;
        const std::string body = client.Receive().body;
        int kept = 0;
        for (auto at = body.find("\"time\""); at != std::string::npos; at = body.find("\"time\"", at + 1))
            ++kept;
        return kept;
    };
    EXPECT_EQ(0, keptOnThePage()) << "nothing kept before the first beat";
    for (int beat = 1; beat <= 3; ++beat) {
        server.clock.Advance(exporter::kHistorySampleMs);
        server.Nudge();
        ASSERT_TRUE(WaitFor([&] { return keptOnThePage() == beat; })) << "beat " << beat << ": " << keptOnThePage();
    }
    EXPECT_EQ(3, server.ReadingsTaken()) << "one reading a beat, with nobody scraping";

    server.clock.Advance(exporter::kHistorySampleMs - 200);
    ASSERT_TRUE(client.Send(TestClient::Get("/metrics")));
    EXPECT_EQ(4, CpuTempOf(client.Receive()));
    server.clock.Advance(200);  // the next beat, while the scrape's reading is fresh
    server.Nudge();
    ASSERT_TRUE(WaitFor([&] { return keptOnThePage() == 4; })) << keptOnThePage();
    EXPECT_EQ(4, server.ReadingsTaken()) << "the scrape's reading was kept";
    ASSERT_TRUE(client.Send(TestClient::Get("/history.json")));
    EXPECT_NE(std::string::npos, client.Receive().body.find("\"cpu_temp_c\": 4,"));
}

TEST_F(ServerTest, AReadingThatWaitsForABusHoldsUpNoOtherConnection)
{
    RunningServer server;
    server.HoldReadings();  // as if another program held the bus
    TestClient scraper(server.Port());
    ASSERT_TRUE(scraper.Send(TestClient::Get("/metrics")));
    ASSERT_TRUE(WaitFor([&] { return server.Counts().waiting == 1; }));

    TestClient other(server.Port());
    for (const char* path : {"/", "/nothing"}) {
        ASSERT_TRUE(other.Send(TestClient::Get(path, "HEAD")));
        const TestResponse response = other.Receive(true);
        EXPECT_EQ(path[1] ? 404 : 200, response.status) << path << ": " << response.head;
    }
    server.LetReadingsGo();
    EXPECT_EQ(1, CpuTempOf(scraper.Receive()));
}

TEST_F(ServerTest, TheLongestStalledConnectionGivesItsPlaceWhenEveryPlaceIsTaken)
{
    RunningServer server;
    std::vector<std::unique_ptr<TestClient>> idle;
    for (size_t i = 0; i < exporter::kMaxConnections; ++i)
        idle.push_back(std::make_unique<TestClient>(server.Port(), 20000, CrowdAddress(i)));
    ASSERT_TRUE(WaitFor([&] { return server.Counts().connections == exporter::kMaxConnections; }))
        << "connections open: " << server.Counts().connections;

    TestClient newcomer(server.Port(), 20000, CrowdAddress(exporter::kMaxConnections));
    ASSERT_TRUE(newcomer.Send(TestClient::Get("/")));
    EXPECT_EQ(200, newcomer.Receive().status);
    EXPECT_TRUE(idle.front()->ClosedByServer()) << "the oldest idle connection was closed";
    EXPECT_EQ(1u, server.Counts().evicted.load());
    ASSERT_TRUE(idle[1]->Send(TestClient::Get("/")));
    EXPECT_EQ(200, idle[1]->Receive().status) << "the second oldest keeps its place";
}

TEST_F(ServerTest, ANewConnectionIsClosedWhenEveryPlaceWaitsForAReading)
{
    RunningServer server;
    server.HoldReadings();
    std::vector<std::unique_ptr<TestClient>> waiting;
    for (size_t i = 0; i < exporter::kMaxConnections; ++i) {
        waiting.push_back(std::make_unique<TestClient>(server.Port(), 20000, CrowdAddress(i)));
        ASSERT_TRUE(waiting.back()->Send(TestClient::Get("/metrics")));
    }
    ASSERT_TRUE(WaitFor([&] { return server.Counts().waiting == exporter::kMaxConnections; }))
        << "requests waiting: " << server.Counts().waiting;

    TestClient newcomer(server.Port(), 20000, CrowdAddress(exporter::kMaxConnections));
    EXPECT_TRUE(newcomer.ClosedByServer());
    EXPECT_EQ(1u, server.Counts().turnedAway.load());
    EXPECT_EQ(0u, server.Counts().evicted.load());
    server.LetReadingsGo();
    for (auto& client : waiting)
        EXPECT_EQ(200, client->Receive().status);
}

TEST_F(ServerTest, AnAddressAtItsShareGivesUpItsOwnLongestStalledConnection)
{
    RunningServer server;
    TestClient scraper(server.Port(), 20000, Loopback(1));
    ASSERT_TRUE(WaitFor([&] { return server.Counts().connections == 1; }));
    std::vector<std::unique_ptr<TestClient>> crowd;
    for (size_t i = 0; i < exporter::kMaxConnectionsPerAddress; ++i) {
        server.clock.Advance(1);  // each one stalled since its own accept, later than the scraper's
        crowd.push_back(std::make_unique<TestClient>(server.Port(), 20000, Loopback(2)));
        ASSERT_TRUE(WaitFor([&] { return server.Counts().connections == i + 2; }))
            << "connections open: " << server.Counts().connections;
    }
    server.clock.Advance(1);
    TestClient newcomer(server.Port(), 20000, Loopback(2));
    ASSERT_TRUE(newcomer.Send(TestClient::Get("/")));
    EXPECT_EQ(200, newcomer.Receive().status);
    EXPECT_TRUE(crowd.front()->ClosedByServer()) << "the address's own longest-stalled connection made room";
    EXPECT_EQ(1u, server.Counts().evicted.load());
    ASSERT_TRUE(scraper.Send(TestClient::Get("/")));
    EXPECT_EQ(200, scraper.Receive().status) << "another address's connection, stalled longer, keeps its place";
}

TEST_F(ServerTest, ClientsOutsideTheAllowedNetworksAreClosedUnread)
{
    std::vector<exporter::Ipv4Network> allow;
    std::string problem;
    ASSERT_TRUE(exporter::ParseAllowList("10.0.0.0/8", allow, problem));
    RunningServer server(allow);
    TestClient client(server.Port());
    client.Send(TestClient::Get("/metrics"));
    EXPECT_TRUE(client.ClosedByServer());
    EXPECT_EQ(0, client.Receive().status);
    ASSERT_TRUE(WaitFor([&] { return server.Counts().refused == 1; }));
    EXPECT_EQ(0u, server.Counts().accepted.load());
    EXPECT_EQ(0, server.ReadingsTaken());
}

TEST_F(ServerTest, AStopClosesEveryConnectionAfterTheReadingUnderWay)
{
    RunningServer server;
    server.HoldReadings();
    TestClient scraper(server.Port()), idle(server.Port());
    ASSERT_TRUE(scraper.Send(TestClient::Get("/metrics")));
    ASSERT_TRUE(WaitFor([&] { return server.Counts().waiting == 1 && server.Counts().connections == 2; }));
    ASSERT_TRUE(server.Stop()) << "the loop did not end within 20 s";
    EXPECT_TRUE(server.CancelSeen()) << "the reading's wait for its bus was called off";
    EXPECT_TRUE(scraper.ClosedByServer());
    EXPECT_TRUE(idle.ClosedByServer());
}

// At a stop the listener is closed first and every connection shut down in order, so the
// port can be listened on again at once, while the clients of the last run still hold
// their ends open: ten stops and starts in a row on one port.
TEST_F(ServerTest, AStartRightAfterAStopListensOnTheSamePort)
{
    std::uint16_t port = 0;
    std::vector<std::unique_ptr<TestClient>> lastRunsClients;
    for (int run = 0; run < 10; ++run) {
        RunningServer server({}, port);
        ASSERT_EQ(static_cast<int>(ListenFailure::None), static_cast<int>(server.Failure()))
            << "start " << run + 1 << " on port " << port << ": Winsock error " << server.Error();
        port = server.Port();
        lastRunsClients.clear();  // the clients of the run before closed only now
        lastRunsClients.push_back(std::make_unique<TestClient>(port));
        TestClient& kept = *lastRunsClients.back();
        ASSERT_TRUE(kept.Send(TestClient::Get("/")));
        ASSERT_EQ(200, kept.Receive().status) << "run " << run + 1;
        lastRunsClients.push_back(std::make_unique<TestClient>(port));
        TestClient& midway = *lastRunsClients.back();
        ASSERT_TRUE(midway.Send("GET /metrics HTTP/1.1\r\nHost: a\r\n"));  // the head not yet whole
        ASSERT_TRUE(WaitFor([&] { return server.Counts().connections == 2; }))
            << "run " << run + 1 << ": connections open: " << server.Counts().connections;
        const DWORD began = GetTickCount();
        ASSERT_TRUE(server.Stop()) << "the loop did not end within 20 s";
        std::printf("run %d: stopped in %lu ms\n", run + 1, static_cast<unsigned long>(GetTickCount() - began));
        EXPECT_TRUE(kept.ClosedByServer()) << "run " << run + 1;
        EXPECT_TRUE(midway.ClosedByServer()) << "run " << run + 1;
    }
}

// A thread that takes the readings cannot start: nothing would ever answer a scrape, so
// the run ends before it listens, with the line and exit code of a system that could not
// be started.
TEST_F(ServerTest, ARunWhoseReadingThreadCannotStartEndsBeforeItListens)
{
    ServerSystem system;
    system.startThread = [](unsigned(__stdcall*)(void*), void*) -> HANDLE {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    };
    RunningServer server({}, 0, system, false);
    EXPECT_EQ(static_cast<int>(ListenFailure::NoReadingThread), static_cast<int>(server.Failure()));
    EXPECT_EQ(ERROR_NOT_ENOUGH_MEMORY, server.Error());
    EXPECT_EQ(0, server.Port()) << "no socket listens";

    ListenResult result;
    result.failure = server.Failure();
    result.error = server.Error();
    std::string line;
    EXPECT_EQ(kExitNetworkFailed, ListenFailureExit(result, "127.0.0.1:10410", line));
    EXPECT_EQ("VantoroSensors: cannot serve on 127.0.0.1:10410: the thread that takes the board's readings could "
              "not be started (Windows error 8)\n",
        line);
}

// Accepts that fail for want of descriptors pause accepting, each pause twice the one
// before, until an accept succeeds; nothing is accepted while a pause lasts (the clock
// moves only when the test moves it).
TEST_F(ServerTest, AcceptsThatKeepFailingPauseAcceptingUntilOneSucceeds)
{
    constexpr int kFailures = 3;
    std::atomic<int> calls {0};
    ServerSystem system;
    system.accept = [&calls](SOCKET listener, sockaddr* peer, int* length) -> SOCKET {
        if (++calls <= kFailures) {
            WSASetLastError(WSAEMFILE);
            return INVALID_SOCKET;
        }
        return accept(listener, peer, length);
    };
    RunningServer server({}, 0, system);
    TestClient client(server.Port());  // waits in the backlog meanwhile
    ASSERT_TRUE(WaitFor([&] { return calls.load() >= 1; }));
    std::uint64_t pause = exporter::kAcceptPauseFirstMs;
    for (int failure = 1; failure <= kFailures; ++failure, pause *= 2) {
        server.clock.Advance(pause - 1);
        server.Nudge();
        Sleep(200);
        EXPECT_EQ(failure, calls.load()) << "an accept during pause " << failure << " of " << pause << " ms";
        server.clock.Advance(1);
        server.Nudge();
        ASSERT_TRUE(WaitFor([&] { return calls.load() > failure; }))
            << "no accept after pause " << failure << "; accepts so far: " << calls.load();
    }
    ASSERT_TRUE(client.Send(TestClient::Get("/")));
    EXPECT_EQ(200, client.Receive().status);
    EXPECT_EQ(static_cast<std::uint64_t>(kFailures), server.Counts().acceptFailures.load());
}

TEST_F(ServerTest, SaysWhyItCannotListen)
{
    // A port another socket listens on.
    Socket taken(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(taken.Get(), reinterpret_cast<sockaddr*>(&local), sizeof local));
    ASSERT_EQ(0, listen(taken.Get(), 1));
    int length = sizeof local;
    ASSERT_EQ(0, getsockname(taken.Get(), reinterpret_cast<sockaddr*>(&local), &length));

    const struct {
        const char* what;
        std::uint32_t address;
        std::uint16_t port;
        ListenFailure failure;
    } cases[] = {
        {"a port taken", 0x7F000001, ntohs(local.sin_port), ListenFailure::PortTaken},
        {"an address not this machine's (TEST-NET-1)", 0xC0000201, 10410, ListenFailure::AddressNotLocal},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int>(c.failure), static_cast<int>(OpenListener({c.address, c.port}).failure)) << c.what;
    }
}

}  // namespace
