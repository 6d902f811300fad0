#include "base/Uuid.h"

#include <gtest/gtest.h>

#include <array>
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

// The drawing path itself: bytes whose middle groups come out as a named id's are drawn once in
// 2^28, and make an id kept apart from the named ones, still version 4; any other bytes are laid
// out as they came.
TEST(UuidTest, DrawnBytesThatWouldReadAsNamedMakeAnIdApartFromTheNamedOnes) {
    const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    using Bytes = std::array<unsigned char, 16>;
    struct Case {
        Bytes drawn;
        const char* id;
    };
    const Case cases[] = {
        {Bytes{}, "00000000-0000-4001-8000-000000000000"},
        {Bytes{0xde, 0xad, 0xbe, 0xef, 0, 0, 0x40, 0, 0xff, 1, 2, 3, 4, 5, 6, 7},
         "deadbeef-0000-4001-bf01-020304050607"},
        // The version's own bits are set whatever was drawn there.
        {Bytes{1, 2, 3, 4, 0, 0, 0xf0, 0, 0x12, 0, 0, 0, 0, 0, 0, 9}, "01020304-0000-4001-9200-000000000009"},
        {Bytes{1, 2, 3, 4, 0, 0, 0x40, 7, 0x80, 0, 0, 0, 0, 0, 0, 9}, "01020304-0000-4007-8000-000000000009"},
        {Bytes{1, 2, 3, 4, 0, 1, 0x40, 0, 0x80, 0, 0, 0, 0, 0, 0, 9}, "01020304-0001-4000-8000-000000000009"},
    };
    for (const Case& c : cases) {
        const std::string id = qv::Uuid::fromDrawnBytes(c.drawn);
        EXPECT_EQ(id, c.id);
        EXPECT_FALSE(qv::Uuid::isNamed(id)) << id;
        EXPECT_TRUE(std::regex_match(id, shape)) << id;
    }
}
