// The book reports on books-tool books. The statements read the yearly totals of the accounts, not
// the legs, so they are held to what they must read: the bare read of those totals with nothing
// done (their floor), on the large book, and their growth from the small book to the large one
// against the growth of that floor (the totals grow with the parties, not with the sales).
// Besides: pages 90% deep against first pages, and the stock summary against one bare aggregate
// over the stock movements, on the large book. The large book has `--book=N` sale invoices, or
// QV_BENCH_REPORTS_BOOK (default 2,000; the 100,000 book of the targets is `--book=100000`), the
// small one QV_BENCH_REPORTS_SMALL (default 1,000); each is made once and kept under
// <build>/bench-books/ (QV_BENCH_BOOKS_DIR moves it), and each run reads copies of its own.
#include "common/BenchBooks.h"
#include "common/BookCopy.h"
#include "common/DocumentsYear.h"
#include "common/RatioReporter.h"
#include "db/AppDatabase.h"
#include "db/partybooks/OutstandingRepo.h"
#include "db/partybooks/PartyLedgerRepo.h"
#include "db/registers/RegisterRepo.h"
#include "db/registers/StockSummaryRepo.h"
#include "db/statements/StatementRepo.h"
#include "db/years/YearsToDate.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qv::Json;

constexpr int kPage = 50;

// What every benchmark reads: the company, the year holding its documents, and the keys of pages
// 90% deep.
struct Book {
    std::string name;
    std::unique_ptr<qv::bench::BookCopy> copy;
    std::string company;
    std::string fy;
    std::int64_t yearStart = 0;
    std::int64_t yearEnd = 0;
    std::optional<qv::RegisterKey> registerDeep;
    std::optional<qv::OutstandingKey> outstandingDeep;
    std::string busyAccount;
    std::optional<qv::PartyLedgerKey> ledgerDeep;

    void use() const { qv::AppDatabase::instance().setPath(copy->path().string()); }
};

qv::Database& db() { return qv::AppDatabase::instance().database(); }

std::unique_ptr<Book> open(const std::string& name, int invoices) {
    auto book = std::make_unique<Book>();
    book->name = name;
    book->copy = std::make_unique<qv::bench::BookCopy>(qv::bench::BenchBooks::book(invoices));
    book->use();
    const Json year = qv::bench::DocumentsYear::ofOpenBook();
    book->company = year["company_id"].get<std::string>();
    book->fy = year["fy_id"].get<std::string>();
    book->yearStart = year["start_date"].get<std::int64_t>();
    book->yearEnd = year["end_date"].get<std::int64_t>();
    const auto rows = qv::RegisterRepo::getRows(qv::RegisterRepo::Side::Sales, book->company, book->fy,
                                                book->yearStart, book->yearEnd);
    if (rows.size() > 10) book->registerDeep = qv::RegisterKey::of(rows[rows.size() * 9 / 10]);
    const auto owed = qv::OutstandingRepo::getCustomerReceivables(book->company, book->fy, book->yearEnd);
    if (owed.size() > 10) book->outstandingDeep = qv::OutstandingRepo::keyAfter(owed[owed.size() * 9 / 10]);
    book->busyAccount = db().query("SELECT party_account_id FROM party_ledger_entry GROUP BY party_account_id"
                                   " ORDER BY COUNT(*) DESC LIMIT 1").at(0)["party_account_id"].get<std::string>();
    const auto ledger = qv::PartyLedgerRepo::getAccountLedger(book->busyAccount, book->fy, book->company);
    if (ledger.size() > 10) book->ledgerDeep = qv::PartyLedgerRepo::keyAfter(ledger[ledger.size() * 9 / 10]);
    std::printf("%s book (%d sales): %zu sales register rows, %zu receivables, %zu legs' vouchers on the busiest"
                " party\n", name.c_str(), invoices, rows.size(), owed.size(), ledger.size());
    return book;
}

// What the statements must read, with nothing done: the company's accounts, and the account totals
// of the year and of the years before it from the yearly totals, every row handed to C++.
void readStatementRows(const Book& book) {
    benchmark::DoNotOptimize(db().query("SELECT account_id, account_name, account_type, account_code, is_deleted"
                                        " FROM account WHERE company_id = ?",
                                        Json::array({book.company})));
    for (const std::string& years : {std::string("fy_id = ?"), qv::YearsToDate::before("fy_id")}) {
        benchmark::DoNotOptimize(db().query("SELECT account_id AS id, SUM(debit_paise) AS debit,"
                                            " SUM(credit_paise) AS credit FROM ledger_balance WHERE company_id = ? AND " +
                                                years + " AND account_id <> '' GROUP BY account_id",
                                            Json::array({book.company, book.fy})));
    }
}

using Read = std::function<void(const Book&)>;

