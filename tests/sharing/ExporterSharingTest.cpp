// The exporter on the shared board beside the dialog taking voltage commands: scraped
// again and again, it never writes the voltage-control device, it writes the sensor
// chip's bank select back after every reading, and neither program cuts into a group of
// the other's accesses on the same bus.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <string>
#include <vector>
#include "res/resource.h"
#include "tests/support/AccessAnalysis.h"
#include "tests/support/HttpTestClient.h"
#include "tests/support/SharedBoardFixture.h"

namespace {

// A port nothing listens on now, chosen by the system.
std::uint16_t FreePort()
{
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof local;
    bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local);
    getsockname(s, reinterpret_cast<sockaddr*>(&local), &length);
    closesocket(s);
    return ntohs(local.sin_port);
}

// One scrape on a connection of its own: the response, status 0 when none came.
TestResponse Scrape(std::uint16_t port)
{
    TestClient client(port);
    if (!client.Connected() || !client.Send(TestClient::Get("/metrics")))
        return TestResponse();
    return client.Receive();
}

class ExporterSharing : public SharedBoardFixture {
protected:
    void SetUp() override
    {
        SharedBoardFixture::SetUp();
        WSADATA data;
        ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
    }
    void TearDown() override
    {
        WSACleanup();
        SharedBoardFixture::TearDown();
    }
};

TEST_F(ExporterSharing, ScrapedBesideTheDialogsVoltageCommandsItOnlyReads)
{
    Program dialog(Exe(L"Vantoro.exe"), L"");
    const HWND window = StartDialog(dialog);
    ASSERT_NE(nullptr, window);

    const std::uint16_t port = FreePort();
    Program exporter(Exe(L"VantoroSensors.exe"), L"--serve 127.0.0.1:" + std::to_wstring(port), Output(L"exporter"));
    ASSERT_TRUE(exporter.Started()) << "error " << exporter.Error();
    TestResponse first;
    ASSERT_TRUE(WaitUntil(
        [&] {
            first = Scrape(port);
            return first.status == 200 || !exporter.Running();
        },
        60000))
        << "no scrape answered within 60 s; the exporter's output: " << exporter.Out() << exporter.Err();
    ASSERT_EQ(200, first.status) << exporter.Out() << exporter.Err();
    EXPECT_NE(std::string::npos, first.body.find("\nvantoro_reading_ok 1\n")) << first.body;
    EXPECT_NE(std::string::npos, first.body.find("\nvantoro_simulated 0\n")) << "the driver's board, not a simulation";

    const UINT commands[] = {ID_MEM_PLUS_006, ID_CPU_1465, ID_CHIPSET_PLUS_003, ID_CPU_DEFAULT, ID_MEM_PLUS_009};
    size_t expected = ProtocolWritesOf(dialog.Id());
    for (UINT command : commands) {
        ASSERT_TRUE(PostMessageW(window, WM_COMMAND, MAKEWPARAM(command, 0), 0));
        expected += TransactionsOf(command);
    }
    // Scrapes all through the commands and past them, six readings at least, each scrape
    // waiting for the reading it asked for.
    size_t scrapes = 0, failed = 0;
    const bool done = WaitUntil(
        [&] {
            const TestResponse response = Scrape(port);
            ++scrapes;
            failed += response.status == 200 && response.body.find("\nvantoro_reading_ok 1\n") != std::string::npos ? 0
                                                                                                                    : 1;
            return ProtocolWritesOf(dialog.Id()) >= expected && sharedboard::Audit(Log(), exporter.Id()).cycles >= 6;
        },
        60000);
    EXPECT_TRUE(done) << "SMBus transactions of the dialog: " << ProtocolWritesOf(dialog.Id()) << " of " << expected
                      << "; readings of the exporter: " << sharedboard::Audit(Log(), exporter.Id()).cycles << " of 6";
    EXPECT_EQ(0u, failed) << "of " << scrapes << " scrapes during the commands";
    // Readings begin only for a request: with the last one answered none is under way,
    // and ending the exporter now cuts into nothing.
    PostMessageW(window, WM_CLOSE, 0, 0);
    dialog.Wait(10000);

    const std::vector<sharedboard::Access> log = Log();
    ASSERT_LT(log.size(), size_t(sharedboard::kLogCapacity)) << "the log is full";
    sharedboard::Analysis analysis = sharedboard::Analyse(log);
    std::printf("the exporter and the dialog on one board, %zu scrapes: %s\n", scrapes, analysis.Summary().c_str());
    EXPECT_EQ(0u, analysis.Split()) << analysis.Summary();

    const sharedboard::ReadOnlyAudit audit = sharedboard::Audit(log, exporter.Id());
    std::printf("the exporter: %zu readings, %zu SMBus Read Byte, %zu Write Byte\n", audit.cycles,
        audit.readByteTransactions, audit.writeByteTransactions);
    EXPECT_GT(audit.cycles, 1u) << "the exporter's readings";
    EXPECT_EQ(audit.cycles, audit.readByteTransactions) << "one chipset read per reading";
    EXPECT_EQ(0u, audit.writeByteTransactions) << "the exporter wrote the voltage-control device";
    EXPECT_EQ(0u, audit.cyclesNotRestored) << "readings that left the bank select changed";
}

}  // namespace
