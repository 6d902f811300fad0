// The GST returns on a book made by the synthetic-books tool: GSTR-1 with its portal JSON and
// GSTR-3B for one month and for the whole year, and GSTR-9 for the year. Each is set against one
// bare SQL aggregate over the same period's document lines (the least any return must read), and
// the year against its twelve months computed one by one (the year may cost no more per invoice).
// Each return is also set against its floor: exactly the reads it makes, every row handed to
// C++ and nothing done with it, so that the ratio is what the return adds to its reads. On the
// 100,000-sale book a month's GSTR-1 with JSON and its GSTR-3B must each take under 100 ms.
//
// The book is `--book=N` or QV_RETURNS_BOOK sales (default 2,000; the target size is 100,000). It
// is made once and cached under <build>/bench-books/ (QV_BENCH_BOOKS_DIR moves the cache), and each
// run reads a copy of its own. The book holds two years; with QV_RETURNS_YEARS=2 the month is
// one of the second year, set off with the credit every month before it left. October of the
// second year is also set against October of the first: what the months before a period carry
// into it must cost about as much however many months the books hold.
#include "base/LocalTime.h"
#include "common/BenchBooks.h"
#include "common/BookCopy.h"
#include "common/RatioReporter.h"
#include "common/ShuffledRuns.h"
#include "db/AppDatabase.h"
#include "db/returns/NotesOnInvoicesQuery.h"
#include "db/returns/ReturnDocumentQuery.h"
#include "db/returns/TaxMonthTotals.h"
#include "domain/Company.h"
#include "services/returns/Gstr1Computation.h"
#include "services/returns/Gstr1PortalJson.h"
#include "services/returns/Gstr3BComputation.h"
#include "services/returns/Gstr9Computation.h"
#include "services/returns/ReturnChecks.h"
#include "services/returns/ReturnPeriods.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kYear = 2024;

struct Book {
    qv::Company company;
    std::string fyId;
    qv::ReturnPeriod month;
    qv::ReturnPeriod year;
    qv::ReturnPeriod octoberOfSecondYear;

    static Book& open() {
        static Book book;
        return book;
    }

    qv::ReturnPeriod monthNumber(int index) const {  // 0 = April
        const int calendarMonth = (3 + index) % 12 + 1;
        return qv::ReturnPeriods::month(company.companyId, fyId, calendarMonth >= 4 ? kYear : kYear + 1, calendarMonth);
    }

    // A two-year book's month is October of its second year, which brings in the credit of
    // eighteen months.
    static bool twoYears() { return std::getenv("QV_RETURNS_YEARS") && std::string(std::getenv("QV_RETURNS_YEARS")) == "2"; }

private:
    Book() {
        qv::Database& db = qv::AppDatabase::instance().database();
        company = qv::Company::fromJson(*db.queryOne("SELECT * FROM company ORDER BY rowid LIMIT 1"));
        // The year the books tool fills first, whatever later years the book holds.
        fyId = yearHolding(kYear);
        month = monthNumber(6);  // October
        octoberOfSecondYear = qv::ReturnPeriods::month(company.companyId, yearHolding(kYear + 1), kYear + 1, 10);
        if (twoYears()) month = octoberOfSecondYear;
        year = qv::ReturnPeriods::financialYear(company.companyId, fyId, kYear);
    }

    std::string yearHolding(int startYear) const {
        const qv::ReturnPeriod span = qv::ReturnPeriods::financialYear(company.companyId, {}, startYear);
        return qv::AppDatabase::instance()
            .database()
            .queryOne("SELECT fy_id FROM financial_year WHERE company_id = ?1 AND start_date <= ?2 AND end_date >= ?2",
                      qv::Json::array({company.companyId, span.fromMs + (span.toMs - span.fromMs) / 2}))
            ->at("fy_id")
            .get<std::string>();
    }
};

