// Which connection makes room for a new one: the share of one address, the longest
// stalled giving way when every place is taken, and those that never give theirs.
#include <gtest/gtest.h>
#include <vector>
#include "exporter/Admission.h"
#include "exporter/ExporterLimits.h"

namespace {

using namespace exporter;

constexpr std::uint32_t kScraper = 0x7F000001;   // 127.0.0.1
constexpr std::uint32_t kAttacker = 0x7F000002;  // 127.0.0.2
constexpr std::uint32_t kStranger = 0x7F000003;  // 127.0.0.3

// count places from the address, stalled since 1000, 1001, ... in accept order.
void AddPlaces(std::vector<Place>& places, std::uint32_t address, std::size_t count, bool kept = false)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t order = places.size();
        places.push_back(Place {address, 1000 + order, order, kept});
    }
}

TEST(Admission, AFreePlaceIsTakenWithoutClosingAny)
{
    std::vector<Place> places;
    AddPlaces(places, kAttacker, kMaxConnectionsPerAddress - 1);
    const Admission a = Admit(places, kAttacker);
    EXPECT_TRUE(a.admit);
    EXPECT_EQ(Admission::kNoEviction, a.evict);
}

TEST(Admission, AnAddressAtItsShareGivesUpItsOwnLongestStalledPlace)
{
    std::vector<Place> places;
    AddPlaces(places, kScraper, 1);
    AddPlaces(places, kAttacker, kMaxConnectionsPerAddress);
    places[3].stalledSince = 10;  // stalled longest of the attacker's, though not the oldest
    const Admission a = Admit(places, kAttacker);
    ASSERT_TRUE(a.admit);
    EXPECT_EQ(3u, a.evict) << "never the scraper's, stalled longer still";
    places[0].stalledSince = 0;
    EXPECT_EQ(3u, Admit(places, kAttacker).evict);
}

TEST(Admission, AnAddressAtItsShareWithNothingToGiveUpIsClosed)
{
    std::vector<Place> places;
    AddPlaces(places, kAttacker, kMaxConnectionsPerAddress, true);
    AddPlaces(places, kStranger, 1);
    const Admission a = Admit(places, kAttacker);
    EXPECT_FALSE(a.admit) << "the stranger's place is not the attacker's to take";
}

TEST(Admission, WhenEveryPlaceIsTakenTheLongestStalledGivesWay)
{
    const struct {
        const char* what;
        std::size_t longest;   // the place stalled longest
        bool keptLongest;      // it waits for a reading or was accepted this round
        std::size_t expected;  // the place that makes room; kNoEviction: the newcomer is closed
        bool allKept;
    } cases[] = {
        {"the longest stalled", 17, false, 17, false},
        {"a tie goes to the older", 0, false, 0, false},
        {"one kept is passed over", 17, true, 0, false},
        {"none may give way", 5, true, Admission::kNoEviction, true},
    };
    for (const auto& c : cases) {
        std::vector<Place> places;
        for (std::uint32_t address = 10; places.size() < kMaxConnections; ++address)
            AddPlaces(
                places, address, std::min(kMaxConnectionsPerAddress - 1, kMaxConnections - places.size()), c.allKept);
        for (Place& p : places)
            p.stalledSince = 1000;
        places[c.longest].stalledSince = 10;
        places[c.longest].kept = c.keptLongest;
        const Admission a = Admit(places, kScraper);
        EXPECT_EQ(c.expected != Admission::kNoEviction, a.admit) << c.what;
        EXPECT_EQ(c.expected, a.evict) << c.what;
    }
}

}  // namespace
