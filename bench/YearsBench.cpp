// The second financial year of a two-year book against the first: the dashboard's figures, the
// parties list with balances and the ledger screen's list of what customers owe, a party's ledger
// page and the ledger screen's page (the first and the last full one), and the trial balance. A
// balance of the second year carries every leg of the first, read from the yearly running totals,
// so each must cost about what the first year's does. The book has `--book=N` sale invoices over
// the two years, or QV_BENCH_YEARS_BOOK (default 10,000); it is made once as
// years2-<N>-seed41.db under <build>/bench-books/ (QV_BENCH_BOOKS_DIR moves it), and each run
// reads a copy of its own.
#include "base/Clock.h"
#include "common/BenchBooks.h"
#include "common/BookCopy.h"
#include "common/RatioReporter.h"
#include "db/AppDatabase.h"
#include "db/masters/PartyRepo.h"
#include "db/partybooks/PartyLedgerRepo.h"
#include "db/reports/MiscRepo.h"
#include "db/statements/StatementRepo.h"
#include "services/ledger/LedgerState.h"
#include "support/FixedClock.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using qv::Json;

constexpr int kPage = 50;

// One year of the book with where its last full ledger pages start: as deep as a page goes, and
// of the same rows in both years however busy the customer was in each.
struct Year {
    std::string fy;
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::optional<qv::PartyLedgerKey> partyLedgerDeep;
    // The ledger screen's pages of the busy customer, walked once so that its deep page has its
    // key.
    qv::LedgerState::Page ledgerScreen;
    std::int64_t ledgerScreenDeep = 0;
};

struct Book {
    std::string company;
    std::string busyCustomer;
    std::vector<Year> years;  // the first and the second
};
Book book;

std::unique_ptr<qv::bench::BookCopy> copy;

qv::Database& db() {
    return qv::AppDatabase::instance().database();
}

const Year& yearOf(const benchmark::State& state) {
    return book.years.at(static_cast<std::size_t>(state.range(0) - 1));
}

// Walks the ledger screen's pages of the busy customer to the end and keeps the start of the
// last full page; returns how many rows the ledger showed.
std::size_t walkLedgerScreen(Year& year) {
    qv::LedgerState state(true, book.company, year.fy);
    state.select(Json{{"account_id", book.busyCustomer}});
    year.ledgerScreen = state.ledgerPage();
    std::int64_t offset = 0;
    for (std::vector<Json> rows = year.ledgerScreen(0); !rows.empty();
         rows = year.ledgerScreen(offset)) {
        if (std::ssize(rows) == qv::LedgerState::kLedgerPageSize) year.ledgerScreenDeep = offset;
        offset += std::ssize(rows);
    }
    return static_cast<std::size_t>(offset);
}

void open(int invoices) {
    copy = std::make_unique<qv::bench::BookCopy>(qv::bench::BenchBooks::book(invoices));
    qv::AppDatabase::instance().setPath(copy->path().string());
    book.company =
        db().query("SELECT company_id FROM company LIMIT 1").at(0)["company_id"].get<std::string>();
    // The customer with the most vouchers over both years, whose ledger and balance cost the most.
    book.busyCustomer =
        db().query(
                "SELECT e.party_account_id FROM party_ledger_entry e"
                " JOIN party p ON p.account_id = e.party_account_id AND p.party_type = 'Customer'"
                " GROUP BY e.party_account_id ORDER BY COUNT(*) DESC LIMIT 1")
            .at(0)["party_account_id"]
            .get<std::string>();
    // The books' last March opens a third year ahead of its first bill; it holds nothing.
    for (const Json& row :
         db().query("SELECT fy_id, start_date, end_date FROM financial_year WHERE company_id = ?"
                    " ORDER BY start_date LIMIT 2",
                    Json::array({book.company}))) {
        Year year;
        year.fy = row["fy_id"].get<std::string>();
        year.start = row["start_date"].get<std::int64_t>();
        year.end = row["end_date"].get<std::int64_t>();
        const auto ledger =
            qv::PartyLedgerRepo::getAccountLedger(book.busyCustomer, year.fy, book.company);
        if (std::ssize(ledger) > kPage)
            year.partyLedgerDeep = qv::PartyLedgerRepo::keyAfter(ledger[ledger.size() - kPage - 1]);
        const std::size_t screenRows = walkLedgerScreen(year);
        std::printf(
            "year %zu: %zu party-ledger rows and %zu ledger-screen rows on the busiest customer\n",
            book.years.size() + 1, ledger.size(), screenRows);
        book.years.push_back(std::move(year));
    }
    if (book.years.size() < 2) {
        std::fprintf(stderr, "the book holds fewer than two years\n");
        std::exit(1);
    }
}

