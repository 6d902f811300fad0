#include "server/BodyRoom.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qv::test {
namespace {

BodyRoom::Caller account(const char* name) { return {.name = std::string("account ") + name, .signedIn = true, .address = {}}; }
BodyRoom::Caller address(const char* name) { return {std::string("address ") + name, false, name}; }
// An account calling from an address.
BodyRoom::Caller accountAt(const char* name, const char* from) { return {std::string("account ") + name, true, from}; }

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

// Large bodies leave the reserve free, however many callers hold them; callers holding nothing
// draw on it, each for one body no larger than an ordinary page, until it is all taken.
TEST(BodyRoomTest, TheReserveIsLeftToCallersHoldingNothing) {
    BodyRoom room({.room = 100, .callerShare = 60, .reserve = 30, .reservePerCaller = 5});
    BodyRoom::Hold large = room.draw(account("a"), 60);
    ASSERT_TRUE(large);
    EXPECT_FALSE(room.draw(account("b"), 11)) << "past the room left beside the reserve";
    BodyRoom::Hold second = room.draw(account("b"), 10);
    ASSERT_TRUE(second) << "within the room left beside the reserve";

    std::vector<BodyRoom::Hold> pages;
    for (const char* name : {"c", "d", "e", "f", "g", "h"}) {
        pages.push_back(room.draw(account(name), 5));
        EXPECT_TRUE(pages.back()) << "the page of account " << name;
    }
    EXPECT_EQ(room.held(), 100u);
}

// Beside large bodies, the reserve takes the first body of each signed-in caller holding nothing,
// from an address holding nothing, no costlier than an ordinary page, so that it takes several
// callers' pages at once; any other draw leaves it free, however small. Each refused draw fits the
// room and its caller's share: only the rule it names keeps it out.
TEST(BodyRoomTest, TheReserveTakesOneOrdinaryPageOfEachSignedInCallerHoldingNothing) {
    BodyRoom room({.room = 100, .callerShare = 60, .reserve = 30, .reservePerCaller = 10, .withoutSession = 20});
    BodyRoom::Hold large = room.draw(account("a"), 60);
    BodyRoom::Hold small = room.draw(accountAt("b", "10.0.0.1"), 10);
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
        {"a caller's second body", [&] { return !!room.draw(accountAt("b", "10.0.0.2"), 1); }},
        {"another account's body from an address holding one", [&] { return !!room.draw(accountAt("g", "10.0.0.1"), 1); }},
        {"what a body that drew nothing grows to as it is read", [&] { return arrivedWhole.widen(1); }},
        {"what a request being served grows to", [&] { return serving.widen(1); }},
    };
    for (const Refused& r : refused) EXPECT_FALSE(r.attempt()) << r.why;
    EXPECT_EQ(room.held(), 70u);

    std::vector<BodyRoom::Hold> pages;
    for (const char* name : {"c", "d", "f"}) {
        pages.push_back(room.draw(accountAt(name, name), 10));
        EXPECT_TRUE(pages.back()) << "the page of account " << name;
    }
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

// One address holds no more than one caller may, whatever accounts it draws for, with or without
// a session; another address draws beside it, and the address's share is free again once its
// bodies end.
TEST(BodyRoomTest, AnAddressHoldsNoMoreThanOneCallerWhateverAccountsItUses) {
    BodyRoom room({.room = 100, .callerShare = 40, .withoutSession = 20});
    BodyRoom::Hold first = room.draw(accountAt("a", "10.0.0.1"), 30);
    ASSERT_TRUE(first);
    EXPECT_FALSE(room.draw(accountAt("b", "10.0.0.1"), 11)) << "another account, past the address's share";
    EXPECT_FALSE(room.draw(address("10.0.0.1"), 11)) << "a form from the same address, past its share";
    BodyRoom::Hold second = room.draw(accountAt("b", "10.0.0.1"), 10);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second.widen(1)) << "grown past the address's share";
    EXPECT_TRUE(room.draw(accountAt("c", "10.0.0.2"), 40)) << "another address beside it";
    first = {};
    EXPECT_TRUE(room.draw(accountAt("d", "10.0.0.1"), 30)) << "the address's share is free again once a body ends";
}

}  // namespace
}  // namespace qv::test
