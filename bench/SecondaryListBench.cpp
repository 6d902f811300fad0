// The order, delivery challan and quotation lists page by key: a page 5,000 documents deep must
// cost about what the first page costs (target: deep/first within 2x for each kind), where an
// offset would read and drop every row above the page. Each page is read as the lists read it,
// through the repositories' keyed pages, on one company's documents among another company's.
//
// Size: QV_BENCH_SECONDARY_DOCS (default 5,000) documents of each kind.
#include "common/RatioReporter.h"
#include "db/AppDatabase.h"
#include "db/PageKey.h"
#include "db/documents/ChallanRepo.h"
#include "db/documents/OrderRepo.h"
#include "db/documents/QuoProformaRepo.h"
#include "domain/Challan.h"
#include "domain/DocumentParties.h"
#include "domain/Order.h"
#include "domain/QuoProforma.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
constexpr std::int64_t kStart = 1712000000000;  // April 2024

struct Kind {
    std::string name;
    const char* table;
    const char* dateColumn;
    const char* idColumn;
    const char* scope;  // the list's own rows
    std::function<std::optional<std::string>(const std::optional<qv::PageKey>&)> page;  // first row's id
};

// Several documents a day over the years, so pages cut through days that share a date.
std::int64_t dateOf(int i) { return kStart + (i / 3) * kDay; }

// The party columns every order and quotation row must carry.
void nameParties(qv::DocumentParties& doc, const std::string& name) {
    for (auto* party : {&doc.partyName, &doc.shipPartyName}) *party = name;
    doc.partyMobile = doc.shipPartyMobile = "9800000000";
    doc.partyPincode = doc.shipPartyPincode = "400001";
    doc.partyState = doc.shipPartyState = "Maharashtra";
    doc.partyId = doc.shipPartyId = "p";
}

void fill(const std::string& companyId, int count) {
    auto& db = qv::AppDatabase::shared();
    // The lists read only their own tables; the companies and parties they name need no rows here.
    db.execute("PRAGMA foreign_keys = OFF");
    db.inTransaction([&](qv::Txn& txn) {
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            qv::Order o;
            o.orderEntryId = companyId + "-o" + n;
            o.companyId = companyId;
            o.orderNum = "SO-" + n;
            o.orderType = "SALE_ORDER";
            o.orderDate = dateOf(i);
            o.dueDate = dateOf(i);
            nameParties(o, "Party " + n);
            o.status = "ORDERED";
            o.deviceId = "bench";
            txn.insert("order_entry", qv::Order::create(o).toJson());
            qv::Challan c;
            c.docId = companyId + "-c" + n;
            c.companyId = companyId;
            c.supplyType = i % 2 ? "INWARD" : "OUTWARD";
            c.docNumber = "DC-" + n;
            c.docDate = dateOf(i);
            c.partyName = "Party " + n;
            c.partyState = "Maharashtra";
            c.shipPartyPincode = "400001";
            c.placeOfSupply = "27";
            c.purpose = "JOB_WORK";
            c.deviceId = "bench";
            txn.insert("challan", qv::Challan::create(c).toJson());
            qv::QuoProforma q;
            q.quoProformaId = companyId + "-q" + n;
            q.companyId = companyId;
            q.docNumber = "QT-" + n;
            q.docType = "QUOTATION";
            q.docDate = dateOf(i);
            q.validTillDate = dateOf(i) + 30 * kDay;
            nameParties(q, "Party " + n);
            q.status = "DRAFT";
            q.deviceId = "bench";
            txn.insert("quo_proforma", qv::QuoProforma::create(q).toJson());
        }
    });
}

// The key of the row just above the one `offset` rows down the list.
qv::PageKey keyAbove(const Kind& kind, const std::string& companyId, int offset) {
    const qv::Json row = qv::AppDatabase::shared()
                             .queryOne(std::string("SELECT ") + kind.dateColumn + " AS d, " + kind.idColumn +
                                           " AS id FROM " + kind.table + " WHERE company_id = ? AND " + kind.scope +
                                           " AND is_deleted = 0 ORDER BY " + kind.dateColumn + " DESC, " +
                                           kind.idColumn + " DESC LIMIT 1 OFFSET ?",
                                       qv::Json::array({companyId, offset - 1}))
                             .value();
    return {row.at("d").get<std::int64_t>(), row.at("id").get<std::string>()};
}

template <class Record>
std::optional<std::string> firstId(const std::vector<Record>& page, std::string Record::*id) {
    if (page.empty()) return std::nullopt;
    return page.front().*id;
}

int envSize(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && std::atoi(value) > 20 ? std::atoi(value) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path folder = fs::temp_directory_path() / ("qv-secondary-list-bench-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    qv::AppDatabase::instance().setPath((folder / "lists.db").string());
    const int count = envSize("QV_BENCH_SECONDARY_DOCS", 5000);
    const std::string company = "bench-company";
    fill(company, count);
    fill("other-company", count / 2);
    std::printf("%d orders, challans and quotations in the company's lists\n", count);

    const std::vector<Kind> kinds = {
        {"order_list", "order_entry", "order_date", "order_entry_id", "order_type = 'SALE_ORDER'",
         [&](const std::optional<qv::PageKey>& key) {
             return firstId(qv::OrderRepo::getPageAfter("SALE_ORDER", company, key), &qv::Order::orderEntryId);
         }},
        {"challan_list", "challan", "doc_date", "doc_id", "1 = 1",
         [&](const std::optional<qv::PageKey>& key) {
             return firstId(qv::ChallanRepo::getPageAfter(company, key), &qv::Challan::docId);
         }},
        {"quotation_list", "quo_proforma", "doc_date", "quo_proforma_id", "doc_type = 'QUOTATION'",
         [&](const std::optional<qv::PageKey>& key) {
             return firstId(qv::QuoProformaRepo::getPageAfter("QUOTATION", company, key),
                            &qv::QuoProforma::quoProformaId);
         }},
    };
    std::vector<qv::bench::RatioReporter::Target> targets;
    for (const Kind& kind : kinds) {
        const qv::PageKey deep = keyAbove(kind, company, count - 5);
        benchmark::RegisterBenchmark((kind.name + "/first").c_str(), [&kind](benchmark::State& state) {
            for (auto _ : state) benchmark::DoNotOptimize(kind.page(std::nullopt));
        });
        benchmark::RegisterBenchmark((kind.name + "/deep").c_str(), [&kind, deep](benchmark::State& state) {
            for (auto _ : state) benchmark::DoNotOptimize(kind.page(deep));
        });
        targets.push_back({kind.name + ", last page / first page", kind.name + "/deep", kind.name + "/first", 2.0});
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTargets(targets);
    qv::AppDatabase::instance().setPath({});
    fs::remove_all(folder);
    benchmark::Shutdown();
    return 0;
}
