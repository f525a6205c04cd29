/*
 * Talks HTTP to a server on this machine over one blocking Winsock socket. The constructor
 * connects, Send pushes out raw request bytes, and Receive cuts one response at a time out of
 * m_buffer, calling Fill whenever it needs more. Bytes beyond a response stay in the buffer for
 * the next Receive, so several responses can follow on one connection.
 */
#include "tests/support/HttpTestClient.h"
#include <cstdlib>

std::string TestResponse::Field(const std::string& name) const
{
    // The leading line break makes the name match only at the start of a line; the match is
    // case-sensitive.
    const std::string key = "\r\n" + name + ": ";
    const std::string::size_type at = head.find(key);
    if (at == std::string::npos)
        return std::string();
    const std::string::size_type start = at + key.size();
    return head.substr(start, head.find("\r\n", start) - start);
}

TestClient::TestClient(std::uint16_t port, unsigned timeoutMs, std::uint32_t from) :
    m_socket(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP))
{
    // The local port stays 0, so the system picks one. If the bind fails, m_connected stays false.
    if (from != 0) {
        sockaddr_in local {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(from);
        if (bind(m_socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
            return;  // not connected
    }
    // Winsock takes these timeouts as a DWORD of milliseconds. They bound each single send or
    // recv, not a whole response.
    const DWORD timeout = timeoutMs;
    setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    sockaddr_in server {};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    server.sin_port = htons(port);
    m_connected = connect(m_socket, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0;
}

TestClient::~TestClient() { closesocket(m_socket); }

std::string TestClient::Get(const std::string& path, const char* method)
{
    return std::string(method) + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

bool TestClient::Send(const std::string& bytes)
{
    // send may accept only part of the bytes, so the loop goes on from where it stopped.
    size_t sent = 0;
    while (sent < bytes.size()) {
        const int n = send(m_socket, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool TestClient::Fill()
{
    char bytes[8192];
    const int n = recv(m_socket, bytes, sizeof bytes, 0);
    if (n <= 0)
        return false;
    m_buffer.append(bytes, static_cast<size_t>(n));
    return true;
}

TestResponse TestClient::Receive(bool headRequest)
{
    TestResponse response;
    std::string::size_type end;
    while ((end = m_buffer.find("\r\n\r\n")) == std::string::npos) {
        if (!Fill())
            return response;
    }
    // Keeps the line break after the last field, which Field needs to find that field's end.
    response.head = m_buffer.substr(0, end + 2);
    // A response to HEAD may announce a length but carries no body. A missing field reads as 0.
    const size_t length = headRequest ? 0 : std::strtoul(response.Field("Content-Length").c_str(), nullptr, 10);
    // With the blank line found at 40 and a length of 5, 49 bytes are needed: 40, the 4 of the
    // separator and the body.
    while (m_buffer.size() < end + 4 + length) {
        if (!Fill())
            return response;
    }
    response.body = m_buffer.substr(end + 4, length);
    m_buffer.erase(0, end + 4 + length);
    // The code starts after the 9 characters of "HTTP/1.1 ". It is set last, so a response cut
    // short keeps status 0 even if its head is filled.
    response.status = std::atoi(response.head.c_str() + 9);
    return response;
}

bool TestClient::ClosedByServer()
{
    char byte;
    // Reads the socket directly, not m_buffer. A byte that arrives is consumed and gives false, as
    // does a timeout; other errors count as closed.
    const int n = recv(m_socket, &byte, 1, 0);
    return n == 0 || (n < 0 && WSAGetLastError() != WSAETIMEDOUT);
}
