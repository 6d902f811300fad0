// Posting and reading on books made by the synthetic-books tool, at a small size, a large size
// and a tenth of the large size: posting, the dashboard and the balances must not slow down as the
// books grow, and no list page may cost more the deeper it lies. The targets are printed as
// ratios at the end of the run.
//
// The large size is `--book=N` or QV_BENCH_BOOK (default 20,000 sales), the small one
// QV_BENCH_SMALL_BOOK (default 1,000). Each book is made once and cached under
// <build>/bench-books/ by size (QV_BENCH_BOOKS_DIR moves the cache); every run works on a fresh
// copy of its own.
#include "books/SyntheticBooks.h"
#include "common/BenchBooks.h"
#include "common/BookCopy.h"
#include "common/RatioReporter.h"
#include "db/AppDatabase.h"
#include "db/documents/InvoiceRepo.h"
#include "db/ledger/TransactionRepo.h"
#include "db/masters/PartyRepo.h"
#include "db/reports/MiscRepo.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kSeed = qv::bench::BenchBooks::kSeed;

struct BookSizes {
    int small = 1'000;
    int large = 20'000;
    int tenth() const { return std::max(large / 10, 1); }
};

int sizeOr(const char* value, int fallback) {
    const int size = value ? std::atoi(value) : 0;
    return size > 0 ? size : fallback;
}

// Reads the sizes and takes `--book=N` out of the arguments before the library sees them.
BookSizes bookSizes(int& argc, char** argv) {
    BookSizes sizes;
    sizes.large = sizeOr(std::getenv("QV_BENCH_BOOK"), sizes.large);
    sizes.small = sizeOr(std::getenv("QV_BENCH_SMALL_BOOK"), sizes.small);
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--book=", 7) == 0) {
            sizes.large = sizeOr(argv[i] + 7, sizes.large);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return sizes;
}

// The process database switched to a working copy of a cached book, with the tool attached to
// post more into it. One at a time: the tool owns the process's clock and numbering.
class OpenBook {
public:
    static qv::SyntheticBooks& use(int invoices) {
        std::unique_ptr<OpenBook>& open = slot();
        if (!open || open->invoices_ != invoices) {
            open.reset();
            open = std::make_unique<OpenBook>(invoices);
        }
        return *open->books_;
    }

    // Closes the book while the singletons it uses are still alive (before static destruction).
    static void close() { slot().reset(); }

    explicit OpenBook(int invoices) : invoices_(invoices), copy_(qv::bench::BenchBooks::book(invoices)) {
        qv::AppDatabase::instance().setPath(copy_.path().string());
        books_ = std::make_unique<qv::SyntheticBooks>(kSeed);
        books_->attach();
    }

    ~OpenBook() {
        books_.reset();
        qv::AppDatabase::instance().setPath({});
    }

    OpenBook(const OpenBook&) = delete;
    OpenBook& operator=(const OpenBook&) = delete;

private:
    int invoices_;
    qv::bench::BookCopy copy_;
    std::unique_ptr<qv::SyntheticBooks> books_;

    static std::unique_ptr<OpenBook>& slot() {
        static std::unique_ptr<OpenBook> open;
        return open;
    }
};

qv::Database& db() { return qv::AppDatabase::instance().database(); }

const qv::BooksSummary& book(int invoices) { return OpenBook::use(invoices).summary(); }

// A value of one row of a query on the open book, for choosing what to read (not timed).
qv::Json pick(const std::string& sql, const qv::Json& params) { return *db().queryOne(sql, params); }

std::int64_t count(const std::string& sql, const qv::Json& params) {
    return pick(sql, params).begin()->get<std::int64_t>();
}

// The customer with the most legs, whose balance and ledger cost the most to read.
std::string busiestCustomer(const qv::BooksSummary& books) {
    return pick("SELECT p.account_id FROM party p JOIN ledger_balance lb ON lb.party_account_id = p.account_id"
                " WHERE p.company_id = ? AND p.party_type = 'Customer' GROUP BY p.account_id"
                " ORDER BY SUM(lb.legs) DESC LIMIT 1",
                qv::Json::array({books.companyId}))
        .at("account_id")
        .get<std::string>();
}

// The rows of the receivables list, read page by page as the list reads them.
std::int64_t receivablesRows(const qv::BooksSummary& books) {
    std::int64_t rows = 0;
    for (;;) {
        const auto page = qv::MiscRepo::getCustomerReceivables(books.companyId, books.fyId, rows, "");
        if (page.empty()) return rows;
        rows += static_cast<std::int64_t>(page.size());
    }
}

