// The invoice list's search on a small book and a large one written by the books tool: by number
// and by a fragment of a party name, each of one, two and three or more characters, and for one
// and two characters that no invoice holds, read as the list reads its first page of results
// (each posted invoice with its payment status). Each must cost about the same on both books
// (target: large/small within 2x): a search reads the newest rows of the list in its order, and
// a text they do not fill a page with is looked up in the trigram index of numbers and in the
// list of party names, a page of each matching name read in the list's order.
//
// Books: QV_BENCH_SEARCH_SMALL (default 1,000) and QV_BENCH_SEARCH_BOOK (default 20,000) sale
// invoices, made once by the books tool and cached, or the book files QV_BENCH_SEARCH_SMALL_FILE
// and QV_BENCH_SEARCH_BOOK_FILE (the 100k book, for example). Either is copied into a folder of
// this run's own first, so two runs never share a file and the source is never written.
#include "common/BenchBooks.h"
#include "common/RatioReporter.h"
#include "db/AppDatabase.h"
#include "db/documents/InvoiceRepo.h"
#include "services/invoices/InvoiceListState.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct SearchBook {
    std::string name;
    std::string path;
    std::string companyId;
    std::string fyId;
    std::vector<std::pair<std::string, std::string>> searches;  // (what, text)
};

qv::Json one(const std::string& sql, const qv::Json& params = qv::Json::array()) {
    return qv::AppDatabase::shared().queryOne(sql, params).value();
}

std::string text(const qv::Json& row, const char* column) { return row.at(column).get<std::string>(); }

// The book file: the one named in `fileEnv`, else the books tool's cached book of `invoices` sales.
fs::path sourceOf(const char* fileEnv, int invoices) {
    const char* file = std::getenv(fileEnv);
    if (file != nullptr && *file != '\0') return file;
    return qv::bench::BenchBooks::book(invoices);
}

// The characters of `value` (UTF-8), one string each.
std::vector<std::string> charactersOf(const std::string& value) {
    std::vector<std::string> chars;
    for (const char c : value) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 || chars.empty()) chars.emplace_back();
        chars.back() += c;
    }
    return chars;
}

// `count` characters of `value` from character `from`; from the end when `from` is negative.
std::string characters(const std::string& value, int from, int count) {
    const std::vector<std::string> chars = charactersOf(value);
    const int size = static_cast<int>(chars.size());
    const int start = std::max(0, std::min(size, from < 0 ? size + from : from));
    std::string out;
    for (int i = start; i < std::min(size, start + count); ++i) out += chars[static_cast<std::size_t>(i)];
    return out;
}

SearchBook openBook(const fs::path& folder, const std::string& name, const fs::path& source) {
    SearchBook book;
    book.name = name;
    book.path = (folder / (name + ".db")).string();
    fs::copy_file(source, book.path);
    qv::AppDatabase::instance().setPath(book.path);
    const qv::Json year = one("SELECT company_id, fy_id, COUNT(*) AS n FROM invoice WHERE doc_type = 'SALE'"
                              " AND is_deleted = 0 GROUP BY company_id, fy_id ORDER BY n DESC LIMIT 1");
    book.companyId = text(year, "company_id");
    book.fyId = text(year, "fy_id");
    const std::int64_t invoices = year.at("n").get<std::int64_t>();
    // A posted invoice 90% down the list: its number is not among the newest rows.
    const std::string number = text(one("SELECT doc_number FROM invoice WHERE company_id = ? AND fy_id = ?"
                                        " AND doc_type = 'SALE' AND is_deleted = 0 AND status = 'POSTED'"
                                        " ORDER BY doc_date DESC, doc_id DESC LIMIT 1 OFFSET ?",
                                        qv::Json::array({book.companyId, book.fyId, invoices * 9 / 10})),
                                    "doc_number");
    // The party with the fewest invoices of the year: a search for one party.
    const std::string party = text(one("SELECT party_name FROM invoice WHERE company_id = ? AND fy_id = ?"
                                       " AND doc_type = 'SALE' AND is_deleted = 0 AND length(party_name) >= 6"
                                       " GROUP BY party_name ORDER BY COUNT(*), party_name LIMIT 1",
                                       qv::Json::array({book.companyId, book.fyId})),
                                   "party_name");
    const int partyLength = static_cast<int>(charactersOf(party).size());
    // A number's last characters and a name's first ones, what a user types first; the five
    // characters in the middle of the name, and the whole name.
    book.searches = {{"number1", characters(number, -1, 1)},
                     {"number2", characters(number, -2, 2)},
                     {"number", number},
                     {"name1", characters(party, 0, 1)},
                     {"name2", characters(party, 0, 2)},
                     {"name5", characters(party, (partyLength - 5) / 2, 5)},
                     {"name", party},
                     // Texts of one and two characters that no invoice holds: the whole year is
                     // searched for them.
                     {"absent1", "Q"},
                     {"absent2", "Qz"}};
    std::printf("%s book: %lld sale invoices in the year;", name.c_str(), static_cast<long long>(invoices));
    for (const auto& [what, searched] : book.searches) std::printf(" %s \"%s\"", what.c_str(), searched.c_str());
    std::printf("\n");
    return book;
}

// Each search twice: its first page as the list shows it, each posted invoice with its payment
// status ("invoice_search"), and the found invoices alone ("invoice_search_rows"), which tells
// the search's own part from the status's.
void registerSearches(const SearchBook& book) {
    for (const auto& [what, searched] : book.searches) {
        benchmark::RegisterBenchmark(("invoice_search/" + book.name + "/" + what).c_str(),
                                     [&book, searched = searched](benchmark::State& state) {
                                         qv::AppDatabase::instance().setPath(book.path);
                                         const qv::InvoiceListState list("SALE", book.companyId);
                                         for (auto _ : state) {
                                             benchmark::DoNotOptimize(
                                                 list.searchPage(searched, book.fyId, std::nullopt));
                                         }
                                     });
        benchmark::RegisterBenchmark(("invoice_search_rows/" + book.name + "/" + what).c_str(),
                                     [&book, searched = searched](benchmark::State& state) {
                                         qv::AppDatabase::instance().setPath(book.path);
                                         for (auto _ : state) {
                                             benchmark::DoNotOptimize(qv::InvoiceRepo::searchInvoices(
                                                 searched, "SALE", book.fyId, book.companyId, std::nullopt));
                                         }
                                     });
    }
}

int sizeOf(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path small = sourceOf("QV_BENCH_SEARCH_SMALL_FILE", sizeOf("QV_BENCH_SEARCH_SMALL", 1'000));
    const fs::path large = sourceOf("QV_BENCH_SEARCH_BOOK_FILE", sizeOf("QV_BENCH_SEARCH_BOOK", 20'000));
    const fs::path folder = fs::temp_directory_path() / ("qv-search-bench-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const SearchBook smallBook = openBook(folder, "small", small);
    const SearchBook largeBook = openBook(folder, "large", large);
    registerSearches(smallBook);
    registerSearches(largeBook);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::vector<qv::bench::RatioReporter::Target> targets;
    for (const char* family : {"invoice_search", "invoice_search_rows"}) {
        for (const auto& [what, searched] : largeBook.searches) {
            const std::string name = std::string(family) + "/" + what;
            targets.push_back({name + ", large book / small book", std::string(family) + "/large/" + what,
                               std::string(family) + "/small/" + what, 2.0});
        }
    }
    reporter.printTargets(targets);
    qv::AppDatabase::instance().setPath({});
    fs::remove_all(folder);
    benchmark::Shutdown();
    return 0;
}
