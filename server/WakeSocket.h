// Wakes the server's select from another thread (a reading done, a stop asked for): a UDP
// socket on loopback connected to itself, so that it takes datagrams from itself alone.
#pragma once
#include "server/Winsock.h"

class WakeSocket {
public:
    // False when loopback UDP cannot be had; the Winsock error is kept.
    bool Open();
    SOCKET Get() const { return m_socket.Get(); }
    int Error() const { return m_error; }
    // Any thread: makes the socket readable.
    void Wake();
    // The server's thread: reads the wake-ups that came.
    void Drain();

private:
    Socket m_socket;
    int m_error = 0;
};
