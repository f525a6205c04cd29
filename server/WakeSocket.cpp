/*
 * Builds a UDP socket that sends to itself, so that a one-byte datagram makes it readable to
 * select.
 */
#include "server/WakeSocket.h"

bool WakeSocket::Open()
{
    Socket s(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    sockaddr_in self {};
    self.sin_family = AF_INET;
    // The port stays 0, so bind picks a free one and getsockname reads it back for connect.
    self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof self;
    if (!s.Valid() || bind(s.Get(), reinterpret_cast<const sockaddr*>(&self), sizeof self) != 0
        || getsockname(s.Get(), reinterpret_cast<sockaddr*>(&self), &length) != 0
        || connect(s.Get(), reinterpret_cast<const sockaddr*>(&self), sizeof self) != 0 || !SetNonBlocking(s.Get())) {
        m_error = WSAGetLastError();
        return false;
    }
    m_socket = std::move(s);
    return true;
}

void WakeSocket::Wake()
{
    const char byte = 1;
    send(m_socket.Get(), &byte, 1, 0);  // a full queue already holds a wake-up
}

void WakeSocket::Drain()
{
    char bytes[64];
    // The socket is non-blocking, so recv fails once the queue is empty and ends the loop.
    while (recv(m_socket.Get(), bytes, sizeof bytes, 0) > 0) { }
}
