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

}  // namespace
}  // namespace qv::test
