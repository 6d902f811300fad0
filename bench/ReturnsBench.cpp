// The GST returns on a book made by the synthetic-books tool: GSTR-1 with its portal JSON and
// GSTR-3B for one month and for the whole year, and GSTR-9 for the year. Each is set against one
// bare SQL aggregate over the same period's document lines (the least any return must read), and
// the year against its twelve months computed one by one (the year may cost no more per invoice).
// Two floors bound what the returns can reach: the read GSTR-1 stands on (every line of every
// sale handed to C++, nothing done with it) and the read GSTR-3B stands on (one row per document
// of either side with its lines counted by SQLite).
//
// The book is `--book=N` or QV_RETURNS_BOOK sales (default 2,000; the target size is 100,000). It
// is made once and cached under <build>/bench-books/ (QV_BENCH_BOOKS_DIR moves the cache), and each
// run reads a copy of its own.
#include "common/BenchBooks.h"
#include "common/BookCopy.h"
#include "common/RatioReporter.h"
#include "db/AppDatabase.h"
#include "db/returns/ReturnDocumentQuery.h"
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
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kYear = 2024;



struct Book {
    qv::Company company;
    std::string fyId;
    qv::ReturnPeriod month;
    qv::ReturnPeriod year;

    static Book& open() {
        static Book book;
        return book;
    }

    qv::ReturnPeriod monthNumber(int index) const {  // 0 = April
        const int calendarMonth = (3 + index) % 12 + 1;
        return qv::ReturnPeriods::month(company.companyId, fyId, calendarMonth >= 4 ? kYear : kYear + 1, calendarMonth);
    }

private:
    Book() {
        qv::Database& db = qv::AppDatabase::instance().database();
        company = qv::Company::fromJson(*db.queryOne("SELECT * FROM company ORDER BY rowid LIMIT 1"));
        fyId = db.queryOne("SELECT fy_id FROM financial_year WHERE company_id = ? ORDER BY start_date DESC LIMIT 1",
                           qv::Json::array({company.companyId}))
                   ->at("fy_id")
                   .get<std::string>();
        month = monthNumber(6);  // October
        year = qv::ReturnPeriods::financialYear(company.companyId, fyId, kYear);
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

void BM_Gstr3BByMonths(benchmark::State& state) {
    for (auto _ : state) {
        for (int month = 0; month < 12; ++month) {
            benchmark::DoNotOptimize(qv::Gstr3BComputation::compute(Book::open().company, Book::open().monthNumber(month)));
        }
    }
}
BENCHMARK(BM_Gstr3BByMonths)->Name("gstr3b_twelve_months")->Unit(benchmark::kMillisecond);

std::int64_t linesOf(const qv::ReturnPeriod& period, qv::ReturnDocumentQuery::Side side, bool totals) {
    std::int64_t lines = 0;
    const auto count = [&lines](qv::ReturnDocument&& doc) { lines += doc.lineCount; };
    qv::Database& db = qv::AppDatabase::instance().database();
    if (totals) {
        qv::ReturnDocumentQuery::readTotals(db, period, side, qv::ReturnChecks::known(), count);
    } else {
        qv::ReturnDocumentQuery::read(db, period, side, count);
    }
    return lines;
}

void BM_FloorLines(benchmark::State& state) {
    const qv::ReturnPeriod period = state.range(0) ? Book::open().year : Book::open().month;
    for (auto _ : state) benchmark::DoNotOptimize(linesOf(period, qv::ReturnDocumentQuery::Side::Sales, false));
}
BENCHMARK(BM_FloorLines)->Name("floor_sale_lines")->ArgName("year")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FloorTotals(benchmark::State& state) {
    const qv::ReturnPeriod period = state.range(0) ? Book::open().year : Book::open().month;
    for (auto _ : state) {
        benchmark::DoNotOptimize(linesOf(period, qv::ReturnDocumentQuery::Side::Sales, true) +
                                 linesOf(period, qv::ReturnDocumentQuery::Side::Purchases, true));
    }
}
BENCHMARK(BM_FloorTotals)
    ->Name("floor_document_totals")
    ->ArgName("year")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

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
    // Each case runs at least five seconds unless the command line says otherwise, so that a year
    // is timed over several runs: one run of a second on a shared machine can be off by half.
    std::vector<char*> args(argv, argv + argc);
    static char minTime[] = "--benchmark_min_time=5";
    const auto givesMinTime = [](const char* arg) { return std::strncmp(arg, "--benchmark_min_time", 20) == 0; };
    if (std::none_of(args.begin() + 1, args.end(), givesMinTime)) args.insert(args.begin() + 1, minTime);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    qv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTargets({
        {"GSTR-1 with JSON, month, against the bare read", "gstr1_json/year:0", "bare_sales/year:0", 1.5},
        {"GSTR-1 with JSON, year, against the bare read", "gstr1_json/year:1", "bare_sales/year:1", 1.5},
        {"GSTR-3B, month, against the bare read", "gstr3b/year:0", "bare_both/year:0", 1.5},
        {"GSTR-3B, year, against the bare read", "gstr3b/year:1", "bare_both/year:1", 1.5},
        {"GSTR-9 against the year's bare read", "gstr9", "bare_both/year:1", 1.5},
        {"Floor of GSTR-1, month: its lines read, against the bare read", "floor_sale_lines/year:0",
         "bare_sales/year:0", 1.5},
        {"Floor of GSTR-1, year: its lines read, against the bare read", "floor_sale_lines/year:1",
         "bare_sales/year:1", 1.5},
        {"Floor of GSTR-3B, month: documents' totals read, against the bare read", "floor_document_totals/year:0",
         "bare_both/year:0", 1.5},
        {"Floor of GSTR-3B, year: documents' totals read, against the bare read",
         "floor_document_totals/year:1", "bare_both/year:1", 1.5},
        {"GSTR-1 year against its twelve months", "gstr1_json/year:1", "gstr1_json_twelve_months", 1.0},
        {"GSTR-3B year against its twelve months", "gstr3b/year:1", "gstr3b_twelve_months", 1.0},
    });
    qv::AppDatabase::instance().setPath({});
    benchmark::Shutdown();
    return 0;
}
