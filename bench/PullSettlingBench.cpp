// The settling that follows a pull costs what the pull brought, not what the book holds: the
// documents a pull of 500 sale invoices brought (their ids, and the numbers their stock movements
// name), settled in a company that also holds a few thousand delivery challans against one that
// holds none, and in a company whose book holds 100,000 sale invoices against one whose book holds
// 1,000 (targets: within 1.2x each). A third of the challans were deleted, so their movements were
// taken back by rows of the kind the settling looks for. Each run notes the pull's documents,
// settles them and forgets them, as the sync does after a whole pull; none of them was saved on two
// machines, as after most pulls, so the run writes nothing else.
//
// Size: QV_BENCH_SETTLING_CHALLANS (default 3,000) challans, QV_BENCH_SETTLING_SALES (default
// 100,000) sale invoices in the large book. The books are written straight into their tables, as
// the settling reads them: the books tool would take hours over a book of 100,000 sales.
//
// Exits with status 1 when a target is missed.
#include "base/Uuid.h"
#include "common/RatioReporter.h"
#include "common/ShuffledRuns.h"
#include "db/AppDatabase.h"
#include "db/Txn.h"
#include "db/documents/ConcurrentSaves.h"
#include "db/documents/UnsettledSaves.h"
#include "domain/Challan.h"
#include "domain/Invoice.h"
#include "domain/LineItem.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

constexpr int kPulledInvoices = 500;
constexpr int kSmallBook = 1000;
constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
constexpr std::int64_t kStart = 1743445800000;  // 1 April 2025

qv::Json movement(const std::string& id, const std::string& companyId, const std::string& refNo, const char* qty,
                  std::int64_t date) {
    return qv::Json{{"stock_transaction_id", id}, {"item_id", "cement"},  {"company_id", companyId},
                    {"qty", qty},                 {"doc_type", "OUTWARD"}, {"ref_no", refNo},
                    {"doc_date", date},           {"unit_rate_paise", 40000}, {"unit_amount_paise", 40000},
                    {"created_at", date},         {"updated_at", date},   {"device_id", "bench"}};
}

qv::Json line(const std::string& companyId, const std::string& docId, const char* docType) {
    qv::LineItem fields;
    fields.lineItemId = qv::Uuid::v4();
    fields.companyId = companyId;
    fields.itemId = "cement";
    fields.itemName = "Cement";
    fields.itemCode = "CEM";
    fields.quantity = qv::Decimal::fromInt(2);
    fields.unit = "Bag";
    fields.unitPricePaise = 40000;
    fields.subtotalPaise = fields.taxableAmountPaise = fields.lineTotalPaise = 80000;
    fields.discountType = "AMOUNT";
    fields.deviceId = "bench";
    qv::LineItem made = qv::LineItem::create(fields);
    made.docId = docId;
    made.docType = docType;
    made.createdAt = made.updatedAt = kStart;
    return made.toJson();
}

// `count` posted sale invoices, each with its lines and its stock movement, numbered "<series>/<n>";
// what a pull's pages would note of them.
qv::ConcurrentSaves::Scope addSales(qv::Txn& txn, const std::string& companyId, const std::string& series, int count) {
    qv::ConcurrentSaves::Scope noted;
    for (int i = 0; i < count; ++i) {
        qv::Invoice fields;
        fields.docId = companyId + "-" + series + "-" + std::to_string(i);
        fields.companyId = companyId;
        fields.fyId = "fy";
        fields.docNumber = series + "/" + std::to_string(i);
        fields.docType = "SALE";
        fields.partyName = fields.shipPartyName = "Sagar Traders";
        fields.partyMobile = fields.shipPartyMobile = "9811100031";
        fields.partyPincode = fields.shipPartyPincode = "110005";
        fields.partyState = fields.shipPartyState = "Delhi";
        fields.docDate = fields.dueDate = kStart + (i % 365) * kDay;
        fields.status = "POSTED";
        fields.deviceId = "bench";
        txn.insert("invoice", qv::Invoice::create(fields).toJson());
        for (int n = 0; n < 2; ++n) txn.insert("line_item", line(companyId, fields.docId, "SALE"));
        txn.insert("stock_transaction", movement(qv::Uuid::v4(), companyId, *fields.docNumber, "-2", fields.docDate));
        noted.docIds.insert(fields.docId);
        noted.challanNumbers.insert(*fields.docNumber);
    }
    return noted;
}

// The sale invoices a pull brought.
qv::ConcurrentSaves::Scope addPulledInvoices(qv::Txn& txn, const std::string& companyId) {
    return addSales(txn, companyId, "INV", kPulledInvoices);
}

