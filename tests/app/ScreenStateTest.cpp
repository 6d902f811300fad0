// The plain state classes of the content-area screens, without widgets.
#include "app/common/ManualRunState.h"
#include "app/dashboard/DashboardState.h"
#include "app/update/UpdatePromptPolicy.h"
#include "base/LocalTime.h"
#include "services/ledger/LedgerState.h"
#include "services/lists/PagingState.h"
#include "services/settings/ConfigService.h"
#include "services/settings/GeneralSettingsState.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Drives the state objects behind paged lists, the dashboard chart, the ledger, manual runs,
// general settings and update prompts, and compares the plain values they return. The paging,
// ledger, run and settings tests mostly take one object through a sequence, so an expectation
// depends on the calls before it. The chart, settings-type and prompt tests mostly pass tables of
// cases to static functions. Tests whose result depends on the present moment install a FixedClock
// that lives on their own stack, and so must uninstall it before they return.
TEST(PagingStateTest, PagesUntilAShortPageAndAsksNothingMore) {
    PagingState paging(20);
    // A load starts by asking the state for a request and ends by handing that same request back
    // to accept or fail; an empty result means nothing may be fetched now.
    auto first = paging.reload();
    ASSERT_TRUE(first);
    EXPECT_TRUE(paging.loadingFirst());
    EXPECT_FALSE(paging.loadMore()) << "one load at a time";
    EXPECT_TRUE(paging.accept(*first, 20));
    std::vector<std::int64_t> offsets;
    // The first page of 20 moved the offset to 20. The next 20 rows move it to 40 and leave more
    // to ask for, while 5 rows are fewer than the page size and end the list.
    for (std::int64_t returned : {20, 5}) {
        auto next = paging.loadMore();
        ASSERT_TRUE(next);
        EXPECT_FALSE(paging.loadingFirst());
        offsets.push_back(next->offset);
        EXPECT_TRUE(paging.accept(*next, returned));
    }
    EXPECT_EQ(offsets, (std::vector<std::int64_t>{20, 40}));
    EXPECT_FALSE(paging.hasMore());
    EXPECT_FALSE(paging.loadMore());
    // The offset counts rows received, 20 + 20 + 5, not pages times the page size, which would
    // give 60.
    EXPECT_EQ(paging.offset(), 45);
}

TEST(PagingStateTest, AFullLastPageAsksOnceMoreAndAnEmptyPageEndsIt) {
    PagingState paging(10);
    auto first = paging.reload();
    paging.accept(*first, 10);
    // Ten rows for a page size of ten may or may not be the end of the list, so one more request
    // at offset 10 is needed to find out.
    EXPECT_TRUE(paging.hasMore());
    auto next = paging.loadMore();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->offset, 10);
    paging.accept(*next, 0);
    EXPECT_FALSE(paging.hasMore());
}

TEST(PagingStateTest, AReloadDuringALoadRunsAfterItAndDropsTheStalePage) {
    PagingState paging(20);
    auto first = paging.reload();
    paging.accept(*first, 20);
    auto second = paging.loadMore();
    // The refused reload is not lost: it is remembered and handed out through takePendingReload
    // once the running page has come back.
    EXPECT_FALSE(paging.reload()) << "waits for the running page";
    EXPECT_FALSE(paging.loadMore());
    EXPECT_FALSE(paging.takePendingReload()) << "not while the page still loads";
    // The page is refused, yet its arrival still ends the load; without that the pending reload
    // could never start.
    EXPECT_FALSE(paging.accept(*second, 20)) << "the page of the old list is dropped";
    EXPECT_TRUE(paging.takePendingReload());
    // Taking the pending reload clears it, so one request made during a load leads to one reload
    // and not to a loop.
    EXPECT_FALSE(paging.takePendingReload());
    // takePendingReload just reports the wish; the caller has to start the load itself, and it
    // begins again at offset 0.
    auto fresh = paging.reload();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->offset, 0);
    EXPECT_TRUE(paging.accept(*fresh, 3));
    EXPECT_EQ(paging.offset(), 3);
}

