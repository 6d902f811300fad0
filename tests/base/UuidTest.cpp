#include "base/Uuid.h"

#include "support/FixedClock.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

const std::regex kVersion7("[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

}  // namespace

TEST(UuidTest, RowIdsAreVersion7DistinctAndInTheOrderOfTheirMilliseconds) {
    qv::FixedClock clock(1'700'000'000'000);
    qv::Clock::install(&clock);
    std::set<std::string> seen;
    std::string previous;
    for (int i = 0; i < 200; ++i) {
        if (i % 50 == 0) clock.set(clock.nowMs() + 1);  // several ids share each millisecond
        const std::string id = qv::Uuid::newId();
        EXPECT_TRUE(std::regex_match(id, kVersion7)) << id;
        if (i % 50 == 0) EXPECT_LT(previous, id);
        previous = id;
        seen.insert(id);
    }
    qv::Clock::install(nullptr);
    EXPECT_EQ(seen.size(), 200u);
}

TEST(UuidTest, Version7CarriesItsMillisecondsAndRandomBitsExactly) {
    // 2023-11-14 22:13:20 UTC; every random bit set, so the version and variant must mask them.
    EXPECT_EQ(qv::Uuid::v7(1'700'000'000'000, ~0ull, ~0ull), "018bcfe5-6800-7fff-bfff-ffffffffffff");
    EXPECT_EQ(qv::Uuid::v7(0, 0, 0), "00000000-0000-7000-8000-000000000000");
}

TEST(UuidTest, RandomIdsAreVersion4AndDiffer) {
    const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = qv::Uuid::randomV4();
        EXPECT_TRUE(std::regex_match(id, shape)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(UuidTest, InstalledSourceIsUsedUntilRemoved) {
    qv::Uuid::install([] { return std::string("fixed"); });
    EXPECT_EQ(qv::Uuid::newId(), "fixed");
    qv::Uuid::install({});
    EXPECT_NE(qv::Uuid::newId(), "fixed");
}
