// IPv4 addresses as the exporter's options give them: where it listens
// ([ADDRESS:]PORT) and which clients it serves (CIDR networks). Only dotted quads of four
// decimal parts are taken: "127.1" or "0x7f.0.0.1", which some parsers read as
// addresses, are refused here, so what is listened on is what was written. Addresses are
// in host byte order. No Windows header.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace exporter {

struct ListenAddress {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

struct Ipv4Network {
    std::uint32_t address = 0;  // with its host bits cleared
    std::uint32_t mask = 0;
    bool Contains(std::uint32_t host) const { return (host & mask) == address; }
};

// "a.b.c.d": each part 0 to 255 without leading zeros.
bool ParseIpv4(std::string_view text, std::uint32_t& address);
std::string Ipv4Text(std::uint32_t address);

// "PORT" (on 127.0.0.1) or "ADDRESS:PORT"; the port 1 to 65535. On a bad one: false and
// what was wrong in problem.
bool ParseListenAddress(std::string_view text, ListenAddress& listen, std::string& problem);

// "CIDR[,CIDR...]", each "a.b.c.d/n" (n 0 to 32) or "a.b.c.d" (that address alone).
// Appends to networks. A network with host bits set ("10.0.0.5/8") is refused, and the
// problem names the network it would be ("10.0.0.0/8").
bool ParseAllowList(std::string_view text, std::vector<Ipv4Network>& networks, std::string& problem);

// Whether a client at this address is served: any, when no network was given.
bool Allowed(const std::vector<Ipv4Network>& networks, std::uint32_t client);

}  // namespace exporter