TEST(PagingStateTest, AFailedPageIsAskedForAgainAndResetDropsPagesInFlight) {
    PagingState paging(20);
    auto first = paging.reload();
    paging.accept(*first, 20);
    auto next = paging.loadMore();
    // A failure ends the load without moving the offset, so the retry asks for offset 20 again and
    // no rows are skipped.
    paging.fail(*next);
    auto again = paging.loadMore();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->offset, 20);
    // The reset ends the load at once, although the request in again has not been answered yet.
    paging.reset();
    EXPECT_FALSE(paging.loading());
    auto fresh = paging.reload();
    // The old request comes back while the new one runs. Had it ended the load, a second request
    // could start beside the fresh one.
    EXPECT_FALSE(paging.accept(*again, 20)) << "stale page";
    EXPECT_TRUE(paging.loading()) << "a stale page does not end the new load";
    EXPECT_TRUE(paging.accept(*fresh, 1));
}

TEST(PagingStateTest, NearTheEndMeansWithin200PixelsOrNotScrollable) {
    // With no scroll range the position cannot change, so such a list counts as being at its end
    // already.
    EXPECT_TRUE(PagingState::nearEnd(0, 0));
    // 500 - 300 leaves exactly 200 pixels, which still counts as near; 299 leaves 201 and does
    // not.
    EXPECT_TRUE(PagingState::nearEnd(300, 500));
    EXPECT_FALSE(PagingState::nearEnd(299, 500));
}

TEST(DashboardStateTest, EmptyTrendGivesOneZeroPointPerLineAndA100Axis) {
    const auto chart = DashboardState::chartFrom("month", {});
    // Without rows each line still gets a point at the origin, while the labels stay empty, so
    // points and labels differ in number here.
    EXPECT_EQ(chart.sales, (std::vector<DashboardState::Point>{{0, 0}}));
    EXPECT_EQ(chart.purchases, (std::vector<DashboardState::Point>{{0, 0}}));
    EXPECT_TRUE(chart.labels.empty());
    // The largest value is 0, and 120 percent of it would leave the axis without height, so a
    // fixed top takes its place.
    EXPECT_EQ(DashboardState::axisTop(chart), 100);
}

TEST(DashboardStateTest, PointsFollowTheBucketsAndTheAxisTopsAt120Percent) {
    const std::int64_t day = LocalTime::at(2025, 3, 5);
    // The second row has no purchase and must be drawn as 0, so that both lines keep one point per
    // bucket and share the same x positions.
    const std::vector<Json> rows{{{"docDate", day}, {"sales", 250000}, {"purchase", 0}},
                                 {{"docDate", day + 86'400'000}, {"sales", 1000}},
                                 {{"docDate", day + 2 * 86'400'000}, {"sales", 0}, {"purchase", 4000}}};
    const auto chart = DashboardState::chartFrom("month", rows);
    EXPECT_EQ(chart.sales, (std::vector<DashboardState::Point>{{0, 250000}, {1, 1000}, {2, 0}}));
    EXPECT_EQ(chart.purchases, (std::vector<DashboardState::Point>{{0, 0}, {1, 0}, {2, 4000}}));
    EXPECT_EQ(chart.labels, (std::vector<std::string>{"05 Mar", "06 Mar", "07 Mar"}));
    // The top comes from the largest value on either line: 250000 * 1.2 = 300000.
    EXPECT_EQ(DashboardState::axisTop(chart), 300000);
}

TEST(DashboardStateTest, LabelsFollowThePeriod) {
    const std::int64_t at = LocalTime::at(2025, 3, 5, 14, 7);  // a Wednesday
    struct Case {
        const char* period;
        const char* label;
    };
    // A period that is not known falls back to day and month in digits, day first: 5 March reads
    // 05-03.
    for (const Case& c : std::vector<Case>{{"day", "14:07"},
                                           {"week", "Wed"},
                                           {"month", "05 Mar"},
                                           {"financialYear", "Mar"},
                                           {"year", "Mar"},
                                           {"other", "05-03"}})
        EXPECT_EQ(DashboardState::bucketLabel(c.period, at), c.label) << c.period;
}

