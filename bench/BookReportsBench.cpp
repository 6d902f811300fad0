// The book reports on a books-tool book: the statements against one bare aggregate over all
// legs, pages 90% deep against first pages, and the stock summary against the same aggregate
// over the stock movements. The book has `--book=N` sale invoices, or QV_BENCH_REPORTS_BOOK
// (default 2,000; the 100,000 book of the targets is `--book=100000`); it is made once and kept
// under <build>/bench-books/ (QV_BENCH_BOOKS_DIR moves it), and each run reads a copy of its own.
#include "common/BenchBooks.h"
#include "common/BookCopy.h"
#include "common/RatioReporter.h"
#include "db/AppDatabase.h"
#include "db/partybooks/OutstandingRepo.h"
#include "db/partybooks/PartyLedgerRepo.h"
#include "db/registers/RegisterRepo.h"
#include "db/registers/StockSummaryRepo.h"
#include "db/statements/StatementRepo.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qv::Json;

constexpr int kPage = 50;

// What every benchmark reads: the company, its year, and the keys of pages 90% deep.
struct Book {
    std::string company;
    std::string fy;
    std::int64_t yearStart = 0;
    std::int64_t yearEnd = 0;
    std::optional<qv::RegisterKey> registerDeep;
    std::optional<qv::OutstandingKey> outstandingDeep;
    std::string busyAccount;
    std::optional<qv::PartyLedgerKey> ledgerDeep;
};
Book book;

qv::Database& db() { return qv::AppDatabase::instance().database(); }

std::unique_ptr<qv::bench::BookCopy> copy;

void open(int invoices) {
    copy = std::make_unique<qv::bench::BookCopy>(qv::bench::BenchBooks::book(invoices));
    qv::AppDatabase::instance().setPath(copy->path().string());
    const Json year = db().query("SELECT c.company_id, f.fy_id, f.start_date, f.end_date FROM company c"
                                 " JOIN financial_year f ON f.company_id = c.company_id LIMIT 1").at(0);
    book.company = year["company_id"].get<std::string>();
    book.fy = year["fy_id"].get<std::string>();
    book.yearStart = year["start_date"].get<std::int64_t>();
    book.yearEnd = year["end_date"].get<std::int64_t>();
    const auto rows = qv::RegisterRepo::getRows(qv::RegisterRepo::Side::Sales, book.company, book.fy, book.yearStart,
                                                book.yearEnd);
    if (rows.size() > 10) book.registerDeep = qv::RegisterKey::of(rows[rows.size() * 9 / 10]);
    const auto owed = qv::OutstandingRepo::getCustomerReceivables(book.company, book.fy, book.yearEnd);
    if (owed.size() > 10) book.outstandingDeep = qv::OutstandingRepo::keyAfter(owed[owed.size() * 9 / 10]);
    book.busyAccount = db().query("SELECT party_account_id FROM party_ledger_entry GROUP BY party_account_id"
                                  " ORDER BY COUNT(*) DESC LIMIT 1").at(0)["party_account_id"].get<std::string>();
    const auto ledger = qv::PartyLedgerRepo::getAccountLedger(book.busyAccount, book.fy, book.company);
    if (ledger.size() > 10) book.ledgerDeep = qv::PartyLedgerRepo::keyAfter(ledger[ledger.size() * 9 / 10]);
    std::printf("book: %zu sales register rows, %zu receivables, %zu legs' vouchers on the busiest party\n", rows.size(),
                owed.size(), ledger.size());
}

void bare_aggregate(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(db().query(
            "SELECT l.account_id, SUM(l.debit_paise) AS d, SUM(l.credit_paise) AS c FROM transaction_line l"
            " JOIN transactions t ON t.transaction_id = l.transaction_id"
            " WHERE t.company_id = ? AND t.fy_id = ? AND t.is_deleted = 0 GROUP BY l.account_id",
            Json::array({book.company, book.fy})));
    }
}
void trial_balance(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(qv::StatementRepo::getTrialBalanceData(book.yearEnd, book.company, book.fy));
}
void balance_sheet(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(qv::StatementRepo::getBalanceSheetData(book.yearEnd, book.company, book.fy));
}
void profit_loss(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::StatementRepo::getProfitLossData(book.company, book.yearStart, book.fy, book.yearEnd));
    }
}
void register_page(benchmark::State& state) {
    const auto after = state.range(0) ? book.registerDeep : std::nullopt;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::RegisterRepo::getRows(qv::RegisterRepo::Side::Sales, book.company, book.fy,
                                                           book.yearStart, book.yearEnd, kPage, after));
    }
}
void outstanding_page(benchmark::State& state) {
    const auto after = state.range(0) ? book.outstandingDeep : std::nullopt;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::OutstandingRepo::getCustomerReceivables(book.company, book.fy, book.yearEnd, kPage, after));
    }
}
void ledger_page(benchmark::State& state) {
    const auto after = state.range(0) ? book.ledgerDeep : std::nullopt;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::PartyLedgerRepo::getAccountLedger(book.busyAccount, book.fy, book.company, kPage, after));
    }
}
void stock_aggregate(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(db().query(
            "SELECT i.item_id, SUM(s.qty) AS q, SUM(s.unit_amount_paise) AS v FROM item i"
            " LEFT JOIN stock_transaction s ON s.item_id = i.item_id AND s.company_id = i.company_id"
            " WHERE i.company_id = ? GROUP BY i.item_id ORDER BY i.item_name",
            Json::array({book.company})));
    }
}
void stock_summary(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(qv::StockSummaryRepo::getRows(book.company));
}

}  // namespace

BENCHMARK(bare_aggregate)->Unit(benchmark::kMillisecond);
BENCHMARK(trial_balance)->Unit(benchmark::kMillisecond);
BENCHMARK(balance_sheet)->Unit(benchmark::kMillisecond);
BENCHMARK(profit_loss)->Unit(benchmark::kMillisecond);
BENCHMARK(register_page)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(outstanding_page)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ledger_page)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(stock_aggregate)->Unit(benchmark::kMillisecond);
BENCHMARK(stock_summary)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const int invoices = qv::bench::BenchBooks::sizeArgument(argc, argv, "QV_BENCH_REPORTS_BOOK", 2000);
    benchmark::Initialize(&argc, argv);
    open(invoices);
    qv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTargets({
        {"trial balance against the bare aggregate", "trial_balance", "bare_aggregate", 1.5},
        {"balance sheet against the bare aggregate", "balance_sheet", "bare_aggregate", 1.5},
        {"profit and loss against the bare aggregate", "profit_loss", "bare_aggregate", 1.5},
        {"register page 90% deep against the first", "register_page/1", "register_page/0", 2.0},
        {"outstanding page 90% deep against the first", "outstanding_page/1", "outstanding_page/0", 2.0},
        {"party ledger page 90% deep against the first", "ledger_page/1", "ledger_page/0", 2.0},
        {"stock summary against the bare movement aggregate", "stock_summary", "stock_aggregate", 1.5},
    });
    qv::AppDatabase::instance().setPath({});
    copy.reset();
    benchmark::Shutdown();
    return 0;
}
