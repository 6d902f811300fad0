#include "server/BodyRoom.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qv::test {
namespace {

BodyRoom::Caller account(const char* name) { return {std::string("account ") + name, true}; }
BodyRoom::Caller address(const char* name) { return {std::string("address ") + name, false}; }

// Bounds just met are drawn and one byte past them is not, for the room and for a caller's share;
// a caller at its share leaves the rest of the room to others, and what ends is drawn again.
TEST(BodyRoomTest, DrawsUpToTheRoomAndEachCallersShare) {
    BodyRoom room({.room = 100, .callerShare = 40});
    BodyRoom::Hold first = room.draw(account("a"), 40);
    ASSERT_TRUE(first);
    EXPECT_FALSE(room.draw(account("a"), 1)) << "past the caller's share";
    BodyRoom::Hold other = room.draw(account("b"), 40);
    ASSERT_TRUE(other);
    EXPECT_FALSE(other.widen(1));
    EXPECT_EQ(other.amount(), 40u);

    // A hold for no caller counts against the room alone.
    BodyRoom::Hold reading = room.draw({}, 0);
    ASSERT_TRUE(reading);
    EXPECT_FALSE(reading.widen(21)) << "past the room";
    EXPECT_TRUE(reading.widen(20));
    EXPECT_EQ(room.held(), 100u);
    EXPECT_FALSE(room.draw(account("c"), 1)) << "within its share but past the room";

    first = {};
    EXPECT_EQ(room.held(), 60u);
    EXPECT_TRUE(room.draw(account("a"), 40)) << "a caller's share is free again once its holds end";
    BodyRoom::Hold moved = std::move(other);
    EXPECT_EQ(room.held(), 60u);
    moved = {};
    reading = {};
    EXPECT_EQ(room.held(), 0u);
}

// Large bodies leave the reserve free, however many callers hold them; a caller holding nothing
// draws on it for one body no larger than it, and what that body grows to as it is read does not.
TEST(BodyRoomTest, TheReserveIsLeftToCallersHoldingNothing) {
    BodyRoom room({.room = 100, .callerShare = 60, .reserve = 20, .reservePerCaller = 20});
    BodyRoom::Hold large = room.draw(account("a"), 60);
    ASSERT_TRUE(large);
    EXPECT_FALSE(room.draw(account("b"), 21)) << "past the room left beside the reserve";
    BodyRoom::Hold second = room.draw(account("b"), 20);
    ASSERT_TRUE(second) << "within the room left beside the reserve";
    EXPECT_FALSE(room.draw(account("b"), 1)) << "a caller holding something, within its share";
    EXPECT_FALSE(room.draw({}, 1)) << "a body growing as it is read";
    EXPECT_FALSE(room.draw(account("c"), 21)) << "costlier than a caller may take of the reserve";

    BodyRoom::Hold ordinary = room.draw(account("c"), 15);
    ASSERT_TRUE(ordinary);
    EXPECT_FALSE(ordinary.widen(1)) << "what it grows to as it is read";
    EXPECT_TRUE(room.draw(account("d"), 5)) << "the rest of the reserve, to another caller holding nothing";
    EXPECT_EQ(room.held(), 95u);
}

// Beside large bodies, the reserve takes the first body of each signed-in caller holding nothing,
// no costlier than an ordinary page, so that it takes several callers' pages at once; any other
// draw leaves it free, however small.
TEST(BodyRoomTest, TheReserveTakesOneOrdinaryPageOfEachSignedInCallerHoldingNothing) {
    BodyRoom room({.room = 100, .callerShare = 60, .reserve = 30, .reservePerCaller = 10, .withoutSession = 20});
    BodyRoom::Hold large = room.draw(account("a"), 60);
    BodyRoom::Hold small = room.draw(account("b"), 10);
    BodyRoom::Hold arrivedWhole = room.draw(account("e"), 0);
    BodyRoom::Hold serving = room.draw({}, 0);
    ASSERT_TRUE(large && small && arrivedWhole && serving);
    EXPECT_EQ(room.held(), 70u);

    struct Refused {
        const char* why;
        std::function<bool()> attempt;
    };
    const Refused refused[] = {
        {"costlier than an ordinary page", [&] { return !!room.draw(account("c"), 11); }},
        {"a caller without a session", [&] { return !!room.draw(address("x"), 1); }},
        {"what a body that drew nothing grows to as it is read", [&] { return arrivedWhole.widen(1); }},
        {"what a request being served grows to", [&] { return serving.widen(1); }},
    };
    for (const Refused& r : refused) EXPECT_FALSE(r.attempt()) << r.why;
    EXPECT_EQ(room.held(), 70u);

    std::vector<BodyRoom::Hold> pages;
    for (const char* name : {"c", "d", "f"}) {
        pages.push_back(room.draw(account(name), 10));
        EXPECT_TRUE(pages.back()) << "the page of account " << name;
    }
    EXPECT_FALSE(pages.front().widen(1)) << "what a page grows to as it is read";
    EXPECT_EQ(room.held(), 100u);
}

// Callers without a session hold no more than their part of the room together, from however many
// addresses, and it is theirs again once their bodies end; signed-in callers draw beside it.
TEST(BodyRoomTest, CallersWithoutASessionHoldOnlyTheirPart) {
    BodyRoom room({.room = 100, .callerShare = 60, .reserve = 20, .reservePerCaller = 10, .withoutSession = 12});
    BodyRoom::Hold first = room.draw(address("1"), 8);
    ASSERT_TRUE(first);
    EXPECT_FALSE(room.draw(address("2"), 5)) << "past their part";
    BodyRoom::Hold second = room.draw(address("2"), 4);
    EXPECT_TRUE(second);
    EXPECT_FALSE(second.widen(1)) << "grown past their part";
    EXPECT_TRUE(room.draw(account("a"), 60)) << "a signed-in caller beside them";
    first = {};
    EXPECT_TRUE(room.draw(address("3"), 8)) << "their part is free again once a body ends";
}

}  // namespace
}  // namespace qv::test
