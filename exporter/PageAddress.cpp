/*
 * Works out the page's URL from the listen option, starting from the default address and port,
 * which an empty option leaves in place; url is written only on success.
 */
#include "exporter/PageAddress.h"
#include "exporter/ExporterLimits.h"

namespace exporter {

namespace {
constexpr std::uint32_t kEveryInterface = 0;        // 0.0.0.0
constexpr std::uint32_t kThisMachine = 0x7F000001;  // 127.0.0.1, host byte order
}  // namespace

bool PageAddress(std::string_view listen, std::string& url, std::string& problem)
{
    ListenAddress address {kDefaultListenAddress, kDefaultListenPort};
    if (!listen.empty() && !ParseListenAddress(listen, address, problem))
        return false;
    // Only the host is swapped; the port stays as given.
    const std::uint32_t host = address.address == kEveryInterface ? kThisMachine : address.address;
    url = "http://" + Ipv4Text(host) + ":" + std::to_string(address.port) + "/";
    return true;
}

}  // namespace exporter
