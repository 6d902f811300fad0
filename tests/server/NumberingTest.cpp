#include "ServerFixture.h"

#include "server/FinancialYearCalc.h"

#include <vector>
#include "support/ScopedTimeZone.h"

namespace qv::test {
namespace {

class NumberingTest : public ServerFixture {
protected:
    Reply generate(const Account& a, const std::string& type, const std::string& prefix, const std::string& date) {
        return post("misc/generate-doc-number",
                    Json{{"docType", type}, {"docPrefix", prefix}, {"docDate", date}, {"companyId", a.companyId}},
                    a.token);
    }
};

TEST_F(NumberingTest, NumbersCountPerPrefixTypeAndFinancialYear) {
    const Account a = account("nita", "9000000021");
    struct Step {
        const char* type;
        const char* prefix;
        const char* date;
        const char* expected;
    };
    const Step steps[] = {
        {"SALE", "INV", "2025-04-01", "INV/0001"},
        {"SALE", "INV", "2026-03-31", "INV/0002"},  // same year
        {"SALE", "INV", "2026-04-01", "INV/0001"},  // next year starts again
        {"SALE", "A", "2025-05-01", "A/0001"},      // another prefix
        {"PURCHASE", "INV", "2025-05-01", "INV/0001"},
        {"SALE", "INV", "2025-12-01", "INV/0003"},
        {"DELIVERY_CHALLAN", "", "2025-12-01", "0001"},
    };
    for (const auto& step : steps) {
        const Reply reply = generate(a, step.type, step.prefix, step.date);
        ASSERT_EQ(reply.status, 201) << reply.body.dump();
        EXPECT_EQ(reply.body["document_number"], step.expected) << step.type << " " << step.prefix << " " << step.date;
    }
}

TEST_F(NumberingTest, ReservationsShareTheCounter) {
    const Account a = account("omi", "9000000022");
    generate(a, "OPENING_BALANCE", "OB", "2025-06-01");
    const Reply range = post("misc/reserve-voucher-numbers",
                             Json{{"docType", "OPENING_BALANCE"}, {"docPrefix", "OB"}, {"docDate", "2025-06-02"},
                                  {"companyId", a.companyId}, {"count", 5}},
                             a.token);
    ASSERT_EQ(range.status, 200) << range.body.dump();
    EXPECT_EQ(range.body, (Json{{"start", 2}, {"end", 6}, {"prefix", "OB"}, {"financial_year", "2025-26"}}));
    EXPECT_EQ(generate(a, "OPENING_BALANCE", "OB", "2025-06-03").body["document_number"], "OB/0007");

    // An import with no opening balances still reserves its block, an empty one that uses no number.
    const Reply empty = post("misc/reserve-voucher-numbers",
                             Json{{"docType", "OPENING_BALANCE"}, {"docPrefix", "OB"}, {"docDate", "2025-06-04"},
                                  {"companyId", a.companyId}, {"count", 0}},
                             a.token);
    ASSERT_EQ(empty.status, 200) << empty.body.dump();
    EXPECT_EQ(empty.body["start"], 8);
    EXPECT_EQ(empty.body["end"], 7);
    EXPECT_EQ(generate(a, "OPENING_BALANCE", "OB", "2025-06-05").body["document_number"], "OB/0008");
}

TEST_F(NumberingTest, RefusesBadRequests) {
    const Account a = account("pia", "9000000023");
    EXPECT_EQ(generate(a, "SALE", "INV", "2025-02-30").status, 400);
    EXPECT_EQ(generate(a, "SALE", "INV", "01-04-2025").status, 400);
    EXPECT_EQ(generate(a, "", "INV", "2025-04-01").status, 400);
    for (const Json& count : {Json(-3), Json("5"), Json(100001)}) {
        EXPECT_EQ(post("misc/reserve-voucher-numbers",
                       Json{{"docType", "X"}, {"docPrefix", "OB"}, {"docDate", "2025-06-02"},
                            {"companyId", a.companyId}, {"count", count}},
                       a.token)
                      .status,
                  400)
            << count.dump();
    }
}

TEST(FinancialYearCalcTest, TheNextYearIsOpenFromTheFirstOfMarch) {
    const std::int64_t firstOfMarch = 1772303400000LL;  // 1 March 2026 00:00 IST
    const auto starts = [](std::int64_t ms) {
        std::vector<int> years;
        for (const auto& year : FinancialYearCalc::openAt(ms)) years.push_back(year.startYear);
        return years;
    };
    EXPECT_EQ(starts(firstOfMarch - 1), std::vector<int>{2025});
    EXPECT_EQ(starts(firstOfMarch), (std::vector<int>{2025, 2026}));
    EXPECT_EQ(starts(1774981799999LL), (std::vector<int>{2025, 2026}));  // 31 March, the last millisecond
    EXPECT_EQ(starts(1774981800000LL), std::vector<int>{2026});
}

TEST(FinancialYearCalcTest, YearsRunFromAprilToMarchIndianTimeWhateverTheServersZone) {
    // A server abroad or on UTC must still start the year at Indian midnight (18:30 UTC).
    for (const char* zone : {"Asia/Kolkata", "UTC", "America/New_York"}) {
        SCOPED_TRACE(zone);
        const ScopedTimeZone inZone(zone);
        const auto year = FinancialYearCalc::forIsoDate("2025-03-31");
        ASSERT_TRUE(year);
        EXPECT_EQ(year->label(), "2024-25");
        EXPECT_EQ(FinancialYearCalc::forIsoDate("2025-04-01")->label(), "2025-26");
        EXPECT_EQ(FinancialYearCalc::forIsoDate("2099-12-31")->label(), "2099-00");
        EXPECT_FALSE(FinancialYearCalc::forIsoDate("2024-13-01"));
        // 1 April 2025 00:00 IST and the last millisecond of 31 March 2026.
        EXPECT_EQ(FinancialYearCalc::forStartYear(2025).startMs, 1743445800000LL);
        EXPECT_EQ(FinancialYearCalc::forStartYear(2025).endMs, 1774981799999LL);
        EXPECT_EQ(FinancialYearCalc::containing(1774981799999LL).startYear, 2025);
        EXPECT_EQ(FinancialYearCalc::containing(1774981800000LL).startYear, 2026);
        // Before 1970 the instants are negative and still fall on the right side of midnight.
        EXPECT_EQ(FinancialYearCalc::forStartYear(1960).startMs, -307776600000LL);
        EXPECT_EQ(FinancialYearCalc::containing(-307776600000LL).startYear, 1960);
        EXPECT_EQ(FinancialYearCalc::containing(-307776600001LL).startYear, 1959);
    }
}

}  // namespace
}  // namespace qv::test