TEST(DashboardStateTest, TimeAxisDrawsEveryStepthLabelAndTheLast) {
    std::vector<int> drawn;
    // The range runs one past both ends on purpose: -1 and 14 are no valid index for 14 labels and
    // must not be drawn.
    for (int i = -1; i <= 14; ++i)
        if (DashboardState::showsLabel(i, 14)) drawn.push_back(i);
    EXPECT_EQ(DashboardState::labelStep(14), 3);
    // A step of 3 gives 0, 3, 6, 9 and 12; 13 is added as the last index although it stands right
    // beside 12.
    EXPECT_EQ(drawn, (std::vector<int>{0, 3, 6, 9, 12, 13}));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(DashboardState::showsLabel(i, 5));
    // The step stays at 1 even with no labels, so it never becomes 0 here, and index 0 is still
    // not drawn because it is out of range.
    EXPECT_EQ(DashboardState::labelStep(0), 1);
    EXPECT_FALSE(DashboardState::showsLabel(0, 0));
}

TEST(DashboardStateTest, AmountAxisReadsInThousands) {
    // The expected texts are built with the same config, so the test holds whatever currency
    // symbol is set.
    const ConfigService& config = ConfigService::instance();
    EXPECT_EQ(DashboardState::amountLabel(0, config), "0");
    EXPECT_EQ(DashboardState::amountLabel(999, config), config.formatCurrencySymbolOne(999));
    EXPECT_EQ(DashboardState::amountLabel(500000, config), config.formatCurrencySymbolOne(500) + "K");
    // Thousands are cut off, not rounded: 1999.9 reads as 1K and not 2K.
    EXPECT_EQ(DashboardState::amountLabel(1999.9, config), config.formatCurrencySymbolOne(1) + "K");
}

TEST(DashboardStateTest, OnlyTheNewestChartLoadCounts) {
    DashboardState state;
    // Starting the second load makes the first one stale, so a late reply for the old period can
    // be told apart and ignored.
    const auto month = state.startChartLoad();
    const auto day = state.startChartLoad();
    EXPECT_FALSE(state.isCurrentChartLoad(month));
    EXPECT_TRUE(state.isCurrentChartLoad(day));
}

TEST(LedgerStateTest, SearchSettlesOnTheTrimmedTextAndSkipsTheOneInForce) {
    LedgerState state(true, "c1", "fy1");
    EXPECT_FALSE(state.settleSearch("")) << "the empty search is in force at the start";
    EXPECT_EQ(state.settleSearch("  ram "), "ram");
    EXPECT_FALSE(state.settleSearch("ram"));
    // Clearing the search returns a value that holds an empty text, which means search again
    // without a filter. That differs from the empty result above, which means do nothing.
    EXPECT_EQ(state.settleSearch(""), "");
    EXPECT_EQ(state.search(), "");
}

TEST(LedgerStateTest, ReselectingTheSelectedAccountReloadsNothing) {
    LedgerState state(false, "c1", "fy1");
    EXPECT_FALSE(state.ledgerPage());
    const Json a{{"account_id", "a"}, {"supplierName", "Acme"}, {"amount", 500}};
    EXPECT_TRUE(state.select(a));
    // Just the account_id is compared: this row lacks the name and amount of the first and still
    // counts as the same account.
    EXPECT_FALSE(state.select(Json{{"account_id", "a"}}));
    EXPECT_TRUE(state.select(Json{{"account_id", "b"}}));
    EXPECT_TRUE(state.ledgerPage());
    EXPECT_EQ(state.accountName(a), "Acme");
    // The flag given to the constructor decides which name field is read; a state made with true
    // does not find supplierName and gives an empty name.
    EXPECT_EQ(LedgerState(true, "c", "f").accountName(a), "");
    EXPECT_EQ(LedgerState::amountOf(a, "amount"), 500);
    // A missing amount reads as 0 rather than failing.
    EXPECT_EQ(LedgerState::amountOf(a, "missing"), 0);
}

