// The exporter's Winsock server in-process, on loopback, with readings from a stand-in
// that the test holds and lets go and a clock the test moves: one reading serves every
// request within 500 ms; requests that came during a reading all get it; a bus held by
// another program holds up no other connection; the oldest connection without a whole
// request gives its place; clients outside the allowed networks are closed unread; a stop
// closes everything after the reading under way; and why it cannot listen.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <atomic>
#include <memory>
#include <process.h>
#include <string>
#include <vector>
#include "exporter/ExporterLimits.h"
#include "server/ExporterServer.h"
#include "tests/support/HttpTestClient.h"

namespace {

// A steady clock that moves only when the test moves it; read from the server's thread.
class ManualClock : public MillisecondClock {
public:
    std::uint64_t NowMs() override { return m_now.load(); }
    void Sleep(unsigned milliseconds) override { m_now += milliseconds; }
    void Advance(std::uint64_t milliseconds) { m_now += milliseconds; }

private:
    std::atomic<std::uint64_t> m_now {1000};
};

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

// A server on 127.0.0.1 at a port the system chooses, running on a thread of its own.
// Its readings come from a stand-in: each one has the next CPU temperature (1, 2, ...)
// and returns once the gate is open (it is unless the test closes it) or the run stops.
class RunningServer {
public:
    explicit RunningServer(std::vector<exporter::Ipv4Network> allow = {}) :
        m_gate(CreateEventA(nullptr, TRUE, TRUE, nullptr)),
        m_server(
            Settings(std::move(allow)), [this](HANDLE cancel) { return Read(cancel); }, clock)
    {
        const ListenResult listening = m_server.Listen();
        EXPECT_EQ(ListenFailure::None, listening.failure) << "Winsock error " << listening.error;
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
    const ExporterServer::Counts& Counts() const { return m_server.GetCounts(); }
    void HoldReadings() { ResetEvent(m_gate); }
    void LetReadingsGo() { SetEvent(m_gate); }
    void Nudge() { m_server.Nudge(); }
    int ReadingsTaken() const { return m_taken.load(); }
    bool CancelSeen() const { return m_cancelSeen.load(); }

    ManualClock clock;

private:
    static ServerSettings Settings(std::vector<exporter::Ipv4Network> allow)
    {
        ServerSettings settings;
        settings.listen = {0x7F000001, 0};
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

TEST_F(ServerTest, TheOldestConnectionWithoutAWholeRequestGivesItsPlace)
{
    RunningServer server;
    std::vector<std::unique_ptr<TestClient>> idle;
    for (size_t i = 0; i < exporter::kMaxConnections; ++i)
        idle.push_back(std::make_unique<TestClient>(server.Port()));
    ASSERT_TRUE(WaitFor([&] { return server.Counts().connections == exporter::kMaxConnections; }))
        << "connections open: " << server.Counts().connections;

    TestClient newcomer(server.Port());
    ASSERT_TRUE(newcomer.Send(TestClient::Get("/")));
    EXPECT_EQ(200, newcomer.Receive().status);
    EXPECT_TRUE(idle.front()->ClosedByServer()) << "the oldest idle connection was closed";
    EXPECT_EQ(1u, server.Counts().evicted.load());
    ASSERT_TRUE(idle[1]->Send(TestClient::Get("/")));
    EXPECT_EQ(200, idle[1]->Receive().status) << "the second oldest keeps its place";
}

TEST_F(ServerTest, ANewConnectionIsClosedWhenEveryPlaceHoldsAWholeRequest)
{
    RunningServer server;
    server.HoldReadings();
    std::vector<std::unique_ptr<TestClient>> waiting;
    for (size_t i = 0; i < exporter::kMaxConnections; ++i) {
        waiting.push_back(std::make_unique<TestClient>(server.Port()));
        ASSERT_TRUE(waiting.back()->Send(TestClient::Get("/metrics")));
    }
    ASSERT_TRUE(WaitFor([&] { return server.Counts().waiting == exporter::kMaxConnections; }))
        << "requests waiting: " << server.Counts().waiting;

    TestClient newcomer(server.Port());
    EXPECT_TRUE(newcomer.ClosedByServer());
    EXPECT_EQ(1u, server.Counts().turnedAway.load());
    EXPECT_EQ(0u, server.Counts().evicted.load());
    server.LetReadingsGo();
    for (auto& client : waiting)
        EXPECT_EQ(200, client->Receive().status);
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
