/*
 * Wraps Winsock's start and cleanup, socket ownership and the opening of the listening socket. A
 * WinsockSession has to exist before any socket is made and until the last is closed.
 */
#include "server/Winsock.h"

namespace {
constexpr WORD kWinsockVersion = MAKEWORD(2, 2);
constexpr int kListenBacklog = SOMAXCONN;
}  // namespace

WinsockSession::WinsockSession()
{
    WSADATA data;
    // WSAStartup returns its error directly; WSAGetLastError cannot be relied on before it has
    // succeeded.
    m_error = WSAStartup(kWinsockVersion, &data);
}

WinsockSession::~WinsockSession()
{
    // Only a successful start is paired with a cleanup.
    if (m_error == 0)
        WSACleanup();
}

// Closes the socket held so far before taking ownership of the new one; INVALID_SOCKET just
// empties the holder.
void Socket::Reset(SOCKET s)
{
    if (m_socket != INVALID_SOCKET)
        closesocket(m_socket);
    m_socket = s;
}

bool SetNonBlocking(SOCKET s)
{
    u_long nonBlocking = 1;
    return ioctlsocket(s, FIONBIO, &nonBlocking) == 0;
}

std::uint32_t HostAddress(const sockaddr_in& address) { return ntohl(address.sin_addr.s_addr); }

ListenResult OpenListener(const exporter::ListenAddress& address)
{
    ListenResult result;
    Socket s(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (!s.Valid()) {
        result.failure = ListenFailure::Other;
        result.error = WSAGetLastError();
        return result;
    }
    // No other socket may bind the port over this one, even with SO_REUSEADDR (Windows NT
    // 4.0 SP4 and later). Where the option is not known the bind goes on without it.
    const BOOL exclusive = TRUE;
    setsockopt(s.Get(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);

    sockaddr_in local {};
    local.sin_family = AF_INET;
    // The listen address is kept in host byte order, so address and port are both converted here.
    local.sin_addr.s_addr = htonl(address.address);
    local.sin_port = htons(address.port);
    if (bind(s.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0
        || listen(s.Get(), kListenBacklog) != 0 || !SetNonBlocking(s.Get())) {
        // Read before the return, where closing s could replace the error.
        result.error = WSAGetLastError();
        switch (result.error) {
        case WSAEADDRINUSE:
            result.failure = ListenFailure::PortTaken;
            break;
        case WSAEADDRNOTAVAIL:
            result.failure = ListenFailure::AddressNotLocal;
            break;
        case WSAEACCES:
            result.failure = ListenFailure::AccessDenied;
            break;
        default:
            result.failure = ListenFailure::Other;
            break;
        }
        return result;
    }
    // Ownership moves into the result, so the listener stays open when s is destroyed.
    result.socket = std::move(s);
    return result;
}
