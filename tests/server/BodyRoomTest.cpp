#include "server/BodyRoom.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// Bounds just met are drawn and one byte past them is not, for the room and for a caller's share;
// a caller at its share leaves the rest of the room to others, and what ends is drawn again.
TEST(BodyRoomTest, DrawsUpToTheRoomAndEachCallersShare) {
    BodyRoom room(100, 40);
    BodyRoom::Hold first = room.draw("account a", 40);
    ASSERT_TRUE(first);
    EXPECT_FALSE(room.draw("account a", 1)) << "past the caller's share";
    BodyRoom::Hold other = room.draw("account b", 40);
    ASSERT_TRUE(other);
    EXPECT_FALSE(other.widen(1));
    EXPECT_EQ(other.amount(), 40u);

    // A hold for no caller counts against the room alone.
    BodyRoom::Hold reading = room.draw({}, 0);
    ASSERT_TRUE(reading);
    EXPECT_FALSE(reading.widen(21)) << "past the room";
    EXPECT_TRUE(reading.widen(20));
    EXPECT_EQ(room.held(), 100u);
    EXPECT_FALSE(room.draw("account c", 1)) << "within its share but past the room";

    first = {};
    EXPECT_EQ(room.held(), 60u);
    EXPECT_TRUE(room.draw("account a", 40)) << "a caller's share is free again once its holds end";
    BodyRoom::Hold moved = std::move(other);
    EXPECT_EQ(room.held(), 60u);
    moved = {};
    reading = {};
    EXPECT_EQ(room.held(), 0u);
}

// Large bodies leave the reserve free, however many callers hold them; a caller holding nothing
// draws on it for one body no larger than it, and what that body grows to as it is read does not.
TEST(BodyRoomTest, TheReserveIsLeftToCallersHoldingNothing) {
    BodyRoom room(100, 60, 20);
    BodyRoom::Hold large = room.draw("account a", 60);
    ASSERT_TRUE(large);
    EXPECT_FALSE(room.draw("account b", 21)) << "past the room left beside the reserve";
    BodyRoom::Hold second = room.draw("account b", 20);
    ASSERT_TRUE(second) << "within the room left beside the reserve";
    EXPECT_FALSE(room.draw("account a", 1)) << "a caller holding something";
    EXPECT_FALSE(room.draw({}, 1)) << "a body growing as it is read";
    EXPECT_FALSE(room.draw("account c", 21)) << "larger than the reserve";

    BodyRoom::Hold ordinary = room.draw("account c", 15);
    ASSERT_TRUE(ordinary);
    EXPECT_FALSE(ordinary.widen(1)) << "what it grows to as it is read";
    EXPECT_TRUE(room.draw("account d", 5)) << "the rest of the reserve, to another caller holding nothing";
    EXPECT_EQ(room.held(), 95u);
}

}  // namespace
}  // namespace qv::test