// The bare read: one aggregate over the side's lines of the period, with the same filters.
std::string bareSql(const std::string& table, const std::string& typeTest) {
    return "SELECT COUNT(*), SUM(l.taxable_amount_paise), SUM(l.cgst_paise + l.sgst_paise + l.igst_paise + l.cess_paise) "
           "FROM " + table + " d JOIN line_item l ON l.doc_id = d.doc_id WHERE d.company_id = ?1 AND d.is_deleted = 0 "
           "AND l.is_deleted = 0 AND " + typeTest + " AND d.status = 'POSTED' AND d.fy_id = ?2 AND d.doc_date BETWEEN ?3 AND ?4";
}

void bare(const qv::ReturnPeriod& period, bool bothSides) {
    const qv::Json args = qv::Json::array({period.companyId, period.fyId, period.fromMs, period.toMs});
    qv::Database& db = qv::AppDatabase::instance().database();
    for (const char* side : {"SALE", "PURCHASE"}) {
        if (!bothSides && std::string(side) == "PURCHASE") break;
        benchmark::DoNotOptimize(db.queryOne(bareSql("invoice", std::string("d.doc_type = '") + side + "'"), args));
        benchmark::DoNotOptimize(
            db.queryOne(bareSql("credit_debit_note", std::string("d.base_doc_type = '") + side + "'"), args));
    }
}

void gstr1WithJson(const qv::ReturnPeriod& period) {
    const qv::Gstr1Result result = qv::Gstr1Computation::compute(Book::open().company, period);
    benchmark::DoNotOptimize(qv::Gstr1PortalJson::text(result, Book::open().company));
}

void BM_BareSales(benchmark::State& state) {
    const qv::ReturnPeriod period = state.range(0) ? Book::open().year : Book::open().month;
    for (auto _ : state) bare(period, false);
}
BENCHMARK(BM_BareSales)->Name("bare_sales")->ArgName("year")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BareBothSides(benchmark::State& state) {
    const qv::ReturnPeriod period = state.range(0) ? Book::open().year : Book::open().month;
    for (auto _ : state) bare(period, true);
}
BENCHMARK(BM_BareBothSides)->Name("bare_both")->ArgName("year")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Gstr1Json(benchmark::State& state) {
    const qv::ReturnPeriod period = state.range(0) ? Book::open().year : Book::open().month;
    for (auto _ : state) gstr1WithJson(period);
}
BENCHMARK(BM_Gstr1Json)->Name("gstr1_json")->ArgName("year")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// GSTR-1 alone, so that what the JSON adds shows apart from what the return adds to its reads.
void BM_Gstr1(benchmark::State& state) {
    const qv::ReturnPeriod period = state.range(0) ? Book::open().year : Book::open().month;
    for (auto _ : state) benchmark::DoNotOptimize(qv::Gstr1Computation::compute(Book::open().company, period));
}
BENCHMARK(BM_Gstr1)->Name("gstr1")->ArgName("year")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Gstr1JsonByMonths(benchmark::State& state) {
    for (auto _ : state) {
        for (int month = 0; month < 12; ++month) gstr1WithJson(Book::open().monthNumber(month));
    }
}
BENCHMARK(BM_Gstr1JsonByMonths)->Name("gstr1_json_twelve_months")->Unit(benchmark::kMillisecond);

void BM_Gstr3B(benchmark::State& state) {
    const qv::ReturnPeriod period = state.range(0) ? Book::open().year : Book::open().month;
    for (auto _ : state) benchmark::DoNotOptimize(qv::Gstr3BComputation::compute(Book::open().company, period));
}
BENCHMARK(BM_Gstr3B)->Name("gstr3b")->ArgName("year")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// October of the first year (second:0) or of the second (second:1), whatever QV_RETURNS_YEARS says.
void BM_Gstr3BOctober(benchmark::State& state) {
    const qv::ReturnPeriod period = state.range(0) ? Book::open().octoberOfSecondYear : Book::open().monthNumber(6);
    for (auto _ : state) benchmark::DoNotOptimize(qv::Gstr3BComputation::compute(Book::open().company, period));
}
BENCHMARK(BM_Gstr3BOctober)->Name("gstr3b_october")->ArgName("second")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Gstr3BByMonths(benchmark::State& state) {
    for (auto _ : state) {
        for (int month = 0; month < 12; ++month) {
            benchmark::DoNotOptimize(qv::Gstr3BComputation::compute(Book::open().company, Book::open().monthNumber(month)));
        }
    }
}
BENCHMARK(BM_Gstr3BByMonths)->Name("gstr3b_twelve_months")->Unit(benchmark::kMillisecond);