TEST(LedgerStateTest, LedgerDateIsTheVoucherDayOrTodayWhenUnreadable) {
    FixedClock clock(LocalTime::at(2026, 1, 2, 10));
    Clock::install(&clock);
    // Half past eleven at night must stay on the 5th. The day is taken in local time; in zones
    // behind UTC the UTC date would already be the 6th.
    EXPECT_EQ(LedgerState::ledgerDate(Json{{"transactionDate", LocalTime::at(2025, 3, 5, 23, 30)}}), "2025-03-05");
    // A text in place of a timestamp and a missing field both fall back to the day of the
    // installed clock.
    EXPECT_EQ(LedgerState::ledgerDate(Json{{"transactionDate", "soon"}}), "2026-01-02");
    EXPECT_EQ(LedgerState::ledgerDate(Json::object()), "2026-01-02");
    Clock::install(nullptr);
}

TEST(ManualRunStateTest, OneRunAtATimeAndTheLastTimeReadsInLocalTime) {
    ManualRunState state({"idle", "busy", "Go", "Going", "Last: ", "It failed", "Ended: "});
    EXPECT_EQ(state.lastLine(), "Last: Never");
    // A stored time of 0 stands for no run yet and must not be printed as a date in 1970.
    state.setLast(0);
    EXPECT_EQ(state.lastLine(), "Last: Never");
    EXPECT_TRUE(state.tryStart());
    // The second start is refused until succeeded or failed has ended the first.
    EXPECT_FALSE(state.tryStart());
    EXPECT_EQ(state.status(), "busy");
    EXPECT_EQ(state.button(), "Going");
    // A run may succeed without giving a new time; it still goes back to the idle text.
    state.succeeded(std::nullopt);
    EXPECT_EQ(state.status(), "idle");
    state.setLast(LocalTime::at(2025, 3, 5, 14, 7));
    EXPECT_EQ(state.lastLine(), "Last: 05 Mar 2025, 02:07 PM");
    // Five past midnight is 12:05 AM on the twelve-hour clock, not 00:05.
    EXPECT_EQ(ManualRunState::formatStamp(LocalTime::at(2025, 12, 31, 0, 5)), "31 Dec 2025, 12:05 AM");
    EXPECT_EQ(state.failureMessage("Connection refused"), "It failed: Connection refused");
    EXPECT_EQ(state.failureMessage(""), "It failed");
}

