/*
 * Generates a set of books in a fresh database and reads the sales and purchase registers back
 * over chosen periods. The tests pick documents by SQL or from the register's own rows, change
 * their date, status or cancelled flag directly in the invoice table, and read the register again
 * to see which rows moved. The row list and the summary are read with the same company, year and
 * period, so the two can be compared.
 */
#include "TestDatabase.h"
#include "base/LocalTime.h"
#include "books/SyntheticBooks.h"
#include "db/registers/RegisterRepo.h"

#include <gtest/gtest.h>

#include <string>

namespace qv::test {
namespace {

// generate() is not handed files_, yet the tests find its documents there, so the database must
// exist before SetUp runs; as a member it is built before then.
class RegisterRepoTest : public ::testing::Test {
protected:
    void SetUp() override { summary_ = SyntheticBooks(5).generate(60); }

    // The table name is joined into the SQL because a placeholder can only stand for a value,
    // while the type is bound. The result is dereferenced unchecked, so the generated books must
    // hold at least one document of that type.
    std::string firstDoc(const std::string& table, const std::string& type) {
        return files_.db()
            .queryOne("SELECT doc_id FROM " + table + " WHERE doc_type = ? ORDER BY doc_date LIMIT 1",
                      Json::array({type}))
            ->at("doc_id")
            .get<std::string>();
    }
    // Company and year are those of the generated books, so a test varies only the side and the
    // period, given in milliseconds.
    std::vector<Json> rows(RegisterRepo::Side side, std::int64_t from, std::int64_t to) {
        return RegisterRepo::getRows(side, summary_.companyId, summary_.fyId, from, to);
    }
    static bool holds(const std::vector<Json>& rows, const std::string& docId) {
        for (const Json& row : rows) {
            if (row["docId"] == docId) return true;
        }
        return false;
    }

    TestDatabase files_;
    BooksSummary summary_;
};

TEST_F(RegisterRepoTest, APeriodRunsFromItsFirstMidnightToTheLastMillisecondOfItsLastDay) {
    const std::string doc = firstDoc("invoice", "SALE");
    const std::int64_t dayStart = LocalTime::at(2024, 9, 10);
    // One millisecond before the midnight that opens 11 September, the last instant that still
    // belongs to 10 September.
    const std::int64_t lastMs = LocalTime::at(2024, 9, 11) - 1;
    files_.db().execute("UPDATE invoice SET doc_date = ? WHERE doc_id = ?", Json::array({lastMs, doc}));
    struct Case {
        std::int64_t from;
        std::int64_t to;
        bool listed;
    };
    // A to date picked at midnight, a from date picked late in its day, and the day after.
    for (const Case& c : {Case{dayStart + 15 * 3600000LL, dayStart, true}, Case{lastMs, lastMs, true},
                          Case{lastMs + 1, lastMs + 1, false}, Case{dayStart - 1, dayStart - 1, false}}) {
        // In the first case from is 15:00 and to is 00:00 of the same day, so the invoice at
        // 23:59:59.999 is listed only if from is moved back to the day's start and to is moved on
        // to its end. The last two cases cover only 11 September and only 9 September, the days on
        // either side.
        EXPECT_EQ(holds(rows(RegisterRepo::Side::Sales, c.from, c.to), doc), c.listed) << c.from << " " << c.to;
    }
}

TEST_F(RegisterRepoTest, NotesCarryTheSignOfTheirPartyLegAndUnpostedOrCancelledInvoicesStayOut) {
    const std::int64_t from = 0;
    const std::int64_t to = LocalTime::at(2100, 1, 1);
    const auto sales = rows(RegisterRepo::Side::Sales, from, to);
    const auto purchases = rows(RegisterRepo::Side::Purchase, from, to);
    for (const Json& row : sales) {
        // Comparing two booleans checks both directions at once: a credit note must be below zero,
        // and every other sales row must be zero or more.
        EXPECT_EQ(row["totalAmount"].get<std::int64_t>() < 0, row["docType"] == "CREDIT_NOTE") << row.dump();
    }
    for (const Json& row : purchases) {
        EXPECT_EQ(row["totalAmount"].get<std::int64_t>() < 0, row["docType"] == "DEBIT_NOTE") << row.dump();
    }
    const Json summary = RegisterRepo::getSummary(RegisterRepo::Side::Sales, summary_.companyId, summary_.fyId, from, to);
    EXPECT_GT(summary["creditAmount"].get<std::int64_t>(), 0);

    const std::string draft = firstDoc("invoice", "SALE");
    files_.db().execute("UPDATE invoice SET status = 'DRAFT' WHERE doc_id = ?", Json::array({draft}));
    std::string cancelled;
    for (const Json& row : sales) {
        // Ends with the last SALE row other than the draft. If there were none the id would stay
        // empty, the update would match nothing and the size check below would fail.
        if (row["docType"] == "SALE" && row["docId"] != draft) cancelled = row["docId"].get<std::string>();
    }
    files_.db().execute("UPDATE invoice SET is_cancelled = 1 WHERE doc_id = ?", Json::array({cancelled}));
    const auto after = rows(RegisterRepo::Side::Sales, from, to);
    EXPECT_FALSE(holds(after, draft));
    EXPECT_FALSE(holds(after, cancelled));
    // Both lists cover the same period, so exactly the two changed invoices may be missing; the
    // count also shows that the draft was listed before.
    EXPECT_EQ(after.size(), sales.size() - 2);
    // The summary is read again after the updates, so it has to leave out the same two invoices as
    // the rows do.
    EXPECT_EQ(RegisterRepo::getSummary(RegisterRepo::Side::Sales, summary_.companyId, summary_.fyId, from, to)["totalCount"],
              after.size());
}

}  // namespace
}  // namespace qv::test
