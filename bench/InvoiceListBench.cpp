// The invoice list on a large book: its first page and a page 90,000 rows deep must cost about
// the same (target: deep/first within 2x), because the list pages by key. The same deep page read
// by offset is shown for the record. Each page is read as the list reads it, with every posted
// invoice's payment status.
//
// The book is a small synthetic company topped up with QV_BENCH_LIST_BOOK (default 100,000) posted
// sale invoices written straight into the table (one statement), not posted one by one.
#include "books/SyntheticBooks.h"
#include "common/RatioReporter.h"
#include "db/AppDatabase.h"
#include "db/documents/InvoiceRepo.h"
#include "domain/Invoice.h"
#include "services/invoices/InvoiceListState.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kDeepRows = 90'000;
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

struct ListBook {
    std::string companyId;
    std::string fyId;
    std::int64_t invoices = 0;
    qv::PageKey deepKey;
};

qv::Json one(const std::string& sql, const qv::Json& params) {
    return qv::AppDatabase::shared().queryOne(sql, params).value();
}

// Every column of `row` but the ones the statement computes, as "?" placeholders.
std::string invoiceBenchInsert(const qv::Json& row, qv::Json& params, std::int64_t count, std::int64_t fyStart) {
    std::string columns;
    std::string values;
    for (const auto& [column, value] : row.items()) {
        columns += (columns.empty() ? "" : ", ") + column;
        std::string expr = "?";
        if (column == "doc_id") expr = "printf('bench-%07d', i)";
        else if (column == "doc_number") expr = "printf('INV/%07d', i)";
        else if (column == "doc_date" || column == "due_date" || column == "created_at" || column == "updated_at")
            expr = std::to_string(fyStart) + " + i * " + std::to_string(300 * kDayMs / count);
        else params.push_back(value);
        values += (values.empty() ? "" : ", ") + expr;
    }
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count) +
           ") INSERT INTO invoice (" + columns + ") SELECT " + values + " FROM n";
}

ListBook makeBook(std::int64_t invoices) {
    const fs::path path = fs::temp_directory_path() / "qv-invoice-list-bench.db";
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(fs::path(path).concat(suffix));
    qv::AppDatabase::instance().setPath(path.string());
    ListBook book;
    {
        const qv::BooksSummary summary = qv::SyntheticBooks(7).generate(40);
        book.companyId = summary.companyId;
        book.fyId = summary.fyId;
    }
    const qv::Json party = one("SELECT party_id, party_name, party_mobile FROM party WHERE company_id = ?"
                               " AND party_type = 'Customer' AND party_name <> 'Cash Customer' LIMIT 1",
                               qv::Json::array({book.companyId}));
    const std::int64_t fyStart =
        one("SELECT start_date FROM financial_year WHERE fy_id = ?", qv::Json::array({book.fyId}))
            .at("start_date")
            .get<std::int64_t>();
    qv::Invoice fields;
    fields.docId = "template";
    fields.companyId = book.companyId;
    fields.fyId = book.fyId;
    fields.partyId = party.at("party_id").get<std::string>();
    fields.partyName = party.at("party_name").get<std::string>();
    fields.partyMobile = party.at("party_mobile").get<std::string>();
    fields.partyPincode = fields.shipPartyPincode = "400001";
    fields.partyState = fields.shipPartyState = "Maharashtra";
    fields.shipPartyId = fields.partyId;
    fields.shipPartyName = fields.partyName;
    fields.shipPartyMobile = fields.partyMobile;
    fields.docNumber = "template";
    fields.docType = "SALE";
    fields.status = "POSTED";
    fields.subtotalPaise = fields.taxableAmountPaise = 100000;
    fields.cgstPaise = fields.sgstPaise = 9000;
    fields.grandTotalPaise = fields.payableAmountPaise = 118000;
    fields.deviceId = "BENCH";
    qv::Json params = qv::Json::array();
    const std::string sql = invoiceBenchInsert(qv::Invoice::create(fields).toJson(), params, invoices, fyStart);
    qv::AppDatabase::shared().inTransaction([&](qv::Txn& txn) { txn.execute(sql, params); });

    book.invoices = one("SELECT COUNT(*) AS n FROM invoice WHERE company_id = ? AND fy_id = ? AND doc_type = 'SALE'"
                        " AND is_deleted = 0",
                        qv::Json::array({book.companyId, book.fyId}))
                        .at("n")
                        .get<std::int64_t>();
    const qv::Json last = one("SELECT doc_date, doc_id FROM invoice WHERE company_id = ? AND fy_id = ?"
                              " AND doc_type = 'SALE' AND is_deleted = 0 ORDER BY doc_date DESC, doc_id DESC"
                              " LIMIT 1 OFFSET ?",
                              qv::Json::array({book.companyId, book.fyId, kDeepRows - 1}));
    book.deepKey = qv::PageKey{last.at("doc_date").get<std::int64_t>(), last.at("doc_id").get<std::string>()};
    return book;
}

}  // namespace

int main(int argc, char** argv) {
    const char* size = std::getenv("QV_BENCH_LIST_BOOK");
    const std::int64_t invoices = size != nullptr && std::atoll(size) > kDeepRows ? std::atoll(size) : 100'000;
    const ListBook book = makeBook(invoices);
    std::printf("book: %lld sale invoices in the year\n", static_cast<long long>(book.invoices));
    const qv::InvoiceListState list("SALE", book.companyId);

    benchmark::RegisterBenchmark("invoice_list/first", [&](benchmark::State& state) {
        for (auto _ : state) benchmark::DoNotOptimize(list.page(book.fyId, std::nullopt));
    });
    benchmark::RegisterBenchmark("invoice_list/deep", [&](benchmark::State& state) {
        for (auto _ : state) benchmark::DoNotOptimize(list.page(book.fyId, book.deepKey));
    });
    benchmark::RegisterBenchmark("invoice_list/deep_by_offset", [&](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(qv::InvoiceRepo::getAllByOffset("SALE", book.fyId, book.companyId, kDeepRows / 5));
    });

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTargets({{"invoice list, page 90,000 rows deep / first page", "invoice_list/deep",
                            "invoice_list/first", 2.0},
                           {"(for the record) the same deep page by offset / first page", "invoice_list/deep_by_offset",
                            "invoice_list/first", 1e9}});
    qv::AppDatabase::instance().setPath({});
    benchmark::Shutdown();
    return 0;
}
