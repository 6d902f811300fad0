// The invoice list and its search on books written by the books tool (vouchers, receipts, notes,
// advances and a busy walk-in customer), a small book against a large one: the first page, a page
// 90% deep, the page holding the busiest party's newest invoice, a search by number and one by a
// fragment of a name must each cost about the same on both (target: large/small within 2x),
// because the list pages by key, reads each row's outstanding from the settlement totals and
// searches through indexes. Each page is read as the list reads it, with every posted invoice's
// payment status; each search as the list runs it, each found invoice's status included. The
// ledger screen's page of the busiest customer, first and 90% deep, holds to the same target, as
// it pages by key through the party's ledger entries.
//
// Sizes: QV_BENCH_LIST_SMALL (default 1,000) and QV_BENCH_LIST_BOOK or `--book=N` (default
// 10,000) sale invoices with the tool's mix around them. Both books are made once and cached under
// <build>/bench-books/ (QV_BENCH_BOOKS_DIR moves the cache); each run reads copies of its own.
#include "common/BenchBooks.h"
#include "common/BookCopy.h"
#include "common/DocumentsYear.h"
#include "common/RatioReporter.h"
#include "db/AppDatabase.h"
#include "db/reports/MiscRepo.h"
#include "services/invoices/InvoiceListState.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct ListBook {
    std::string name;
    std::unique_ptr<qv::bench::BookCopy> copy;
    std::string path;
    std::string companyId;
    std::string fyId;
    std::int64_t invoices = 0;
    std::optional<qv::PageKey> deepKey;
    std::optional<qv::PageKey> busiestKey;
    std::string number;
    std::string nameFragment;
    std::string busiestAccount;
    std::optional<qv::PageKey> ledgerDeepKey;
};

qv::Json one(const std::string& sql, const qv::Json& params) {
    return qv::AppDatabase::shared().queryOne(sql, params).value();
}

// The key of the list's row just before (newer than) the row `offset` rows down: the page after
// it starts with that row. None for the top of the list.
std::optional<qv::PageKey> keyBefore(const ListBook& book, std::int64_t offset) {
    if (offset <= 0) return std::nullopt;
    const qv::Json row = one("SELECT doc_date, doc_id FROM invoice WHERE company_id = ? AND fy_id = ?"
                             " AND doc_type = 'SALE' AND is_deleted = 0 ORDER BY doc_date DESC, doc_id DESC"
                             " LIMIT 1 OFFSET ?",
                             qv::Json::array({book.companyId, book.fyId, offset - 1}));
    return qv::PageKey{row.at("doc_date").get<std::int64_t>(), row.at("doc_id").get<std::string>()};
}

// Where in the list (rows above it) the invoice `docId` stands.
std::int64_t rowsAbove(const ListBook& book, const std::string& docId) {
    return one("SELECT COUNT(*) AS n FROM invoice i, (SELECT doc_date, doc_id FROM invoice WHERE doc_id = ?2) x"
               " WHERE i.company_id = ?1 AND i.fy_id = ?3 AND i.doc_type = 'SALE' AND i.is_deleted = 0"
               " AND (i.doc_date > x.doc_date OR (i.doc_date = x.doc_date AND i.doc_id > x.doc_id))",
               qv::Json::array({book.companyId, docId, book.fyId}))
        .at("n")
        .get<std::int64_t>();
}

// The key of the ledger screen's row 90% down the busiest customer's ledger.
std::optional<qv::PageKey> ledgerKeyDeep(const ListBook& book) {
    const qv::Json scope = qv::Json::array({book.busiestAccount, book.fyId});
    const std::int64_t legs = one("SELECT COUNT(*) AS n FROM transaction_line tl JOIN transactions t"
                                  " ON t.transaction_id = tl.transaction_id WHERE tl.party_account_id = ?"
                                  " AND t.fy_id = ? AND t.is_deleted = 0",
                                  scope)
                                  .at("n")
                                  .get<std::int64_t>();
    if (legs < 10) return std::nullopt;
    const qv::Json row = one("SELECT t.transaction_date AS transactionDate, t.transaction_id, tl.transaction_line_id"
                             " FROM transaction_line tl JOIN transactions t ON t.transaction_id = tl.transaction_id"
                             " WHERE tl.party_account_id = ? AND t.fy_id = ? AND t.is_deleted = 0"
                             " ORDER BY 1, 2, 3 LIMIT 1 OFFSET ?",
                             qv::Json::array({book.busiestAccount, book.fyId, legs * 9 / 10}));
    return qv::MiscRepo::ledgerKeyAfter(row);
}