// Nine tenths down a list of `total` rows, in whole pages of `pageSize`.
std::int64_t deepOffset(std::int64_t total, std::int64_t pageSize) { return total * 9 / 10 / pageSize * pageSize; }

using Body = std::function<void(benchmark::State&)>;

// Each case first runs untimed for a while: the first reads of a large book after it is opened
// fault its pages in from the system, which a day at the counter pays once, not per sale.
void add(const std::string& name, Body body) {
    benchmark::RegisterBenchmark(name.c_str(), [body](benchmark::State& state) { body(state); })
        ->MinWarmUpTime(0.5)
        ->Unit(benchmark::kMillisecond);
}

// The party accounts of each book measured, by size: counted when its figures are read.
std::map<int, int>& partyAccountsBySize() {
    static std::map<int, int> counted;
    return counted;
}

int partyAccounts(int size) {
    const auto found = partyAccountsBySize().find(size);
    return found == partyAccountsBySize().end() ? 0 : found->second;
}

void countPartyAccounts(int size, const qv::BooksSummary& books) {
    partyAccountsBySize()[size] = static_cast<int>(
        count("SELECT COUNT(*) FROM party WHERE company_id = ? AND IFNULL(account_id, '') <> ''",
              qv::Json::array({books.companyId})));
}

// Posting and the figures read from balances, on the book of `size` sales.
void addBookFigures(int size, bool mix) {
    const std::string at = "/" + std::to_string(size);
    add("post_sale" + at, [size](benchmark::State& state) {
        qv::SyntheticBooks& books = OpenBook::use(size);
        for (auto _ : state) books.postSaleInvoice();
    });
    if (mix) {
        add("tool_mix" + at, [size](benchmark::State& state) {
            qv::SyntheticBooks& books = OpenBook::use(size);
            for (auto _ : state) books.postMix();
        });
    }
    for (const char* range : {"month", "financialYear"}) {
        add(std::string("dashboard_") + range + at, [size, range](benchmark::State& state) {
            // Attached afresh: the postings timed before have moved the tool's clock, and the
            // figures are of the window around "now", which must be the book's last day.
            OpenBook::use(size).attach();
            const qv::BooksSummary& books = book(size);
            for (auto _ : state) {
                benchmark::DoNotOptimize(qv::MiscRepo::getInvoiceCount(books.companyId, books.fyId));
                benchmark::DoNotOptimize(qv::MiscRepo::getReceivables(books.companyId, books.fyId));
                benchmark::DoNotOptimize(qv::MiscRepo::getPayables(books.companyId, books.fyId));
                benchmark::DoNotOptimize(qv::MiscRepo::getRevenueTrend(range, books.companyId, books.fyId));
            }
        });
    }
    add("receivables_payables" + at, [size](benchmark::State& state) {
        const qv::BooksSummary& books = book(size);
        countPartyAccounts(size, books);
        for (auto _ : state) {
            benchmark::DoNotOptimize(qv::MiscRepo::getReceivables(books.companyId, books.fyId));
            benchmark::DoNotOptimize(qv::MiscRepo::getPayables(books.companyId, books.fyId));
        }
    });
    add("cash_balance" + at, [size](benchmark::State& state) {
        const qv::BooksSummary& books = book(size);
        for (auto _ : state) benchmark::DoNotOptimize(qv::TransactionRepo::getTotalCashBalance(books.companyId));
    });
    add("party_balance" + at, [size](benchmark::State& state) {
        const qv::BooksSummary& books = book(size);
        const std::string account = busiestCustomer(books);
        const std::string partyId =
            pick("SELECT party_id FROM party WHERE account_id = ?", qv::Json::array({account}))
                .at("party_id")
                .get<std::string>();
        for (auto _ : state) {
            benchmark::DoNotOptimize(
                qv::TransactionRepo::getCustomerAdvanceBalance(books.companyId, books.fyId, account));
            benchmark::DoNotOptimize(qv::PartyRepo::getPartyBalance(partyId, books.fyId, books.companyId));
        }
    });
}

// A list page near the top and nine tenths down, on the large book. `page(state, deep)` reads one
// page; it prepares its key or offset before the timed loop.
void addListPages(const std::string& list, int size,
                  const std::function<std::function<void()>(const qv::BooksSummary&, bool deep)>& page) {
    for (const bool deep : {false, true}) {
        add(list + (deep ? "/deep" : "/first"), [size, page, deep](benchmark::State& state) {
            const std::function<void()> read = page(book(size), deep);
            for (auto _ : state) read();
        });
    }
}

