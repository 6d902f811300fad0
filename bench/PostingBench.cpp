// Posting one sale invoice into books of 1k and of 100k invoices made by the synthetic-books
// tool: the cost must not grow with the book. And the dashboard figures on the large book.
//
// Each book is made once and cached under <build>/bench-books/ by size and seed (the 100k book
// takes long to make); every run posts into a fresh copy of it. QV_BENCH_BOOKS_DIR moves the
// cache; QV_BENCH_LARGE_BOOK sets another size for the large book.
#include "base/Clock.h"
#include "books/SyntheticBooks.h"
#include "db/AppDatabase.h"
#include "db/reports/MiscRepo.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kSeed = 42;
constexpr int kSmallBook = 1'000;
constexpr int kLargeBook = 100'000;

// The size a benchmark argument stands for.
int bookSize(int requested) {
    const char* large = std::getenv("QV_BENCH_LARGE_BOOK");
    return requested == kLargeBook && large ? std::atoi(large) : requested;
}

fs::path cacheDir() {
    if (const char* dir = std::getenv("QV_BENCH_BOOKS_DIR")) return dir;
    // bin/bench_PostingBench -> the build folder
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bench-books";
}

fs::path cachedBook(int invoices) {
    const fs::path dir = cacheDir();
    fs::create_directories(dir);
    const fs::path book = dir / ("books-" + std::to_string(invoices) + "-seed" + std::to_string(kSeed) + ".db");
    if (fs::exists(book)) return book;
    // Made under another name first, so an interrupted run never leaves half a book in the cache.
    const fs::path partial = fs::path(book).concat(".partial");
    fs::remove(partial);
    qv::AppDatabase::instance().setPath(partial.string());
    qv::SyntheticBooks(kSeed).generate(invoices);
    qv::AppDatabase::instance().setPath({});
    fs::rename(partial, book);
    return book;
}

// The process database switched to a working copy of a cached book, with the tool attached to
// post more into it. One at a time: the tool owns the process's clock and numbering.
class OpenBook {
public:
    static qv::SyntheticBooks& use(int requested) {
        const int invoices = bookSize(requested);
        static std::unique_ptr<OpenBook> open;
        if (!open || open->invoices_ != invoices) {
            open.reset();
            open = std::make_unique<OpenBook>(invoices);
        }
        return *open->books_;
    }

    explicit OpenBook(int invoices) : invoices_(invoices) {
        const fs::path source = cachedBook(invoices);
        working_ = fs::temp_directory_path() / ("qv-posting-bench-" + std::to_string(invoices) + ".db");
        fs::copy_file(source, working_, fs::copy_options::overwrite_existing);
        qv::AppDatabase::instance().setPath(working_.string());
        // Measure the engine's statements, not the disk's flush after each commit.
        qv::AppDatabase::instance().database().execute("PRAGMA synchronous = OFF");
        books_ = std::make_unique<qv::SyntheticBooks>(kSeed);
        books_->attach();
    }

    ~OpenBook() {
        books_.reset();
        qv::AppDatabase::instance().setPath({});
        std::error_code ignored;
        fs::remove(working_, ignored);
    }

    OpenBook(const OpenBook&) = delete;
    OpenBook& operator=(const OpenBook&) = delete;

private:
    int invoices_;
    fs::path working_;
    std::unique_ptr<qv::SyntheticBooks> books_;
};

void BM_PostSaleInvoice(benchmark::State& state) {
    qv::SyntheticBooks& books = OpenBook::use(static_cast<int>(state.range(0)));
    for (auto _ : state) books.postSaleInvoice();
    state.counters["book_invoices"] = bookSize(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_PostSaleInvoice)->Arg(kSmallBook)->Arg(kLargeBook)->Unit(benchmark::kMillisecond);

// The dashboard's figures as it loads them together: the invoice count, receivables, payables
// and the revenue trend of the given range.
void dashboardFigures(benchmark::State& state, const std::string& range) {
    const qv::BooksSummary& book = OpenBook::use(kLargeBook).summary();
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::MiscRepo::getInvoiceCount(book.companyId, book.fyId));
        benchmark::DoNotOptimize(qv::MiscRepo::getReceivables(book.companyId, book.fyId));
        benchmark::DoNotOptimize(qv::MiscRepo::getPayables(book.companyId, book.fyId));
        benchmark::DoNotOptimize(qv::MiscRepo::getRevenueTrend(range, book.companyId, book.fyId));
    }
}
BENCHMARK_CAPTURE(dashboardFigures, month, std::string("month"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(dashboardFigures, financialYear, std::string("financialYear"))->Unit(benchmark::kMillisecond);

void BM_ReceivablesAndPayablesLists(benchmark::State& state) {
    const qv::BooksSummary& book = OpenBook::use(kLargeBook).summary();
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::MiscRepo::getCustomerReceivables(book.companyId, book.fyId, 0, ""));
        benchmark::DoNotOptimize(qv::MiscRepo::getSupplierPayables(book.companyId, book.fyId, 0, ""));
    }
}
BENCHMARK(BM_ReceivablesAndPayablesLists)->Unit(benchmark::kMillisecond);

}  // namespace