ListBook openBook(const std::string& name, int invoices) {
    ListBook book;
    book.name = name;
    book.copy = std::make_unique<qv::bench::BookCopy>(qv::bench::BenchBooks::book(invoices));
    book.path = book.copy->path().string();
    qv::AppDatabase::instance().setPath(book.path);
    const qv::Json year = qv::bench::DocumentsYear::ofOpenBook();
    book.companyId = year.at("company_id").get<std::string>();
    book.fyId = year.at("fy_id").get<std::string>();
    const qv::Json scope = qv::Json::array({book.companyId, book.fyId});
    book.invoices = one("SELECT COUNT(*) AS n FROM invoice WHERE company_id = ? AND fy_id = ? AND doc_type = 'SALE'"
                        " AND is_deleted = 0",
                        scope)
                        .at("n")
                        .get<std::int64_t>();
    book.deepKey = keyBefore(book, book.invoices * 9 / 10);
    // The customer with the most legs on its account (the walk-in customer in the tool's books).
    const qv::Json busiest = one(
        "SELECT i.doc_id, i.doc_number FROM invoice i JOIN party p ON p.party_id = i.party_id"
        " WHERE i.company_id = ?1 AND i.fy_id = ?2 AND i.doc_type = 'SALE' AND i.is_deleted = 0 AND p.account_id ="
        " (SELECT l.party_account_id FROM transaction_line l WHERE l.company_id = ?1 AND l.party_account_id IS NOT NULL"
        "  GROUP BY l.party_account_id ORDER BY COUNT(*) DESC LIMIT 1)"
        " ORDER BY i.doc_date DESC, i.doc_id DESC LIMIT 1",
        scope);
    book.busiestKey = keyBefore(book, rowsAbove(book, busiest.at("doc_id").get<std::string>()));
    book.busiestAccount = one("SELECT p.account_id FROM invoice i JOIN party p ON p.party_id = i.party_id"
                              " WHERE i.doc_id = ?",
                              qv::Json::array({busiest.at("doc_id").get<std::string>()}))
                              .at("account_id")
                              .get<std::string>();
    book.ledgerDeepKey = ledgerKeyDeep(book);
    const qv::Json deep = one("SELECT doc_number FROM invoice WHERE company_id = ? AND fy_id = ? AND doc_type = 'SALE'"
                              " AND is_deleted = 0 AND status = 'POSTED' ORDER BY doc_date ASC LIMIT 1 OFFSET 3",
                              scope);
    book.number = deep.at("doc_number").get<std::string>();
    // The five characters of the name of the customer with the fewest invoices (the busiest one
    // aside) that the fewest invoices' names hold: a search a user makes for one party. Its cost
    // follows what it finds, which grows with the book, so the count is printed beside it.
    const qv::Json rare = one("SELECT party_name FROM invoice WHERE company_id = ?1 AND fy_id = ?2 AND doc_type = 'SALE'"
                              " AND is_deleted = 0 AND length(party_name) >= 6 AND party_id <> (SELECT party_id FROM invoice"
                              " WHERE company_id = ?1 GROUP BY party_id ORDER BY COUNT(*) DESC LIMIT 1) GROUP BY party_name"
                              " ORDER BY COUNT(*) ASC, party_name LIMIT 1",
                              scope);
    const std::string partyName = rare.at("party_name").get<std::string>();
    std::int64_t fewest = -1;
    for (std::size_t at = 0; at + 5 <= partyName.size(); ++at) {
        const std::string fragment = partyName.substr(at, 5);
        const std::int64_t found = one("SELECT COUNT(*) AS n FROM invoice WHERE company_id = ? AND fy_id = ?"
                                       " AND instr(party_name, ?) > 0",
                                       qv::Json::array({book.companyId, book.fyId, fragment}))
                                       .at("n")
                                       .get<std::int64_t>();
        if (fewest < 0 || found < fewest) {
            fewest = found;
            book.nameFragment = fragment;
        }
    }
    std::printf("%s book: %lld sale invoices in the year; number search \"%s\", name search \"%s\" (%lld found)\n",
                name.c_str(), static_cast<long long>(book.invoices), book.number.c_str(), book.nameFragment.c_str(),
                static_cast<long long>(fewest));
    return book;
}