void addLists(int size) {
    addListPages("invoice_page", size, [](const qv::BooksSummary& books, bool deep) -> std::function<void()> {
        const qv::Json scope = qv::Json::array({books.companyId, books.fyId});
        std::optional<qv::PageKey> after;
        if (deep) {
            const std::int64_t total = count(
                "SELECT COUNT(*) FROM invoice WHERE company_id = ? AND fy_id = ? AND doc_type = 'SALE'"
                " AND is_deleted = 0", scope);
            const qv::Json row = pick(
                "SELECT doc_date, doc_id FROM invoice WHERE company_id = ? AND fy_id = ? AND doc_type = 'SALE'"
                " AND is_deleted = 0 ORDER BY doc_date DESC, doc_id DESC LIMIT 1 OFFSET ?",
                qv::Json::array({books.companyId, books.fyId, deepOffset(total, 5) - 1}));
            after = qv::PageKey{row.at("doc_date").get<std::int64_t>(), row.at("doc_id").get<std::string>()};
        }
        return [books, after] {
            benchmark::DoNotOptimize(qv::InvoiceRepo::getPageAfter("SALE", books.fyId, books.companyId, after));
        };
    });
    addListPages("voucher_page", size, [](const qv::BooksSummary& books, bool deep) -> std::function<void()> {
        const std::int64_t from = 0;
        const std::int64_t to = INT64_MAX;
        std::optional<qv::PageKey> after;
        if (deep) {
            const qv::Json scope = qv::Json::array({books.companyId, books.fyId});
            const std::int64_t total = count("SELECT COUNT(*) FROM transactions WHERE company_id = ? AND fy_id = ?", scope);
            const qv::Json row = pick(
                "SELECT transaction_date, transaction_id FROM transactions WHERE company_id = ? AND fy_id = ?"
                " ORDER BY transaction_date DESC, transaction_id DESC LIMIT 1 OFFSET ?",
                qv::Json::array({books.companyId, books.fyId, deepOffset(total, 10) - 1}));
            after = qv::PageKey{row.at("transaction_date").get<std::int64_t>(),
                                row.at("transaction_id").get<std::string>()};
        }
        return [books, after, from, to] {
            benchmark::DoNotOptimize(
                qv::TransactionRepo::getAllWithLines(books.companyId, std::nullopt, from, books.fyId, after, "", to));
        };
    });
    addListPages("party_ledger", size, [](const qv::BooksSummary& books, bool deep) -> std::function<void()> {
        const std::string account = busiestCustomer(books);
        std::optional<qv::PageKey> after;
        if (deep) {
            const qv::Json scope = qv::Json::array({account, books.fyId});
            const std::int64_t total = count(
                "SELECT COUNT(*) FROM transaction_line tl JOIN transactions t ON t.transaction_id = tl.transaction_id"
                " WHERE tl.party_account_id = ? AND t.fy_id = ? AND t.is_deleted = 0", scope);
            const qv::Json row = pick(
                "SELECT t.transaction_date, t.transaction_id, tl.transaction_line_id FROM transaction_line tl"
                " JOIN transactions t ON t.transaction_id = tl.transaction_id"
                " WHERE tl.party_account_id = ? AND t.fy_id = ? AND t.is_deleted = 0"
                " ORDER BY t.transaction_date, t.transaction_id, tl.transaction_line_id LIMIT 1 OFFSET ?",
                qv::Json::array({account, books.fyId, deepOffset(total, 10) - 1}));
            after = qv::PageKey{row.at("transaction_date").get<std::int64_t>(),
                                row.at("transaction_id").get<std::string>(),
                                row.at("transaction_line_id").get<std::string>()};
        }
        return [books, account, after] {
            benchmark::DoNotOptimize(qv::MiscRepo::getCustomerLedger(account, books.companyId, books.fyId, after));
        };
    });
    addListPages("parties", size, [](const qv::BooksSummary& books, bool deep) -> std::function<void()> {
        const std::int64_t offset =
            deep ? deepOffset(qv::PartyRepo::getTotalRowCount(books.companyId), 20) : 0;
        return [books, offset] { benchmark::DoNotOptimize(qv::PartyRepo::fetchParties(books.companyId, offset, "")); };
    });
    addListPages("receivables_list", size, [](const qv::BooksSummary& books, bool deep) -> std::function<void()> {
        // Nine tenths down the customers who owe, whole pages or not: a small book's list is one
        // page long, and its deep read must still skip most of it.
        const std::int64_t offset = deep ? receivablesRows(books) * 9 / 10 : 0;
        return [books, offset] {
            benchmark::DoNotOptimize(qv::MiscRepo::getCustomerReceivables(books.companyId, books.fyId, offset, ""));
        };
    });
    addListPages("cash_book", size, [](const qv::BooksSummary& books, bool deep) -> std::function<void()> {
        const std::int64_t from = pick("SELECT start_date FROM financial_year WHERE fy_id = ?",
                                       qv::Json::array({books.fyId}))
                                      .at("start_date")
                                      .get<std::int64_t>();
        const std::int64_t to = from + 364LL * 24 * 3600 * 1000;
        std::optional<qv::PageKey> after;
        if (deep) {
            const auto all = qv::TransactionRepo::getCashFlow(books.companyId, from, to, INT32_MAX, std::nullopt);
            const qv::Json& row = all.at(static_cast<std::size_t>(deepOffset(static_cast<std::int64_t>(all.size()), 10) - 1));
            after = qv::PageKey{row.at("transaction_date").get<std::int64_t>(),
                                row.at("transaction_id").get<std::string>(),
                                row.at("transaction_line_id").get<std::string>()};
        }
        return [books, from, to, after] {
            benchmark::DoNotOptimize(qv::TransactionRepo::getCashFlow(books.companyId, from, to, 10, after));
        };
    });
    // Lookups by document number (no target of their own; shown for the record).
    add("invoice_by_number/" + std::to_string(size), [size](benchmark::State& state) {
        const qv::BooksSummary& books = book(size);
        const qv::Json invoice = pick("SELECT doc_number, doc_id FROM invoice WHERE company_id = ? AND doc_type = 'SALE'"
                                      " ORDER BY rowid LIMIT 1 OFFSET 7",
                                      qv::Json::array({books.companyId}));
        const std::string number = invoice.at("doc_number").get<std::string>();
        const std::string docId = invoice.at("doc_id").get<std::string>();
        for (auto _ : state) {
            benchmark::DoNotOptimize(qv::InvoiceRepo::getInvoiceByNumber(number, books.fyId, books.companyId));
            benchmark::DoNotOptimize(
                qv::TransactionRepo::getTransactionByRefId(number, books.fyId, docId, books.companyId));
        }
    });
}

