// The pause in accepting after failed accepts: first kAcceptPauseFirstMs, doubling to
// kAcceptPauseMaxMs, ended by a success.
#include <gtest/gtest.h>
#include "exporter/AcceptPause.h"
#include "exporter/ExporterLimits.h"

namespace {

using exporter::AcceptPause;

TEST(AcceptPause, DoublesWithEachFailureUpToItsMostAndASuccessEndsIt)
{
    AcceptPause pause;
    EXPECT_FALSE(pause.Paused(0));
    // Each failure comes just as the previous pause ends. With a first pause of F, the resume
    // times are 1000 + F, then 1000 + 3F, until the cap holds.
    std::uint64_t now = 1000, expected = exporter::kAcceptPauseFirstMs;
    for (int failures = 1; failures <= 12; ++failures) {
        pause.Failed(now);
        EXPECT_EQ(now + expected, pause.ResumeMs()) << "after " << failures << " failures in a row";
        EXPECT_TRUE(pause.Paused(now + expected - 1));
        EXPECT_FALSE(pause.Paused(now + expected));
        now = pause.ResumeMs();
        expected = std::min(expected * 2, exporter::kAcceptPauseMaxMs);
    }
    // Guards the test itself: twelve rounds must be enough to reach the cap.
    EXPECT_EQ(exporter::kAcceptPauseMaxMs, expected) << "the pause reached its most";

    pause.Succeeded();
    EXPECT_FALSE(pause.Paused(now));
    // The pause had already run out, so only this failure shows that the length was reset.
    pause.Failed(now);
    EXPECT_EQ(now + exporter::kAcceptPauseFirstMs, pause.ResumeMs()) << "a success starts it over";
}

}  // namespace