// The list's search without its preferences: the first page found, each with its payment status.
std::vector<qv::Json> searchAsTheList(const ListBook& book, const std::string& text) {
    return qv::InvoiceListState("SALE", book.companyId).searchPage(text, book.fyId, std::nullopt);
}

void registerList(const ListBook& book) {
    const auto page = [&book](const std::string& what, std::optional<qv::PageKey> key) {
        benchmark::RegisterBenchmark(("invoice_list/" + book.name + "/" + what).c_str(),
                                     [&book, key](benchmark::State& state) {
                                         qv::AppDatabase::instance().setPath(book.path);
                                         const qv::InvoiceListState list("SALE", book.companyId);
                                         for (auto _ : state) benchmark::DoNotOptimize(list.page(book.fyId, key));
                                     });
    };
    page("first", std::nullopt);
    page("deep90", book.deepKey);
    page("busiest", book.busiestKey);
    const auto search = [&book](const std::string& what, const std::string& text) {
        benchmark::RegisterBenchmark(("invoice_search/" + book.name + "/" + what).c_str(),
                                     [&book, text](benchmark::State& state) {
                                         qv::AppDatabase::instance().setPath(book.path);
                                         for (auto _ : state) benchmark::DoNotOptimize(searchAsTheList(book, text));
                                     });
    };
    search("number", book.number);
    search("name", book.nameFragment);
    // The ledger screen's page of the busiest customer, first and 90% deep, as the screen reads it.
    const auto ledger = [&book](const std::string& what, std::optional<qv::PageKey> key) {
        benchmark::RegisterBenchmark(("party_ledger/" + book.name + "/" + what).c_str(),
                                     [&book, key](benchmark::State& state) {
                                         qv::AppDatabase::instance().setPath(book.path);
                                         for (auto _ : state) {
                                             benchmark::DoNotOptimize(qv::MiscRepo::getCustomerLedger(
                                                 book.busiestAccount, book.companyId, book.fyId, key));
                                         }
                                     });
    };
    ledger("first", std::nullopt);
    ledger("deep90", book.ledgerDeepKey);
}

}  // namespace

int main(int argc, char** argv) {
    const int largeSize = qv::bench::BenchBooks::sizeArgument(argc, argv, "QV_BENCH_LIST_BOOK", 10'000);
    const ListBook small = openBook("small", qv::bench::BenchBooks::environmentSize("QV_BENCH_LIST_SMALL", 1'000));
    const ListBook large = openBook("large", largeSize);
    registerList(small);
    registerList(large);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::vector<qv::bench::RatioReporter::Target> targets;
    for (const char* what : {"invoice_list/%s/first", "invoice_list/%s/deep90", "invoice_list/%s/busiest",
                             "invoice_search/%s/number", "invoice_search/%s/name", "party_ledger/%s/first",
                             "party_ledger/%s/deep90"}) {
        char largeName[64];
        char smallName[64];
        std::snprintf(largeName, sizeof largeName, what, "large");
        std::snprintf(smallName, sizeof smallName, what, "small");
        targets.push_back({std::string(largeName) + ", large book / small book", largeName, smallName, 2.0});
    }
    reporter.printTargets(targets);
    qv::AppDatabase::instance().setPath({});
    benchmark::Shutdown();
    return 0;
}
