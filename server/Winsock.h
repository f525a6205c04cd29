// Winsock as the exporter uses it, within what Windows XP's ws2_32 exports: the library's
// start and end, a socket that closes itself, and the listening socket with the reasons
// it can fail named.
#pragma once
#include <winsock2.h>
#include <cstdint>
#include <utility>
#include "exporter/Ipv4.h"

// WSAStartup for the object's life (version 2.2, which every Windows since 98 has).
class WinsockSession {
public:
    WinsockSession();
    ~WinsockSession();
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;
    bool Started() const { return m_error == 0; }
    int Error() const { return m_error; }

private:
    int m_error;
};

// One socket, closed with the object.
class Socket {
public:
    Socket() = default;
    explicit Socket(SOCKET s) : m_socket(s) { }
    Socket(Socket&& other) noexcept : m_socket(other.Release()) { }
    Socket& operator=(Socket&& other) noexcept
    {
        Reset(other.Release());
        return *this;
    }
    ~Socket() { Reset(); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    SOCKET Get() const { return m_socket; }
    bool Valid() const { return m_socket != INVALID_SOCKET; }
    SOCKET Release() { return std::exchange(m_socket, INVALID_SOCKET); }
    void Reset(SOCKET s = INVALID_SOCKET);

private:
    SOCKET m_socket = INVALID_SOCKET;
};

// Sends and receives return at once instead of waiting.
bool SetNonBlocking(SOCKET s);

// Why a listening socket could not be had.
enum class ListenFailure {
    None,
    PortTaken,        // another program listens on the port (WSAEADDRINUSE)
    AddressNotLocal,  // the address is not one of this machine's (WSAEADDRNOTAVAIL)
    AccessDenied,     // the system keeps the port from us (WSAEACCES)
    Other,            // anything else; the Winsock error says what
    NoReadingThread,  // the thread that takes the readings could not start (a Windows error)
};

struct ListenResult {
    Socket socket;
    ListenFailure failure = ListenFailure::None;
    int error = 0;  // the Winsock error, when it failed
};

// A non-blocking TCP socket listening on the address. It is bound exclusively, so that no
// other program can bind the same port over it.
ListenResult OpenListener(const exporter::ListenAddress& address);

// The IPv4 address in a socket address, in host byte order.
std::uint32_t HostAddress(const sockaddr_in& address);
