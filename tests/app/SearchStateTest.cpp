// The search sheets' decisions and the outstanding cell, without widgets.
#include "app/search/PartyOutstanding.h"
#include "app/search/PickListState.h"
#include "services/settings/ConfigService.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Checks the pick list's state and the outstanding cell's look as plain values. A search hands
// back its trimmed text and a generation, and the answer or failure must quote that generation to
// be taken, which is how late replies are told apart. PartyOutstanding::look turns a signed amount
// into text, caption and colour.
TEST(PickListStateTest, OnlyTheLatestQueryIsShownWhateverOrderAnswersArriveIn) {
    PickListState state;
    const auto first = state.search("  ra ");
    EXPECT_EQ(first.text, "ra");
    EXPECT_TRUE(state.searching());
    const auto second = state.search("rav");
    EXPECT_FALSE(state.accept(first.generation, 12)) << "an older answer arriving last is dropped";
    EXPECT_TRUE(state.searching());
    EXPECT_TRUE(state.accept(second.generation, 3));
    EXPECT_FALSE(state.searching());
    EXPECT_EQ(state.rowCount(), 3);
    EXPECT_EQ(state.current(), 0);

    const auto failing = state.search("x");
    // A failure also quotes its generation, and it leaves no current row, so there is nothing to
    // pick beside an error.
    EXPECT_TRUE(state.fail(failing.generation, "disk I/O error"));
    EXPECT_FALSE(state.searching()) << "a failed query shows its error, not an endless spinner";
    EXPECT_EQ(state.error(), "disk I/O error");
    EXPECT_EQ(state.current(), -1);
    // Starting a new search clears the old error at once, before any answer arrives.
    state.search("xy");
    EXPECT_TRUE(state.error().empty());
}

TEST(PickListStateTest, KeyboardRowStaysWithinTheRows) {
    PickListState state;
    const auto query = state.search("");
    ASSERT_TRUE(state.accept(query.generation, 4));
    struct Step {
        int delta, expected;
    };
    // The steps build on each other over rows 0 to 3: from 0 to 1, then 11 is cut to 3, back to 2,
    // then -8 is raised to 0.
    for (const Step& s : {Step{1, 1}, Step{10, 3}, Step{-1, 2}, Step{-10, 0}}) {
        state.move(s.delta);
        EXPECT_EQ(state.current(), s.expected) << "after moving by " << s.delta;
    }
    const auto empty = state.search("none");
    ASSERT_TRUE(state.accept(empty.generation, 0));
    // With no rows the current row is -1, and a move must not lift it to 0.
    state.move(1);
    EXPECT_EQ(state.current(), -1) << "nothing to pick in an empty list";
}

TEST(PartyOutstandingTest, SignDecidesCaptionAndColourAndZeroIsWrittenLikeAnyAmount) {
    const ConfigService& config = ConfigService::instance();
    const auto zero = PartyOutstanding::look(0, config);
    EXPECT_EQ(zero.amount.toStdString(), config.addCurrency(0)) << "written as every other amount";
    EXPECT_TRUE(zero.caption.isEmpty());

    const auto toPay = PartyOutstanding::look(-150000, config);
    EXPECT_EQ(toPay.amount.toStdString(), config.addCurrency(150000)) << "shown without its sign";
    EXPECT_EQ(toPay.caption, QStringLiteral("To Pay"));
    const auto toReceive = PartyOutstanding::look(150000, config);
    EXPECT_EQ(toReceive.amount, toPay.amount);
    EXPECT_EQ(toReceive.caption, QStringLiteral("To Receive"));
    EXPECT_NE(toPay.colour, toReceive.colour);
    EXPECT_NE(zero.colour, toReceive.colour);
    // Compares channels rather than exact shades, so the colours may be retuned as long as To Pay
    // stays redder and To Receive greener.
    EXPECT_GT(toPay.colour.red(), toPay.colour.green());
    EXPECT_GT(toReceive.colour.green(), toReceive.colour.red());
}

}  // namespace
}  // namespace qv