// The floors: each return's own reads, every row handed to C++ as the return gets it and
// nothing done with it. The returns share their reads, so the floors are made of the same parts.
using Side = qv::ReturnDocumentQuery::Side;

std::int64_t documentsOf(const qv::ReturnPeriod& period, Side side, bool withLines) {
    qv::Database& db = qv::AppDatabase::instance().database();
    std::int64_t documents = 0;
    // GSTR-1 counts the sales it issues for its document summary, GSTR-3B's totals count none, and
    // purchases are counted for room up front.
    if (side == Side::Purchases) {
        documents = qv::ReturnDocumentQuery::countAtMost(db, period, side);
    } else if (withLines) {
        const auto issued = qv::ReturnDocumentQuery::countIssuedSales(db, period);
        documents = issued.invoices + issued.cancelledInvoices + issued.creditNotes + issued.debitNotes;
    }
    const auto count = [&documents](qv::ReturnDocument&& doc) { documents += doc.lineCount + 1; };
    if (withLines) {
        qv::ReturnDocumentQuery::read(db, period, side, count);
    } else {
        qv::ReturnDocumentQuery::readTotals(db, period, side, qv::ReturnChecks::known(), count);
    }
    return documents;
}

// GSTR-1: every sale with its lines.
std::int64_t floorGstr1(const qv::ReturnPeriod& period) { return documentsOf(period, Side::Sales, true); }

// GSTR-3B: one row per document of either side with its line figures added up by SQLite, and the
// monthly tax of every month before the period, for the credit carried into it.
std::int64_t floorGstr3B(const qv::ReturnPeriod& period) {
    qv::Database& db = qv::AppDatabase::instance().database();
    const auto earlier =
        qv::TaxMonthTotals::before(db, period.companyId, qv::TaxMonthTotals::monthOf(period.fromMs));
    return documentsOf(period, Side::Sales, false) + documentsOf(period, Side::Purchases, false) +
           static_cast<std::int64_t>(earlier.size());
}

// GSTR-9: the year's sales with their lines (for the HSN part), its purchases' totals, and the
// next year's notes on the year's invoices summed.
std::int64_t floorGstr9() {
    const Book& book = Book::open();
    qv::Database& db = qv::AppDatabase::instance().database();
    const qv::NotesOnInvoicesQuery::Span notes{qv::LocalTime::at(kYear + 1, 4, 1), qv::LocalTime::at(kYear + 1, 12, 1) - 1};
    const qv::NotesOnInvoicesQuery::Span invoices{book.year.fromMs, book.year.toMs};
    std::int64_t amended = 0;
    const std::pair<const char*, const char*> kinds[] = {{"SALE", "CREDIT_NOTE"}, {"SALE", "DEBIT_NOTE"},
                                                         {"PURCHASE", "DEBIT_NOTE"}};
    for (const auto& [side, type] : kinds) {
        amended += qv::NotesOnInvoicesQuery::sums(db, book.company.companyId, side, type, notes, invoices).taxable;
    }
    return documentsOf(book.year, Side::Sales, true) + documentsOf(book.year, Side::Purchases, false) + amended;
}

void BM_FloorGstr1(benchmark::State& state) {
    const qv::ReturnPeriod period = state.range(0) ? Book::open().year : Book::open().month;
    for (auto _ : state) benchmark::DoNotOptimize(floorGstr1(period));
}
BENCHMARK(BM_FloorGstr1)->Name("floor_gstr1")->ArgName("year")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FloorGstr3B(benchmark::State& state) {
    const qv::ReturnPeriod period = state.range(0) ? Book::open().year : Book::open().month;
    for (auto _ : state) benchmark::DoNotOptimize(floorGstr3B(period));
}
BENCHMARK(BM_FloorGstr3B)->Name("floor_gstr3b")->ArgName("year")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FloorGstr9(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(floorGstr9());
}
BENCHMARK(BM_FloorGstr9)->Name("floor_gstr9")->Unit(benchmark::kMillisecond);

