// The floor the exporter's figures are read against (tools/bench.sh): the barest server
// over the exporter's own socket calls (its listening socket, non-blocking sockets in one
// select loop, accept, recv until a head's end, send) that answers every request head
// with one fixed response. It parses nothing beyond finding the head's end and reads no
// board:
//   floor_http PORT RESPONSE_BYTES
// serves 127.0.0.1:PORT until Ctrl+C; each response (head and page) is RESPONSE_BYTES long,
// as long as the exporter's /metrics response that the benchmark measured.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include "exporter/ExporterLimits.h"
#include "exporter/MetricsPage.h"
#include "server/Winsock.h"

namespace {

constexpr int kReceiveChunk = 16 * 1024;  // bytes per recv, as the exporter's
constexpr char kHeadEnd[] = "\r\n\r\n";   // the empty line that ends a request head

struct Client {
    Socket socket;
    std::string input;   // what came of the next request head
    std::string output;  // the responses still to send
};

// A 200 response of exactly `bytes` bytes (at least its head's): a page of comment lines.
std::string FixedResponse(std::size_t bytes)
{
    const std::string fields
        = std::string("HTTP/1.1 200 OK\r\nContent-Type: ") + exporter::kMetricsContentType + "\r\nContent-Length: ";
    std::size_t body = 0;
    while (fields.size() + std::to_string(body).size() + 4 + body < bytes)
        ++body;
    std::string page;
    while (page.size() < body)
        page += "# the floor's fixed page, as long as the exporter's\n";
    page.resize(body);
    if (body > 0)
        page.back() = '\n';
    return fields + std::to_string(body) + kHeadEnd + page;
}

void Receive(Client& client, const std::string& response)
{
    char bytes[kReceiveChunk];
    const int got = recv(client.socket.Get(), bytes, sizeof bytes, 0);
    if (got > 0) {
        client.input.append(bytes, static_cast<std::size_t>(got));
        for (std::size_t end; (end = client.input.find(kHeadEnd)) != std::string::npos;) {
            client.input.erase(0, end + 4);
            client.output += response;
        }
    } else if (got == 0 || WSAGetLastError() != WSAEWOULDBLOCK) {
        client.socket.Reset();
    }
}

void Send(Client& client)
{
    if (!client.socket.Valid() || client.output.empty())
        return;
    const int sent = send(client.socket.Get(), client.output.data(), static_cast<int>(client.output.size()), 0);
    if (sent > 0)
        client.output.erase(0, static_cast<std::size_t>(sent));
    else if (WSAGetLastError() != WSAEWOULDBLOCK)
        client.socket.Reset();
}

void Accept(const Socket& listener, std::vector<std::unique_ptr<Client>>& clients)
{
    for (;;) {
        Socket accepted(accept(listener.Get(), nullptr, nullptr));
        if (!accepted.Valid())
            return;
        if (clients.size() + 1 >= FD_SETSIZE)
            continue;  // closed: the set holds as many as one select takes
        SetNonBlocking(accepted.Get());
        const BOOL noDelay = TRUE;
        setsockopt(accepted.Get(), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
        clients.push_back(std::unique_ptr<Client>(new Client {std::move(accepted), {}, {}}));
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: floor_http PORT RESPONSE_BYTES\n");
        return 64;
    }
    const std::string response = FixedResponse(std::strtoul(argv[2], nullptr, 10));
    const WinsockSession winsock;
    ListenResult listening = OpenListener(
        {exporter::kDefaultListenAddress, static_cast<std::uint16_t>(std::strtoul(argv[1], nullptr, 10))});
    if (!winsock.Started() || listening.failure != ListenFailure::None) {
        std::fprintf(stderr, "floor_http: cannot listen (Winsock error %d)\n", listening.error);
        return 1;
    }
    const Socket listener = std::move(listening.socket);
    std::vector<std::unique_ptr<Client>> clients;
    for (;;) {
        fd_set readable, writable;
        FD_ZERO(&readable);
        FD_ZERO(&writable);
        FD_SET(listener.Get(), &readable);
        for (const auto& client : clients) {
            FD_SET(client->socket.Get(), &readable);
            if (!client->output.empty())
                FD_SET(client->socket.Get(), &writable);
        }
        if (select(0, &readable, &writable, nullptr, nullptr) == SOCKET_ERROR) {
            Sleep(10);
            continue;
        }
        for (const auto& client : clients) {
            if (FD_ISSET(client->socket.Get(), &readable))
                Receive(*client, response);
            Send(*client);  // what was answered just now goes out at once
        }
        clients.erase(
            std::remove_if(clients.begin(), clients.end(), [](const auto& client) { return !client->socket.Valid(); }),
            clients.end());
        if (FD_ISSET(listener.Get(), &readable))
            Accept(listener, clients);
    }
}
