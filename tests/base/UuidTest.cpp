#include "base/Uuid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

TEST(UuidTest, RandomIdsAreVersion4AndDistinct) {
    const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string id = qv::Uuid::v4();
        EXPECT_TRUE(std::regex_match(id, shape)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(UuidTest, InstalledSourceIsUsedUntilRemoved) {
    qv::Uuid::install([] { return std::string("fixed"); });
    EXPECT_EQ(qv::Uuid::v4(), "fixed");
    qv::Uuid::install({});
    EXPECT_NE(qv::Uuid::v4(), "fixed");
}

// Two machines writing one row by name must reach one id, and it must pass where any row id is
// checked for version 4.
TEST(UuidTest, NamedIdsAreVersion4TheSameForOneNameAndKnownByTheirMarker) {
    const std::regex shape("[0-9a-f]{8}-0000-4000-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    const std::string id = qv::Uuid::named("delete\nchallan-1");
    EXPECT_TRUE(std::regex_match(id, shape)) << id;
    EXPECT_EQ(qv::Uuid::named("delete\nchallan-1"), id);
    EXPECT_NE(qv::Uuid::named("delete\nchallan-2"), id);
}

// A drawn id that happens to read as a named one would pass for a row the settling wrote: it is
// never handed out so, and stays a version-4 id.
TEST(UuidTest, NoDrawnIdReadsAsANamedOne) {
    const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    qv::Uuid::install([] { return qv::Uuid::randomV4().replace(8, 11, "-0000-4000-"); });
    for (int i = 0; i < 20; ++i) {
        const std::string id = qv::Uuid::v4();
        EXPECT_FALSE(qv::Uuid::isNamed(id)) << id;
        EXPECT_TRUE(std::regex_match(id, shape)) << id;
    }
    qv::Uuid::install({});
}
