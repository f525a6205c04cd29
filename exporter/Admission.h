// Which connection makes room for a new one: decided over a plain description of the
// connections open, so that it is tested without sockets. A client address holds at most
// kMaxConnectionsPerAddress places and the server at most kMaxConnections; a newcomer
// beyond either takes the place of the connection stalled longest among those that may
// give theirs (its own address's, when the address is at its share), or is closed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace exporter {

// One open connection as the choice sees it.
struct Place {
    std::uint32_t address = 0;       // the client's IPv4 address, host byte order
    std::uint64_t stalledSince = 0;  // its last progress (a byte of its head, of its response)
    std::uint64_t order = 0;         // accept order: lower is older, and gives way first on a tie
    // It may not give its place: it waits for a board reading (its client is not what
    // holds it up), or it was accepted in this accept round and not read yet.
    bool kept = false;
};

struct Admission {
    bool admit = false;  // false: the newcomer is closed at once
    // The index of the place the newcomer takes over, or kNoEviction when a place is free.
    std::size_t evict = kNoEviction;
    static constexpr std::size_t kNoEviction = static_cast<std::size_t>(-1);
};

// What becomes of a new connection from this address.
Admission Admit(const std::vector<Place>& places, std::uint32_t newcomer);

}  // namespace exporter