// A failed run is told, not "up to date", until a run goes through; rows the server refused are
// told while they are listed, changes waiting while they wait; every run says when it ended.
TEST(ManualRunStateTest, AFailureOrRowsNotSyncedAreToldUntilTheyAreGone) {
    FixedClock clock(LocalTime::at(2026, 4, 1, 9, 30));
    Clock::install(&clock);
    ManualRunState state({"up to date", "busy", "Go", "Going", "Last: ", "It failed", "Ended: "});
    EXPECT_EQ(state.endedLine(), "") << "no run ended here yet";

    ASSERT_TRUE(state.tryStart());
    state.failed("Connection refused");
    EXPECT_EQ(state.status(), "It failed: Connection refused");
    EXPECT_TRUE(state.statusIsWarning());
    EXPECT_EQ(state.endedLine(), "Ended: 01 Apr 2026, 09:30 AM");
    // Setting the last time again must not hide the failure, since it says nothing about how the
    // latest run ended.
    state.setLast(LocalTime::at(2026, 3, 31, 18, 0));  // read again after the failure
    EXPECT_EQ(state.status(), "It failed: Connection refused");

    // One hour in milliseconds takes the clock from 09:30 to 10:30, so the two ended lines can be
    // told apart.
    clock.advance(60 * 60 * 1000);
    ASSERT_TRUE(state.tryStart());
    EXPECT_EQ(state.status(), "busy");
    // A new start takes the old failure off the display while the run is going.
    EXPECT_FALSE(state.statusIsWarning());
    state.succeeded(LocalTime::at(2026, 4, 1, 10, 30));
    EXPECT_EQ(state.status(), "up to date");
    EXPECT_FALSE(state.statusIsWarning());
    EXPECT_EQ(state.endedLine(), "Ended: 01 Apr 2026, 10:30 AM");

    // Changes waiting to be sent are never "up to date" either.
    struct Backlog {
        std::size_t rows;
        std::size_t waiting;
        const char* status;
    };
    // The cases share one state and run in order, so the last, with both counts at 0, also shows
    // that the idle text returns. One row or change takes the singular, and with both counts set
    // the refused rows come first.
    for (const Backlog& b : {Backlog{1, 0, "1 row not synced"}, Backlog{3, 0, "3 rows not synced"},
                             Backlog{0, 1, "1 change not yet backed up"},
                             Backlog{0, 72439, "72439 changes not yet backed up"},
                             Backlog{2, 12, "2 rows not synced; 12 changes not yet backed up"},
                             Backlog{0, 0, "up to date"}}) {
        state.setRowsNotSynced(b.rows);
        state.setChangesWaiting(b.waiting);
        EXPECT_EQ(state.status(), b.status);
        // Refused rows raise the warning; changes that merely wait alter the text but not the
        // warning.
        EXPECT_EQ(state.statusIsWarning(), b.rows > 0) << b.status;
    }
    Clock::install(nullptr);
}

ConfigModel settingRow(std::string key, std::string type, std::optional<std::string> value,
                       std::optional<std::string> options = std::nullopt) {
    ConfigModel row;
    // The id is built before key is moved from on the next line; the other way round it would be
    // made from a moved-from string.
    row.configId = "id-" + key;
    row.key = std::move(key);
    row.valueType = std::move(type);
    row.value = std::move(value);
    row.options = std::move(options);
    return row;
}

TEST(GeneralSettingsStateTest, TenTabsInOrder) {
    const auto& tabs = GeneralSettingsState::tabs();
    ASSERT_EQ(tabs.size(), 10u);
    EXPECT_STREQ(tabs.front().label, "Invoice Settings");
    EXPECT_STREQ(tabs[3].category, "note");
    EXPECT_STREQ(tabs.back().category, "ui");
}

TEST(GeneralSettingsStateTest, EachRowGetsTheEditorOfItsTypeAndOnlyAKnownChoiceIsSelected) {
    using Kind = GeneralSettingsState::FieldKind;
    struct Case {
        ConfigModel row;
        Kind kind;
        std::vector<std::string> choices;
        std::optional<std::string> selected;
    };
    // Options are split at commas, trimmed, and empty parts dropped, so "A, B,,C " gives A, B and
    // C, and the stored " B " matches B. A stored value outside the options selects nothing, and
    // without options even "A" is not selected. The theme colour ignores its options, and a number
    // is edited as text.
    const std::vector<Case> cases{
        {settingRow("prefix", "dropdown", " B ", "A, B,,C "), Kind::Choice, {"A", "B", "C"}, "B"},
        {settingRow("prefix", "dropdown", "Z", "A,B"), Kind::Choice, {"A", "B"}, std::nullopt},
        {settingRow("prefix", "dropdown", "A", std::nullopt), Kind::Choice, {}, std::nullopt},
        {settingRow("ui_theme_color", "dropdown", "Blue", "ignored"), Kind::ColourChoice, {}, "Blue"},
        {settingRow("show_hsn", "toggle", "true"), Kind::Toggle, {}, std::nullopt},
        {settingRow("terms", "text", "Pay soon"), Kind::Text, {}, std::nullopt},
        {settingRow("terms", "number", "3"), Kind::Text, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GeneralSettingsState::kindOf(c.row), c.kind) << c.row.key;
        // Choices are compared for plain choice rows alone, because the colour row offers a
        // built-in list that the table leaves empty.
        if (c.kind == Kind::Choice) {
            EXPECT_EQ(GeneralSettingsState::choicesOf(c.row), c.choices) << *c.row.value;
        }
        if (c.kind == Kind::Choice || c.kind == Kind::ColourChoice) {
            EXPECT_EQ(GeneralSettingsState::selectedChoice(c.row), c.selected) << *c.row.value;
        }
    }
    EXPECT_EQ(GeneralSettingsState::choicesOf(settingRow("ui_theme_color", "dropdown", "x")).front(), "Teal");
    EXPECT_TRUE(GeneralSettingsState::toggleOn(settingRow("t", "toggle", "true")));
    // The match is case-sensitive: any spelling other than the lower-case one tried above, such as
    // TRUE, reads as off here.
    EXPECT_FALSE(GeneralSettingsState::toggleOn(settingRow("t", "toggle", "TRUE")));
}

