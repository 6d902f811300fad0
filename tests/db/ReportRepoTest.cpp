/*
 * Finds the financial year of a company that is open for a date, lists its years with labels, and
 * works out the date range of a year. The fixture supplies two companies, and each test seeds the
 * years it needs before calling the repository, so rows of one company can be shown not to serve
 * the other. The range tests at the end use no database: they pass in the selected year as JSON
 * text, or nothing, together with the current time.
 */
#include "db/reports/ReportRepo.h"

#include "base/AppError.h"
#include "base/LocalTime.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <ctime>

namespace qv {
namespace {

// Local (Asia/Kolkata under the test runner) wall-clock time as ms since the epoch.
std::int64_t local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
    // LocalTime::at is given whole seconds here, so the milliseconds are added afterwards:
    // 23:59:59 plus 999 is the last millisecond of a day.
    return LocalTime::at(year, month, day, hour, minute, second) + ms;
}

class ReportRepoTest : public ::testing::Test {
protected:
    test::TestDatabase files;

    void SetUp() override {
        files.seedCompany("c1");
        files.seedCompany("c2");
    }
};

TEST_F(ReportRepoTest, DateBelongsToTheOpenYearFromItsStartDayUpToItsEndDay) {
    // The end is stored as the midnight that opens 31 March, so the case table treats it as
    // exclusive: noon on 30 March is found, 00:00 on 31 March is not. The start is inclusive from
    // its first millisecond.
    files.seedYear("fy24", "c1", local(2024, 4, 1), local(2025, 3, 31));
    struct Case {
        std::int64_t date;
        bool found;
    };
    const Case cases[] = {
        {local(2024, 4, 1, 23, 59), true},
        {local(2024, 4, 1), true},
        {local(2025, 3, 30, 12), true},
        {local(2025, 3, 31), false},
        {local(2025, 3, 31, 18), false},
        {local(2024, 3, 31, 23, 59, 59), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        if (c.found) {
            EXPECT_EQ(ReportRepo::validateOpenFinancialYear("c1", c.date), "fy24");
        } else {
            // A try block is used instead of EXPECT_THROW because the message is compared too;
            // ADD_FAILURE is reached only when nothing was thrown.
            try {
                ReportRepo::validateOpenFinancialYear("c1", c.date);
                ADD_FAILURE() << "a year was found";
            } catch (const AppError& e) {
                EXPECT_STREQ(e.what(), "No OPEN financial year found for the selected date");
            }
        }
    }
    // June 2024 lies within the year seeded for c1, so only the company can be the cause of this
    // refusal.
    EXPECT_THROW(ReportRepo::validateOpenFinancialYear("c2", local(2024, 6, 1)), AppError);
}

TEST_F(ReportRepoTest, YearEndingAtTheLastMillisecondHoldsItsLastDay) {
    // With the end stored as 23:59:59.999 instead of midnight, 22:00 on 31 March comes before it
    // and the last day counts.
    files.seedYear("fy24", "c1", local(2024, 4, 1), local(2025, 3, 31, 23, 59, 59, 999));
    EXPECT_EQ(ReportRepo::validateOpenFinancialYear("c1", local(2025, 3, 31, 22)), "fy24");
}

TEST_F(ReportRepoTest, ClosedAndDeletedYearsNeverQualify) {
    files.seedYear("closed", "c1", local(2023, 4, 1), local(2024, 3, 31), "CLOSED");
    files.seedYear("deleted", "c1", local(2024, 4, 1), local(2025, 3, 31), "OPEN", 1);
    // June 2023 falls only in the closed year and June 2024 only in the deleted one, so each
    // refusal has a single cause. The call without a date must fail as well, not fall back on
    // either year.
    EXPECT_THROW(ReportRepo::validateOpenFinancialYear("c1", local(2023, 6, 1)), AppError);
    EXPECT_THROW(ReportRepo::validateOpenFinancialYear("c1", local(2024, 6, 1)), AppError);
    EXPECT_THROW(ReportRepo::getOpenFinancialYear("c1"), AppError);

    files.seedYear("open", "c1", local(2025, 4, 1), local(2026, 3, 31));
    EXPECT_EQ(ReportRepo::getOpenFinancialYear("c1"), "open");
    // The overload taking a Txn must give the same answer from inside a transaction.
    files.db().inTransaction([](Txn& txn) { EXPECT_EQ(ReportRepo::getOpenFinancialYear(txn, "c1"), "open"); });
}

TEST_F(ReportRepoTest, YearsAreListedNewestFirstWithTheirLabels) {
    EXPECT_TRUE(ReportRepo::getFinancialYears("c1").empty());
    files.seedYear("fy23", "c1", local(2023, 4, 1), local(2024, 3, 31), "CLOSED");
    files.seedYear("fy24", "c1", local(2024, 4, 1), local(2025, 3, 31));
    // This year is newer than both years of c1, so it would come first in the list if the company
    // were not filtered.
    files.seedYear("other", "c2", local(2025, 4, 1), local(2026, 3, 31));

    std::vector<Json> years = ReportRepo::getFinancialYears("c1");
    ASSERT_EQ(years.size(), 2u);
    EXPECT_EQ(years[0]["fy_id"], "fy24");
    // The label joins the full start year with the last two digits of the end year: April 2024 to
    // March 2025 gives 2024-25. The closed year is listed and labelled too.
    EXPECT_EQ(years[0]["fy_label"], "FY 2024-25");
    EXPECT_EQ(years[1]["fy_label"], "FY 2023-24");
    // Joining the keys in iteration order fixes their order as well as their names; every key adds
    // a space, hence the one at the end of the expected text.
    std::string keys;
    for (const auto& [key, value] : years[0].items()) keys += key + " ";
    EXPECT_EQ(keys, "fy_id company_id start_date end_date status closed_at created_at updated_at fy_label ");
}

TEST(FinancialYearRangeTest, DefaultsToTheAprilYearOrTakesTheSelectedOne) {
    // 15 March 2025 comes before April, so its year began in April 2024, while midnight on 1 April
    // 2025 already opens the next year. Both ranges end at the midnight that opens 31 March.
    EXPECT_EQ(ReportRepo::getFinancialYearRange(std::nullopt, local(2025, 3, 15, 10)),
              std::make_pair(local(2024, 4, 1), local(2025, 3, 31)));
    EXPECT_EQ(ReportRepo::getFinancialYearRange(std::nullopt, local(2025, 4, 1)),
              std::make_pair(local(2025, 4, 1), local(2026, 3, 31)));
    // Bounds of a selected year are returned as they stand, and the current time, here 0, plays no
    // part.
    EXPECT_EQ(ReportRepo::getFinancialYearRange(R"({"fy_id":"x","start_date":123,"end_date":456})", 0),
              std::make_pair(std::int64_t{123}, std::int64_t{456}));
    // Text that is not JSON, a missing end date and a start date sent as a string must each throw,
    // not fall back on the April year.
    for (const char* bad : {"not json", R"({"start_date":1})", R"({"start_date":"1","end_date":2})"}) {
        EXPECT_THROW(ReportRepo::getFinancialYearRange(std::string(bad), 0), AppError) << bad;
    }
}

}  // namespace
}  // namespace qv
