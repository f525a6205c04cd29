/*
 * Turns the exporter's address options into numbers and tests clients against them. Every parser
 * builds its result in a local and hands it over only at the end, so on failure the caller's
 * address, listen value or network list is unchanged. ParseDecimal is the base for address parts,
 * port and prefix length; ParseAllowList stores each network as address and mask, which Allowed
 * compares with a client's address.
 */
#include "exporter/Ipv4.h"
#include "exporter/ExporterLimits.h"

namespace exporter {

namespace {

// A whole decimal number of at most maxDigits digits, without a leading zero unless it
// is 0 itself, up to high.
bool ParseDecimal(std::string_view text, std::size_t maxDigits, std::uint32_t high, std::uint32_t& value)
{
    // The digit limit also keeps the sum below from overflowing: callers allow at most 5 digits,
    // so number stays at or below 99999 before it is compared with high.
    if (text.empty() || text.size() > maxDigits || (text.size() > 1 && text[0] == '0'))
        return false;
    std::uint32_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (number > high)
        return false;
    value = number;
    return true;
}

}  // namespace

bool ParseIpv4(std::string_view text, std::uint32_t& address)
{
    std::uint32_t result = 0;
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = text.find('.');
        const bool last = part == 3;
        // The first three parts must end at a dot and the fourth must not: "1.2.3" fails at its
        // third part, "1.2.3.4.5" at its fourth.
        if (last != (dot == std::string_view::npos))
            return false;
        std::uint32_t byte = 0;
        if (!ParseDecimal(text.substr(0, dot), 3, 255, byte))
            return false;
        result = (result << 8) | byte;
        if (!last)
            text.remove_prefix(dot + 1);
    }
    address = result;
    return true;
}

std::string Ipv4Text(std::uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "."
        + std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

bool ParseListenAddress(std::string_view text, ListenAddress& listen, std::string& problem)
{
    ListenAddress result;
    result.address = kDefaultListenAddress;
    std::string_view portText = text;
    const std::size_t colon = text.rfind(':');
    if (colon != std::string_view::npos) {
        if (!ParseIpv4(text.substr(0, colon), result.address)) {
            problem = "not an IPv4 address (four decimal parts, e.g. 0.0.0.0 or 192.168.1.10): "
                + std::string(text.substr(0, colon));
            return false;
        }
        portText = text.substr(colon + 1);
    }
    std::uint32_t port = 0;
    // ParseDecimal accepts "0", so port 0 is refused separately.
    if (!ParseDecimal(portText, 5, 65535, port) || port == 0) {
        problem = "not a port from 1 to 65535: " + std::string(portText);
        return false;
    }
    result.port = static_cast<std::uint16_t>(port);
    listen = result;
    return true;
}

bool ParseAllowList(std::string_view text, std::vector<Ipv4Network>& networks, std::string& problem)
{
    std::vector<Ipv4Network> parsed;
    for (;;) {
        const std::size_t comma = text.find(',');
        // An empty item, from empty text or a trailing comma, fails in ParseIpv4 and refuses the
        // whole list.
        const std::string_view item = text.substr(0, comma);
        const std::size_t slash = item.find('/');
        std::uint32_t address = 0, bits = 32;
        if (!ParseIpv4(item.substr(0, slash), address)
            || (slash != std::string_view::npos && !ParseDecimal(item.substr(slash + 1), 2, 32, bits))) {
            problem = "not an IPv4 network (a.b.c.d/n, n from 0 to 32, or one address a.b.c.d): " + std::string(item);
            return false;
        }
        const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t(0) << (32 - bits);
        if ((address & ~mask) != 0) {
            // "10.0.0.5/8" is most likely a typing slip: say which network it would be.
            problem = std::string(item) + " has host bits set: the network is " + Ipv4Text(address & mask) + "/"
                + std::to_string(bits);
            return false;
        }
        parsed.push_back({address, mask});
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    networks.insert(networks.end(), parsed.begin(), parsed.end());
    return true;
}

bool Allowed(const std::vector<Ipv4Network>& networks, std::uint32_t client)
{
    if (networks.empty())
        return true;
    for (const Ipv4Network& network : networks) {
        if (network.Contains(client))
            return true;
    }
    return false;
}

}  // namespace exporter
