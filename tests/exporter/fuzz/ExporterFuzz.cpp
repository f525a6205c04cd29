// libFuzzer target over everything a network client or an option can feed the exporter:
// the bytes go to a connection in pieces the input chooses, as a socket would deliver
// them, with readings served, output taken in pieces and the clock moving; the same bytes
// go to the head parser whole and in pieces, to the address options and, read as a description of the
// connections open, to the choice of which one makes room. AddressSanitizer and UBSan
// report what the checks below do not; a broken promise aborts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>
#include "exporter/Admission.h"
#include "exporter/Connection.h"
#include "exporter/ExporterLimits.h"
#include "exporter/Ipv4.h"
#include "exporter/RequestHead.h"

namespace {

void Require(bool promise)
{
    if (!promise)
        std::abort();
}

// The input's first bytes steer the pieces; the rest is what the client sends.
class Steering {
public:
    Steering(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) { }
    std::uint8_t Next() { return m_size == 0 ? 0 : m_data[m_at++ % m_size]; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

exporter::ServedReading Reading(bool ok)
{
    exporter::ServedReading r;
    r.taken = ok;
    r.heldBus = ok ? HeldBus::None : HeldBus::SensorChip;
    r.readings.cpuTempC = 47;
    r.readings.cpuVolts = 1.296;
    r.readings.cpuFan = {hwm::FanSpeed::Turning, 3199};
    return r;
}

// The same head read as it arrives, in pieces the input chooses: the same result as whole.
void ReadHeadInPieces(std::string_view bytes, const exporter::HeadResult& whole, Steering& steer)
{
    exporter::RequestHeadReader reader;
    std::size_t have = 0;
    exporter::HeadResult read;
    do {
        have = std::min(bytes.size(), have + 1 + steer.Next() % 64);
        read = reader.Read(bytes.substr(0, have));
    } while (read.status == exporter::HeadStatus::Incomplete && have < bytes.size());
    Require(read.status == whole.status);
    if (read.status == exporter::HeadStatus::Complete) {
        Require(read.length == whole.length && read.head.method == whole.head.method);
        Require(read.head.target == whole.head.target && read.head.minorVersion == whole.head.minorVersion);
        Require(read.head.closeAfter == whole.head.closeAfter && read.head.hasBody == whole.head.hasBody);
    }
    Require(reader.BytesScanned() <= 3 * have);  // each byte looked at a few times, however cut
}

void DriveConnection(std::string_view bytes, Steering& steer)
{
    const exporter::ExporterIdentity identity {true, "1.0.0.1"};
    exporter::Moment now;
    exporter::Connection connection(identity, now);
    std::size_t at = 0;
    bool finished = false;
    for (int round = 0; round < 4096; ++round) {
        now.ms += steer.Next() * 40;  // up to about 10 s a step
        connection.Tick(now);
        const auto phase = connection.State();
        if (phase == exporter::Connection::Phase::Closed)
            return;
        const std::size_t room = connection.ReadRoom();
        Require(room <= exporter::kMaxRequestHeadBytes + 1 || phase == exporter::Connection::Phase::Lingering);
        if (room > 0 && at < bytes.size()) {
            std::size_t piece = 1 + steer.Next() % 64;
            if (steer.Next() % 8 == 0)
                piece = bytes.size();  // a large read
            piece = std::min({piece, room, bytes.size() - at});
            connection.Received(bytes.substr(at, piece), now);
            at += piece;
        } else if (at == bytes.size() && !finished && steer.Next() % 4 == 0) {
            connection.PeerFinished(now);
            finished = true;
        }
        if (connection.State() == exporter::Connection::Phase::AwaitingReading)
            connection.Serve(Reading(steer.Next() % 4 != 0), now);
        const std::string_view out = connection.Output();
        if (!out.empty()) {
            Require(connection.State() == exporter::Connection::Phase::Sending);
            connection.Sent(1 + steer.Next() % (out.size()), now);
        }
        (void)connection.TakeShutdownRequest();
        if (at == bytes.size() && finished && connection.Output().empty()
            && connection.State() != exporter::Connection::Phase::AwaitingReading)
            return;
    }
}

// Each three bytes a connection (its address among four, when it last moved, whether it
// is kept); the choice keeps its promises: never a kept place, a free place only under
// both limits.
void ChooseRoom(std::string_view bytes)
{
    constexpr std::size_t kMostPlaces = exporter::kMaxConnections + 8;  // a few past the limit
    std::vector<exporter::Place> places;
    for (std::size_t i = 0; i + 2 < bytes.size() && places.size() < kMostPlaces; i += 3) {
        const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[i + k]); };
        places.push_back({0x7F000000u + byte(0) % 4, byte(1), places.size(), byte(2) % 4 == 0});
    }
    const std::uint32_t newcomer = 0x7F000000u + (bytes.empty() ? 0 : static_cast<std::uint8_t>(bytes[0]) % 5);
    const exporter::Admission admission = exporter::Admit(places, newcomer);
    std::size_t fromNewcomer = 0;
    for (const auto& place : places)
        fromNewcomer += place.address == newcomer ? 1 : 0;
    if (!admission.admit) {
        Require(admission.evict == exporter::Admission::kNoEviction);
    } else if (admission.evict == exporter::Admission::kNoEviction) {
        Require(places.size() < exporter::kMaxConnections && fromNewcomer < exporter::kMaxConnectionsPerAddress);
    } else {
        Require(admission.evict < places.size() && !places[admission.evict].kept);
        if (fromNewcomer >= exporter::kMaxConnectionsPerAddress)
            Require(places[admission.evict].address == newcomer);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::size_t steering = size < 16 ? size : 16;
    Steering steer(data, steering);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + steering, size - steering);

    const exporter::HeadResult head = exporter::ParseRequestHead(bytes);
    if (head.status == exporter::HeadStatus::Complete) {
        Require(head.length <= bytes.size() && head.length <= exporter::kMaxRequestHeadBytes);
        Require(!head.head.method.empty() && !head.head.target.empty());
        Require(!head.head.Path().empty() || head.head.target[0] == '?');
    }
    ReadHeadInPieces(bytes, head, steer);
    DriveConnection(bytes, steer);
    ChooseRoom(bytes);

    exporter::ListenAddress listen;
    std::vector<exporter::Ipv4Network> networks;
    std::string problem;
    if (exporter::ParseListenAddress(bytes, listen, problem))
        Require(listen.port != 0);
    if (exporter::ParseAllowList(bytes, networks, problem)) {
        for (const auto& network : networks)
            Require((network.address & ~network.mask) == 0);
    }
    return 0;
}
