/*
 * Checks that lists read page by page after a key hold the same rows in the same order as lists
 * read by offset. Each test walks the same generated books twice, once by stepping a position and
 * once by turning the last row of each page into the key for the next, and then compares the two
 * vectors. The loops end at the first empty page. A check on the size goes with each comparison,
 * so that two empty lists cannot pass as agreement.
 */
#include "TestDatabase.h"
#include "books/SyntheticBooks.h"
#include "db/documents/CreditDebitNoteRepo.h"
#include "db/documents/InvoiceRepo.h"
#include "db/ledger/TransactionRepo.h"
#include "db/reports/MiscRepo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv::test {
namespace {

// Pages read by key must list exactly what pages read by offset list, in the same order, even
// where many rows share one date (the key's id then decides).
class KeysetPagingTest : public ::testing::Test {
protected:
    // Declared before books because members are initialised in order, and generating the books
    // needs the database to be there.
    TestDatabase files;
    BooksSummary books = SyntheticBooks(31).generate(60);

    void SetUp() override {
        // Every third invoice, voucher and leg's voucher on one shared date.
        files.db().execute("UPDATE invoice SET doc_date = (SELECT MIN(doc_date) FROM invoice) WHERE rowid % 3 = 0");
        files.db().execute(
            "UPDATE credit_debit_note SET doc_date = (SELECT MIN(doc_date) FROM credit_debit_note) WHERE rowid % 2 = 0");
        // The voucher test expects more than 100 vouchers, so about a third is well over the ten
        // rows of a page, and page edges fall inside the shared date.
        files.db().execute(
            "UPDATE transactions SET transaction_date = (SELECT MIN(transaction_date) FROM transactions)"
            " WHERE rowid % 3 = 0");
    }
};

TEST_F(KeysetPagingTest, InvoicePagesByKeyMatchPagesByOffset) {
    std::vector<std::string> byOffset;
    // The last argument is a page index and steps by one; the voucher, ledger and cash book lists
    // take a row offset and step by ten.
    for (std::int64_t page = 0;; ++page) {
        const auto rows = InvoiceRepo::getAllByOffset("SALE", books.fyId, books.companyId, page);
        for (const Invoice& invoice : rows) byOffset.push_back(invoice.docId);
        if (rows.empty()) break;
    }
    std::vector<std::string> byKey;
    // Without a value the first page is asked for.
    std::optional<PageKey> after;
    for (;;) {
        const auto rows = InvoiceRepo::getPageAfter("SALE", books.fyId, books.companyId, after);
        // Must come before the key is built, since back() on an empty vector is undefined.
        if (rows.empty()) break;
        for (const Invoice& invoice : rows) byKey.push_back(invoice.docId);
        // The key needs the id beside the date. If five rows share a date and a page ends on the
        // third, the date alone could not tell that two are still to come.
        after = PageKey{rows.back().docDate, rows.back().docId};
    }
    EXPECT_GT(byOffset.size(), 50u);
    EXPECT_EQ(byKey, byOffset);
}

TEST_F(KeysetPagingTest, NotePagesByKeyMatchPagesByOffset) {
    // The type is streamed into the checks below, so a failure tells which kind of note went
    // wrong.
    for (const char* type : {"CREDIT_NOTE", "DEBIT_NOTE"}) {
        std::vector<std::string> byOffset;
        for (std::int64_t page = 0;; ++page) {
            const auto rows = CreditDebitNoteRepo::getAllByOffset(type, books.fyId, books.companyId, page);
            for (const CreditDebitNote& note : rows) byOffset.push_back(note.docId);
            if (rows.empty()) break;
        }
        std::vector<std::string> byKey;
        std::optional<PageKey> after;
        for (;;) {
            const auto rows = CreditDebitNoteRepo::getPageAfter(type, books.fyId, books.companyId, after);
            if (rows.empty()) break;
            for (const CreditDebitNote& note : rows) byKey.push_back(note.docId);
            after = PageKey{rows.back().docDate, rows.back().docId};
        }
        EXPECT_FALSE(byOffset.empty()) << type;
        EXPECT_EQ(byKey, byOffset) << type;
    }
}

TEST_F(KeysetPagingTest, VoucherPagesByKeyMatchPagesByOffset) {
    const std::int64_t from = 0;
    // The date range is left wide open, so that paging alone decides where each list is cut.
    const std::int64_t to = INT64_MAX;
    std::vector<std::string> byOffset;
    for (int offset = 0;; offset += 10) {
        const auto views = TransactionRepo::getAllWithLines(books.companyId, std::nullopt, from, books.fyId, offset,
                                                            "", to);
        for (const TransactionView& view : views) byOffset.push_back(view.transactionId);
        if (views.empty()) break;
    }
    std::vector<std::string> byKey;
    std::optional<PageKey> after;
    for (;;) {
        // Passing the optional key where the offset stood selects paging by key; the other
        // arguments must stay equal, or the two lists would answer different questions.
        const auto views = TransactionRepo::getAllWithLines(books.companyId, std::nullopt, from, books.fyId, after,
                                                            "", to);
        if (views.empty()) break;
        for (const TransactionView& view : views) {
            byKey.push_back(view.transactionId);
            // Comparing ids would not notice a voucher that came back without its legs, so that is
            // checked here.
            EXPECT_FALSE(view.lines.empty()) << view.voucherNo;
        }
        after = PageKey{views.back().date, views.back().transactionId};
    }
    EXPECT_GT(byOffset.size(), 100u);
    EXPECT_EQ(byKey, byOffset);
}

TEST_F(KeysetPagingTest, LedgerPagesByKeyMatchPagesByOffset) {
    // The party account with the most legs is taken, so that its ledger runs over several pages.
    const auto busiest = files.db().queryOne(
        "SELECT party_account_id FROM transaction_line WHERE party_account_id IS NOT NULL"
        " GROUP BY party_account_id ORDER BY COUNT(*) DESC LIMIT 1");
    const std::string account = busiest->at("party_account_id").get<std::string>();
    std::vector<std::string> byOffset;
    for (std::int64_t offset = 0;; offset += 10) {
        const auto rows = MiscRepo::getCustomerLedger(account, books.companyId, books.fyId, offset);
        for (const Json& row : rows) byOffset.push_back(row.at("transaction_id").get<std::string>());
        if (rows.empty()) break;
    }
    std::vector<std::string> byKey;
    std::optional<PageKey> after;
    for (;;) {
        // The walk by key reads getSupplierLedger and the walk by offset getCustomerLedger, so the
        // comparison also holds the two calls to the same rows for one account.
        const auto rows = MiscRepo::getSupplierLedger(account, books.companyId, books.fyId, after);
        if (rows.empty()) break;
        for (const Json& row : rows) byKey.push_back(row.at("transaction_id").get<std::string>());
        // The repo makes the key from the row, so the test does not depend on how a ledger row is
        // keyed.
        after = MiscRepo::ledgerKeyAfter(rows.back());
    }
    EXPECT_GT(byOffset.size(), 20u);
    EXPECT_EQ(byKey, byOffset);
}

TEST_F(KeysetPagingTest, CashBookPagesByKeyMatchPagesByOffset) {
    const std::int64_t from = 0;
    // In epoch milliseconds this lies in the year 2096, far beyond the books.
    const std::int64_t to = 4'000'000'000'000;
    std::vector<std::string> byOffset;
    for (int offset = 0;; offset += 10) {
        const auto rows = TransactionRepo::getCashFlow(books.companyId, from, to, 10, offset);
        // Whole rows are compared as text, because a transaction id would not tell two cash legs
        // of one voucher apart.
        for (const Json& row : rows) byOffset.push_back(row.dump());
        if (rows.empty()) break;
    }
    std::vector<std::string> byKey;
    std::optional<PageKey> after;
    for (;;) {
        const auto rows = TransactionRepo::getCashFlow(books.companyId, from, to, 10, after);
        if (rows.empty()) break;
        // Each row is copied, because the key below still reads transaction_line_id from the last
        // one.
        for (Json row : rows) {
            row.erase("transaction_line_id");  // only pages by key carry it
            byKey.push_back(row.dump());
        }
        const Json& last = rows.back();
        // One voucher can have several legs in the cash book, so the leg's id is the third part of
        // the key.
        after = PageKey{last.at("transaction_date").get<std::int64_t>(), last.at("transaction_id").get<std::string>(),
                        last.at("transaction_line_id").get<std::string>()};
    }
    EXPECT_GT(byOffset.size(), 20u);
    EXPECT_EQ(byKey, byOffset);
}

}  // namespace
}  // namespace qv::test
