// The address options: where the exporter listens and which clients it serves. Only
// plain dotted quads are addresses here.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "exporter/Ipv4.h"

namespace {

using namespace exporter;

// Checks the parsing of the listen address and the allow list, and the match of a client against
// that list. Texts go through ParseListenAddress, ParseAllowList or ParseIpv4, and the results are
// compared as text, as numbers or through Allowed. A refused text must give a problem message or
// leave no networks behind, so a caller cannot act on half of an option.
TEST(Ipv4, ReadsListenAddresses)
{
    // A port alone listens on 127.0.0.1. Ports run from 1 to 65535, and a leading zero is refused
    // in a port and in an address part alike. The 11-digit port does not fit 32 bits and must be
    // refused, not wrapped into range.
    const struct {
        const char* text;
        bool ok;
        const char* address;
        unsigned port;
    } cases[] = {
        {"10410", true, "127.0.0.1", 10410},
        {"0.0.0.0:10410", true, "0.0.0.0", 10410},
        {"192.168.1.10:80", true, "192.168.1.10", 80},
        {"127.0.0.1:65535", true, "127.0.0.1", 65535},
        {"1", true, "127.0.0.1", 1},
        {"0", false, "", 0},
        {"65536", false, "", 0},
        {"010410", false, "", 0},
        {"", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {":10410", false, "", 0},
        {"localhost:10410", false, "", 0},
        {"127.1:10410", false, "", 0},
        {"0x7f.0.0.1:10410", false, "", 0},
        {"127.000.0.1:10410", false, "", 0},
        {"256.0.0.1:10410", false, "", 0},
        {"1.2.3.4.5:10410", false, "", 0},
        {"[::1]:10410", false, "", 0},
        {"127.0.0.1:10410x", false, "", 0},
        {"127.0.0.1:+1", false, "", 0},
        {"127.0.0.1:99999999999", false, "", 0},
    };
    for (const auto& c : cases) {
        ListenAddress listen;
        std::string problem;
        ASSERT_EQ(c.ok, ParseListenAddress(c.text, listen, problem)) << c.text << ": " << problem;
        if (c.ok) {
            // Turned back into text, which checks the order of the four parts as well as their
            // values.
            EXPECT_EQ(c.address, Ipv4Text(listen.address)) << c.text;
            EXPECT_EQ(c.port, listen.port) << c.text;
        } else {
            EXPECT_FALSE(problem.empty()) << c.text;
        }
    }
}

TEST(Ipv4, ServesOnlyTheNetworksAllowed)
{
    std::vector<Ipv4Network> networks;
    std::string problem;
    ASSERT_TRUE(ParseAllowList("192.168.1.0/24,10.0.0.7,172.16.0.0/12", networks, problem)) << problem;
    const struct {
        const char* client;
        bool allowed;
    } cases[] = {
        {"192.168.1.1", true},
        {"192.168.1.255", true},
        {"192.168.2.1", false},
        {"10.0.0.7", true},
        {"10.0.0.8", false},
        {"172.16.0.1", true},
        {"172.31.255.255", true},
        {"172.32.0.1", false},
        {"127.0.0.1", false},
    };
    for (const auto& c : cases) {
        std::uint32_t client = 0;
        ASSERT_TRUE(ParseIpv4(c.client, client));
        EXPECT_EQ(c.allowed, Allowed(networks, client)) << c.client;
    }
    std::uint32_t any = 0;
    ASSERT_TRUE(ParseIpv4("8.8.8.8", any));
    EXPECT_TRUE(Allowed({}, any)) << "no list: everyone that can reach the address";
    std::vector<Ipv4Network> everyone;
    // A prefix of 0 fixes no bits, so this one network admits the same clients as an empty list.
    ASSERT_TRUE(ParseAllowList("0.0.0.0/0", everyone, problem));
    EXPECT_TRUE(Allowed(everyone, any));
}

TEST(Ipv4, RefusesNetworksItCannotRead)
{
    for (const char* text : {"", ",", "10.0.0.0/33", "10.0.0.0/", "10.0.0.0/-1", "10.0.0.0/08", "10.0.0/8",
             "10.0.0.0/8,", "10.0.0.0/8,,10.0.0.1", "any", "10.0.0.0/8 "}) {
        std::vector<Ipv4Network> networks;
        std::string problem;
        EXPECT_FALSE(ParseAllowList(text, networks, problem)) << text;
        EXPECT_TRUE(networks.empty()) << "nothing kept of a list with a bad item: " << text;
    }
}

TEST(Ipv4, RefusesANetworkWithHostBitsSetNamingTheNetworkMeant)
{
    const struct {
        const char* text;
        const char* problem;  // empty: taken
    } cases[] = {
        {"10.0.0.5/8", "10.0.0.5/8 has host bits set: the network is 10.0.0.0/8"},
        {"192.168.1.1/24", "192.168.1.1/24 has host bits set: the network is 192.168.1.0/24"},
        {"10.0.0.0/8,172.16.0.1/12", "172.16.0.1/12 has host bits set: the network is 172.16.0.0/12"},
        {"1.2.3.4/0", "1.2.3.4/0 has host bits set: the network is 0.0.0.0/0"},
        {"10.0.0.0/8", ""},
        {"10.0.0.5/32", ""},
        {"10.0.0.5", ""},
        {"0.0.0.0/0", ""},
    };
    for (const auto& c : cases) {
        std::vector<Ipv4Network> networks;
        std::string problem;
        // An empty expected message stands for success, so one field gives both the result and the
        // text.
        EXPECT_EQ(*c.problem == '\0', ParseAllowList(c.text, networks, problem)) << c.text;
        // Also checks that a list that is taken leaves the message empty.
        EXPECT_EQ(c.problem, problem) << c.text;
        if (*c.problem != '\0') {
            EXPECT_TRUE(networks.empty()) << c.text;
        }
    }
}

}  // namespace