const std::vector<std::pair<const char*, Read>>& statements() {
    static const std::vector<std::pair<const char*, Read>> all = {
        {"statements_floor", readStatementRows},
        {"trial_balance",
         [](const Book& b) { benchmark::DoNotOptimize(qv::StatementRepo::getTrialBalanceData(b.yearEnd, b.company, b.fy)); }},
        {"balance_sheet",
         [](const Book& b) { benchmark::DoNotOptimize(qv::StatementRepo::getBalanceSheetData(b.yearEnd, b.company, b.fy)); }},
        {"profit_loss",
         [](const Book& b) {
             benchmark::DoNotOptimize(qv::StatementRepo::getProfitLossData(b.company, b.yearStart, b.fy, b.yearEnd));
         }},
    };
    return all;
}

void add(const std::string& name, const Book& book, const Read& read) {
    benchmark::RegisterBenchmark(name.c_str(), [&book, read](benchmark::State& state) {
        book.use();
        for (auto _ : state) read(book);
    })->Unit(benchmark::kMillisecond);
}

void addStatements(const Book& book) {
    for (const auto& [name, read] : statements()) add(std::string(name) + "/" + book.name, book, read);
}

// Pages first and 90% deep, and the stock summary, on one book.
void addPages(const Book& book) {
    const auto page = [&book](const char* name, Read read) { add(name, book, std::move(read)); };
    page("register_page/0", [](const Book& b) {
        benchmark::DoNotOptimize(qv::RegisterRepo::getRows(qv::RegisterRepo::Side::Sales, b.company, b.fy, b.yearStart,
                                                           b.yearEnd, kPage, std::nullopt));
    });
    page("register_page/1", [](const Book& b) {
        benchmark::DoNotOptimize(qv::RegisterRepo::getRows(qv::RegisterRepo::Side::Sales, b.company, b.fy, b.yearStart,
                                                           b.yearEnd, kPage, b.registerDeep));
    });
    page("outstanding_page/0", [](const Book& b) {
        benchmark::DoNotOptimize(
            qv::OutstandingRepo::getCustomerReceivables(b.company, b.fy, b.yearEnd, kPage, std::nullopt));
    });
    page("outstanding_page/1", [](const Book& b) {
        benchmark::DoNotOptimize(
            qv::OutstandingRepo::getCustomerReceivables(b.company, b.fy, b.yearEnd, kPage, b.outstandingDeep));
    });
    page("ledger_page/0", [](const Book& b) {
        benchmark::DoNotOptimize(qv::PartyLedgerRepo::getAccountLedger(b.busyAccount, b.fy, b.company, kPage, std::nullopt));
    });
    page("ledger_page/1", [](const Book& b) {
        benchmark::DoNotOptimize(qv::PartyLedgerRepo::getAccountLedger(b.busyAccount, b.fy, b.company, kPage, b.ledgerDeep));
    });
    page("stock_aggregate", [](const Book& b) {
        benchmark::DoNotOptimize(db().query(
            "SELECT i.item_id, SUM(s.qty) AS q, SUM(s.unit_amount_paise) AS v FROM item i"
            " LEFT JOIN stock_transaction s ON s.item_id = i.item_id AND s.company_id = i.company_id"
            " WHERE i.company_id = ? GROUP BY i.item_id ORDER BY i.item_name",
            Json::array({b.company})));
    });
    page("stock_summary", [](const Book& b) { benchmark::DoNotOptimize(qv::StockSummaryRepo::getRows(b.company)); });
}

}  // namespace

int main(int argc, char** argv) {
    const int invoices = qv::bench::BenchBooks::sizeArgument(argc, argv, "QV_BENCH_REPORTS_BOOK", 2000);
    const int smallInvoices = qv::bench::BenchBooks::environmentSize("QV_BENCH_REPORTS_SMALL", 1000);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const std::unique_ptr<Book> small = open("small", smallInvoices);
    const std::unique_ptr<Book> large = open("large", invoices);
    addStatements(*small);
    addStatements(*large);
    addPages(*large);
    qv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::vector<qv::bench::RatioReporter::Target> targets;
    std::vector<qv::bench::RatioReporter::Growth> growths;
    for (const char* statement : {"trial_balance", "balance_sheet", "profit_loss"}) {
        const std::string name = statement;
        targets.push_back({name + " against its floor, large book", name + "/large", "statements_floor/large", 1.5});
        growths.push_back({name + ", large book against small, against its floor's growth", name + "/large",
                           name + "/small", "statements_floor/large", "statements_floor/small", 1.3});
    }
    targets.push_back({"register page 90% deep against the first", "register_page/1", "register_page/0", 2.0});
    targets.push_back({"outstanding page 90% deep against the first", "outstanding_page/1", "outstanding_page/0", 2.0});
    targets.push_back({"party ledger page 90% deep against the first", "ledger_page/1", "ledger_page/0", 2.0});
    targets.push_back({"stock summary against the bare movement aggregate", "stock_summary", "stock_aggregate", 1.5});
    reporter.printTargets(targets);
    reporter.printGrowths(growths);
    qv::AppDatabase::instance().setPath({});
    benchmark::Shutdown();
    return 0;
}