// What the dashboard reads when it opens (the screen's month trend), on a day late in the year.
void dashboard(benchmark::State& state) {
    const Year& year = yearOf(state);
    qv::FixedClock lateInYear(year.start + (year.end - year.start) * 5 / 6);
    qv::Clock::install(&lateInYear);
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::MiscRepo::getReceivables(book.company, year.fy));
        benchmark::DoNotOptimize(qv::MiscRepo::getPayables(book.company, year.fy));
        benchmark::DoNotOptimize(qv::MiscRepo::getInvoiceCount(book.company, year.fy));
        benchmark::DoNotOptimize(qv::PartyRepo::getTotalRowCount(book.company));
        benchmark::DoNotOptimize(qv::MiscRepo::getRevenueTrend("month", book.company, year.fy));
    }
    qv::Clock::install(nullptr);
}

// The parties screen's first page with each party's balance.
void parties_page(benchmark::State& state) {
    const Year& year = yearOf(state);
    for (auto _ : state) {
        const std::vector<qv::Party> parties =
            qv::PartyRepo::fetchPartyPage(book.company, "", std::nullopt);
        std::vector<std::string> ids;
        for (const qv::Party& party : parties) ids.push_back(party.partyId);
        benchmark::DoNotOptimize(qv::PartyRepo::countParties(book.company, ""));
        benchmark::DoNotOptimize(qv::PartyRepo::getPartyBalancesOf(ids, year.fy, book.company));
    }
}

// The ledger screen's list of customers by what they owe, which sorts every party's balance.
void receivables_list(benchmark::State& state) {
    const Year& year = yearOf(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            qv::MiscRepo::getCustomerReceivables(book.company, year.fy, 0, ""));
}

void party_ledger(benchmark::State& state) {
    const Year& year = yearOf(state);
    const auto after = state.range(1) ? year.partyLedgerDeep : std::nullopt;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::PartyLedgerRepo::getAccountLedger(book.busyCustomer, year.fy,
                                                                       book.company, kPage, after));
    }
}

void ledger_screen(benchmark::State& state) {
    const Year& year = yearOf(state);
    const std::int64_t offset = state.range(1) ? year.ledgerScreenDeep : 0;
    for (auto _ : state) benchmark::DoNotOptimize(year.ledgerScreen(offset));
}

void trial_balance(benchmark::State& state) {
    const Year& year = yearOf(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            qv::StatementRepo::getTrialBalanceData(year.end, book.company, year.fy));
}

void byYear(benchmark::internal::Benchmark* run) {
    run->ArgName("year")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
}

void byYearAndDepth(benchmark::internal::Benchmark* run) {
    run->ArgNames({"year", "deep"})->ArgsProduct({{1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(dashboard)->Apply(byYear);
BENCHMARK(parties_page)->Apply(byYear);
BENCHMARK(receivables_list)->Apply(byYear);
BENCHMARK(party_ledger)->Apply(byYearAndDepth);
BENCHMARK(ledger_screen)->Apply(byYearAndDepth);
BENCHMARK(trial_balance)->Apply(byYear);

int main(int argc, char** argv) {
    const int invoices =
        qv::bench::BenchBooks::sizeArgument(argc, argv, "QV_BENCH_YEARS_BOOK", 10000);
    benchmark::Initialize(&argc, argv);
    open(invoices);
    qv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::vector<qv::bench::RatioReporter::Target> targets;
    const auto second = [&](const std::string& what, const std::string& run,
                            const std::string& rest) {
        targets.push_back({what + ", second year against the first", run + "/year:2" + rest,
                           run + "/year:1" + rest, 2.0});
    };
    second("dashboard", "dashboard", "");
    second("parties page with balances", "parties_page", "");
    second("receivables list", "receivables_list", "");
    second("party ledger first page", "party_ledger", "/deep:0");
    second("party ledger last full page", "party_ledger", "/deep:1");
    second("ledger screen first page", "ledger_screen", "/deep:0");
    second("ledger screen last full page", "ledger_screen", "/deep:1");
    second("trial balance", "trial_balance", "");
    reporter.printTargets(targets);
    qv::AppDatabase::instance().setPath({});
    copy.reset();
    benchmark::Shutdown();
    return 0;
}
