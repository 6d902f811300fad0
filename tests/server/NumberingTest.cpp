#include "ServerFixture.h"

#include "server/FinancialYearCalc.h"

#include <cctype>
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

// A request that names its document is answered again with the number that document, type and year
// were given on the same machine: a machine that lost the first answer posts under the number the
// counter gave. Other documents, types, years and machines count on; a request naming none counts
// as before.
TEST_F(NumberingTest, ADocumentAskingAgainIsGivenTheNumberItWasGiven) {
    const Account a = account("rita", "9000000024");
    const std::string first = "0b6f1c2e-8d4a-4c3b-9e7f-1a2b3c4d5e6f";
    const std::string second = "7c1d2e3f-4a5b-4c6d-8e9f-0a1b2c3d4e5f";
    const auto named = [&](const Account& who, const std::string& companyId, const std::string& docId,
                           const std::string& type, const std::string& date) {
        return post("misc/generate-doc-number",
                    Json{{"docType", type}, {"docPrefix", "INV"}, {"docDate", date}, {"companyId", companyId},
                         {"docId", docId}},
                    who.token);
    };
    struct Step {
        const char* what;
        std::string docId;  // none when empty
        const char* type;
        const char* date;
        const char* expected;
    };
    std::string shouted = first;
    for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const Step steps[] = {
        {"a document's first request", first, "SALE", "2025-06-01", "INV/0001"},
        {"the same document again", first, "SALE", "2025-06-01", "INV/0001"},
        {"again, another day of the year", first, "SALE", "2026-02-01", "INV/0001"},
        {"again, its id in capitals", shouted, "SALE", "2025-06-01", "INV/0001"},
        {"another document", second, "SALE", "2025-06-01", "INV/0002"},
        {"a request naming none", "", "SALE", "2025-06-01", "INV/0003"},
        {"the first document in another year", first, "SALE", "2026-04-01", "INV/0001"},
        {"the first document as another type", first, "PURCHASE", "2025-06-01", "INV/0001"},
        {"the first document once more", first, "SALE", "2025-06-01", "INV/0001"},
        {"the second once more", second, "SALE", "2025-06-01", "INV/0002"},
        {"the counter moved once for each", "", "SALE", "2025-06-01", "INV/0004"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const Reply reply = step.docId.empty() ? generate(a, step.type, "INV", step.date)
                                               : named(a, a.companyId, step.docId, step.type, step.date);
        ASSERT_EQ(reply.status, 201) << reply.body.dump();
        EXPECT_EQ(reply.body["document_number"], step.expected);
    }

    // The account on another machine, posting the same draft, makes a posting of its own: it
    // takes a number of its own, which it is given again when it asks again.
    Account elsewhere = a;
    elsewhere.token = post("auth/login", Json{{"username", "rita@example.com"}, {"password", kPassword},
                                              {"device_id", "DESKTOP-2"}, {"device_name", "host"},
                                              {"os_name", "windows"}, {"appVersion", "1.0.0"}})
                          .body.value("accessToken", "");
    for (int ask = 0; ask < 2; ++ask) {
        EXPECT_EQ(named(elsewhere, a.companyId, first, "SALE", "2025-06-01").body["document_number"], "INV/0005");
    }
    EXPECT_EQ(named(a, a.companyId, first, "SALE", "2025-06-01").body["document_number"], "INV/0001");

    // Another account can neither read the number through the company nor reuse it: its own
    // company's counter gives the same document id a number of its own, and a's is untouched.
    const Account b = account("sana", "9000000025");
    EXPECT_EQ(named(b, a.companyId, first, "SALE", "2025-06-01").status, 403);
    const Reply own = named(b, b.companyId, first, "SALE", "2025-06-01");
    ASSERT_EQ(own.status, 201) << own.body.dump();
    EXPECT_EQ(own.body["document_number"], "INV/0001");
    EXPECT_EQ(generate(b, "SALE", "INV", "2025-06-01").body["document_number"], "INV/0002");
    EXPECT_EQ(generate(a, "SALE", "INV", "2025-06-01").body["document_number"], "INV/0006");
}

// What is kept per document is bounded by the id's form: anything but a UUID is refused, and
// takes no number.
TEST_F(NumberingTest, ADocumentIdThatIsNoUuidIsRefused) {
    const Account a = account("tara", "9000000026");
    const std::string longId = std::string(60000, 'a');
    const Json malformed[] = {"",
                              "doc-1",
                              "0b6f1c2e-8d4a-4c3b-9e7f-1a2b3c4d5e6",    // a digit short
                              "0b6f1c2e-8d4a-4c3b-9e7f-1a2b3c4d5e6f0",  // a digit over
                              "0b6f1c2e08d4a-4c3b-9e7f-1a2b3c4d5e6f",   // a hyphen moved
                              "0b6f1c2e-8d4a-4c3b-9e7f-1a2b3c4d5e6g",   // not hex
                              longId,
                              5,
                              Json::array()};
    for (const Json& docId : malformed) {
        const Reply reply = post("misc/generate-doc-number",
                                 Json{{"docType", "SALE"}, {"docPrefix", "INV"}, {"docDate", "2025-06-01"},
                                      {"companyId", a.companyId}, {"docId", docId}},
                                 a.token);
        EXPECT_EQ(reply.status, 400) << docId.dump().substr(0, 60);
    }
    EXPECT_EQ(generate(a, "SALE", "INV", "2025-06-01").body["document_number"], "INV/0001");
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