TEST(GeneralSettingsStateTest, EditsStayInTheWorkingCopyAndSaveTakesEveryRowWithAValue) {
    GeneralSettingsState state("c1");
    state.setRows({{"invoice", {settingRow("a", "text", "1"), settingRow("b", "toggle", "true"),
                                settingRow("c", "text", std::nullopt)}}});
    EXPECT_TRUE(state.edit("invoice", "id-b", "false"));
    // An edit needs both the category and the row id to match; otherwise it returns false, as it
    // also does for a real id under the wrong category.
    EXPECT_FALSE(state.edit("invoice", "id-zz", "x"));
    EXPECT_FALSE(state.edit("ui", "id-a", "x"));
    const auto rows = state.rowsToSave("invoice");
    // Row c has no value and is left out, so two of the three rows remain, in their original
    // order.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value, "1") << "unchanged rows are saved too";
    EXPECT_EQ(rows[1].value, "false");
    EXPECT_TRUE(state.rowsOf("nothing").empty());
}

TEST(UpdatePromptPolicyTest, AutomaticPromptsWaitADayUnlessMandatory) {
    // Ten cooldowns after zero leaves room to subtract one and still have a positive time.
    const std::int64_t now = 10 * UpdatePromptPolicy::kCooldownMs;
    const std::int64_t hourAgo = now - 3'600'000;
    struct Case {
        bool manual;
        bool mandatory;
        std::optional<std::int64_t> last;
        bool prompt;
    };
    // With no earlier prompt the user is asked. An hour later is too soon, while exactly one
    // cooldown later is allowed again. A manual check or a mandatory update ignores the wait.
    for (const Case& c : std::vector<Case>{{false, false, std::nullopt, true},
                                           {false, false, hourAgo, false},
                                           {false, false, now - UpdatePromptPolicy::kCooldownMs, true},
                                           {true, false, hourAgo, true},
                                           {false, true, hourAgo, true}})
        EXPECT_EQ(UpdatePromptPolicy::shouldPrompt(c.manual, c.mandatory, c.last, now), c.prompt)
            << c.manual << c.mandatory;
    UpdateManifest m;
    m.version = "1.4.2";
    EXPECT_EQ(UpdatePromptPolicy::title(m), "Update Available (1.4.2)");
    // Empty release notes are replaced by a general sentence.
    EXPECT_EQ(UpdatePromptPolicy::body(m), "New update available");
    m.releaseNotes = "Faster reports";
    EXPECT_EQ(UpdatePromptPolicy::body(m), "Faster reports");
    // The progress is a fraction from 0 to 1: 0.424 is 42.4 percent and shows as 42%.
    EXPECT_EQ(UpdatePromptPolicy::progressText(0.424), "42% downloaded");
    EXPECT_EQ(UpdatePromptPolicy::progressText(0), "0% downloaded");
}

}  // namespace
}  // namespace qv