std::vector<qv::bench::RatioReporter::Target> targets(const BookSizes& sizes) {
    const std::string small = "/" + std::to_string(sizes.small);
    const std::string large = "/" + std::to_string(sizes.large);
    const std::string tenth = "/" + std::to_string(sizes.tenth());
    std::vector<qv::bench::RatioReporter::Target> out = {
        {"posting a sale, large/small book", "post_sale" + large, "post_sale" + small, 1.3},
        {"the tool's mix per sale, large/tenth book", "tool_mix" + large, "tool_mix" + tenth, 1.2},
    };
    // The dashboard's and the receivables' figures read each party account's yearly nets: per
    // party account, the large book against the small.
    const int largeAccounts = partyAccounts(sizes.large);
    const int smallAccounts = partyAccounts(sizes.small);
    const double accounts = largeAccounts > 0 && smallAccounts > 0 ? static_cast<double>(largeAccounts) / smallAccounts : 1;
    for (const char* figure : {"dashboard_month", "dashboard_financialYear", "receivables_payables"}) {
        out.push_back({std::string(figure) + ", large/small book per party account", figure + large, figure + small,
                       2.0, accounts});
    }
    for (const char* figure : {"cash_balance", "party_balance"}) {
        out.push_back({std::string(figure) + ", large/small book", figure + large, figure + small, 2.0});
    }
    for (const char* list : {"invoice_page", "voucher_page", "party_ledger", "parties", "receivables_list", "cash_book"}) {
        out.push_back({std::string(list) + ", deep/first page", std::string(list) + "/deep",
                       std::string(list) + "/first", 2.0});
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const BookSizes sizes = bookSizes(argc, argv);
    std::printf("books: small %d, tenth %d, large %d sales (seed %llu)\n", sizes.small, sizes.tenth(), sizes.large,
                static_cast<unsigned long long>(kSeed));
    addBookFigures(sizes.small, sizes.tenth() == sizes.small);
    if (sizes.tenth() != sizes.small) {
        add("tool_mix/" + std::to_string(sizes.tenth()), [size = sizes.tenth()](benchmark::State& state) {
            qv::SyntheticBooks& books = OpenBook::use(size);
            for (auto _ : state) books.postMix();
        });
    }
    addBookFigures(sizes.large, true);
    addLists(sizes.large);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTargets(targets(sizes));
    OpenBook::close();
    benchmark::Shutdown();
    return 0;
}