void BM_Gstr9(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::Gstr9Computation::compute(Book::open().company, kYear, Book::open().fyId));
    }
}
BENCHMARK(BM_Gstr9)->Name("gstr9")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int size = qv::bench::BenchBooks::sizeArgument(argc, argv, "QV_RETURNS_BOOK", 2'000);
    const qv::bench::BookCopy book(qv::bench::BenchBooks::book(size));
    qv::AppDatabase::instance().setPath(book.path().string());
    std::printf("book: %d sales (seed %llu), %s\n", size, static_cast<unsigned long long>(qv::bench::BenchBooks::kSeed),
                book.path().c_str());
    if (!qv::bench::initializeShuffledRuns(argc, argv, 3)) return 1;
    qv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTargets({
        {"GSTR-1 with JSON, month, against the bare read", "gstr1_json/year:0", "bare_sales/year:0", 1.5},
        {"GSTR-1 with JSON, year, against the bare read", "gstr1_json/year:1", "bare_sales/year:1", 1.5},
        {"GSTR-3B, month, against the bare read", "gstr3b/year:0", "bare_both/year:0", 1.5},
        {"GSTR-3B, year, against the bare read", "gstr3b/year:1", "bare_both/year:1", 1.5},
        {"GSTR-9 against the year's bare read", "gstr9", "bare_both/year:1", 1.5},
        {"Floor of GSTR-1, month, against the bare read", "floor_gstr1/year:0", "bare_sales/year:0", 1.5},
        {"Floor of GSTR-1, year, against the bare read", "floor_gstr1/year:1", "bare_sales/year:1", 1.5},
        {"Floor of GSTR-3B, month, against the bare read", "floor_gstr3b/year:0", "bare_both/year:0", 1.5},
        {"Floor of GSTR-3B, year, against the bare read", "floor_gstr3b/year:1", "bare_both/year:1", 1.5},
        {"Floor of GSTR-9 against the year's bare read", "floor_gstr9", "bare_both/year:1", 1.5},
        {"GSTR-1 without JSON, month, against its floor", "gstr1/year:0", "floor_gstr1/year:0", 1.3},
        {"GSTR-1 without JSON, year, against its floor", "gstr1/year:1", "floor_gstr1/year:1", 1.3},
        {"GSTR-1 with JSON, month, against its floor", "gstr1_json/year:0", "floor_gstr1/year:0", 1.3},
        {"GSTR-1 with JSON, year, against its floor", "gstr1_json/year:1", "floor_gstr1/year:1", 1.3},
        {"GSTR-3B, month, against its floor", "gstr3b/year:0", "floor_gstr3b/year:0", 1.3},
        {"GSTR-3B, year, against its floor", "gstr3b/year:1", "floor_gstr3b/year:1", 1.3},
        {"GSTR-9 against its floor", "gstr9", "floor_gstr9", 1.3},
        {"GSTR-1 year against its twelve months", "gstr1_json/year:1", "gstr1_json_twelve_months", 1.0},
        {"GSTR-3B year against its twelve months", "gstr3b/year:1", "gstr3b_twelve_months", 1.0},
        {"GSTR-3B, October of the second year against October of the first", "gstr3b_october/second:1",
         "gstr3b_october/second:0", 1.1},
    });
    // Meant for the 100,000-sale book; a smaller book meets it with room to spare.
    reporter.printBudgets({
        {"GSTR-1 with JSON, month", {"gstr1_json/year:0"}, 0.1},
        {"GSTR-3B, month", {"gstr3b/year:0"}, 0.1},
        {"GSTR-3B, October of the second year", {"gstr3b_october/second:1"}, 0.1},
    });
    qv::AppDatabase::instance().setPath({});
    benchmark::Shutdown();
    return 0;
}