// Challans with their lines and movements; every third deleted, its movement taken back.
void addChallans(qv::Txn& txn, const std::string& companyId, int count) {
    for (int i = 0; i < count; ++i) {
        qv::Challan fields;
        fields.docId = companyId + "-dc-" + std::to_string(i);
        fields.companyId = companyId;
        fields.supplyType = "OUTWARD";
        fields.docNumber = "DC-" + std::to_string(i);
        fields.docDate = kStart + (i / 10) * kDay;
        fields.partyName = "Sagar Traders";
        fields.partyState = "Delhi";
        fields.shipPartyPincode = "110005";
        fields.placeOfSupply = "07";
        fields.purpose = "JOB_WORK";
        fields.status = "OPEN";
        fields.deviceId = "bench";
        qv::Challan challan = qv::Challan::create(fields);
        const bool deleted = i % 3 == 0;
        challan.isDeleted = deleted ? 1 : 0;
        txn.insert("challan", challan.toJson());
        txn.insert("line_item", line(companyId, fields.docId, "DELIVERY_CHALLAN"));
        txn.insert("stock_transaction", movement(qv::Uuid::v4(), companyId, fields.docNumber, "-2", fields.docDate));
        if (deleted) {
            txn.insert("stock_transaction", movement(qv::Uuid::named(fields.docId + "/taken back"), companyId,
                                                     fields.docNumber, "2", fields.docDate));
        }
    }
}

// What the sync does after a whole pull whose pages noted `pulled`.
void settlePull(const std::string& companyId, const qv::ConcurrentSaves::Scope& pulled) {
    qv::AppDatabase::instance().database().inTransaction([&](qv::Txn& txn) {
        qv::UnsettledSaves::note(txn, companyId, pulled);
        benchmark::DoNotOptimize(qv::ConcurrentSaves::settle(txn, companyId, qv::UnsettledSaves::of(txn, companyId)));
        qv::UnsettledSaves::forget(txn, companyId);
    });
}

int envSize(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path folder = fs::temp_directory_path() / ("qv-pull-settling-bench-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    qv::AppDatabase::instance().setPath((folder / "settling.db").string());
    const int challans = envSize("QV_BENCH_SETTLING_CHALLANS", 3000);
    const int largeBook = envSize("QV_BENCH_SETTLING_SALES", 100000);
    // Settling reads its own rows only; the companies, years and items they name need no rows here.
    auto& db = qv::AppDatabase::instance().database();
    db.execute("PRAGMA foreign_keys = OFF");
    qv::ConcurrentSaves::Scope withChallans;
    qv::ConcurrentSaves::Scope withoutChallans;
    db.inTransaction([&](qv::Txn& txn) {
        withChallans = addPulledInvoices(txn, "with-challans");
        addChallans(txn, "with-challans", challans);
        withoutChallans = addPulledInvoices(txn, "without-challans");
    });
    // The sales a book already holds, beside which the pull's are settled.
    std::map<std::string, qv::ConcurrentSaves::Scope> pulls;
    const std::pair<std::string, int> books[] = {{"large-book", largeBook}, {"small-book", kSmallBook}};
    for (const auto& book : books) {
        db.inTransaction([&](qv::Txn& txn) {
            addSales(txn, book.first, "BOOK", book.second);
            pulls[book.first] = addPulledInvoices(txn, book.first);
        });
    }
    std::printf("A pull of %d sale invoices settled in a company with %d challans and in one without, and in a "
                "book of %d sales and one of %d\n",
                kPulledInvoices, challans, largeBook, kSmallBook);

    benchmark::RegisterBenchmark("settle_pull/with_challans",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state) settlePull("with-challans", withChallans);
                                 })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("settle_pull/without_challans",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state) settlePull("without-challans", withoutChallans);
                                 })
        ->Unit(benchmark::kMillisecond);
    for (const auto& book : pulls) {
        benchmark::RegisterBenchmark(("settle_pull/" + book.first).c_str(),
                                     [&book](benchmark::State& state) {
                                         for (auto _ : state) settlePull(book.first, book.second);
                                     })
            ->Unit(benchmark::kMillisecond);
    }

    if (!qv::bench::initializeShuffledRuns(argc, argv, 5)) return 1;
    qv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const int missed = reporter.printTargets(
        {{"settling a pull of 500 invoices, with challans / without", "settle_pull/with_challans",
          "settle_pull/without_challans", 1.2},
         {"settling a pull of 500 invoices, large book / 1k-sale book", "settle_pull/large-book",
          "settle_pull/small-book", 1.2}});
    qv::AppDatabase::instance().setPath({});
    fs::remove_all(folder);
    benchmark::Shutdown();
    // A settling that walks the book misses a target by several times; a script running this as a
    // check sees it in the exit status.
    if (missed > 0) std::printf("%d target(s) missed\n", missed);
    return missed > 0 ? 1 : 0;
}
