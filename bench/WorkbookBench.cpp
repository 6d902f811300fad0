// Item and party workbooks at size: importing 100k items and 100k parties from xlsx files (time,
// the process's peak memory, and the last piece's time over the first piece's, which stays near 1
// when storing does not slow down as the masters grow), then the master list pages the item and
// party screens read, first page against the last page of those 100k masters (target: within 2x).
#include "base/Clock.h"
#include "base/DeviceContext.h"
#include "common/RatioReporter.h"
#include "db/AppDatabase.h"
#include "db/ledger/AccountCacheService.h"
#include "db/masters/ItemRepo.h"
#include "db/masters/PartyRepo.h"
#include "domain/Company.h"
#include "services/workbooks/PartyWorkbook.h"
#include "services/workbooks/WorkbookImport.h"
#include "services/workbooks/XlsxReader.h"
#include "services/workbooks/XlsxWriter.h"
#include "support/FakeMiscApi.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kRecords = 100000;
constexpr std::int64_t kDayMs = 86400000;
using Clock = std::chrono::steady_clock;

double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// One database with a company per master, and the two workbooks written once.
class WorkbookBooks {
public:
    WorkbookBooks()
        : folder_(std::filesystem::temp_directory_path() / ("qv-workbook-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        qv::AppDatabase::instance().setPath((folder_ / "billing.db").string());
        qv::MiscApi::install(&numbers_);
        qv::DeviceContext::setDeviceId("bench");
        const std::int64_t now = qv::Clock::now();
        for (const std::string company : {"c-items", "c-parties"}) seedCompany(company, now);
        writeItems(itemsPath());
        writeParties(partiesPath());
    }
    ~WorkbookBooks() {
        qv::MiscApi::install(nullptr);
        qv::AppDatabase::instance().setPath({});
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    std::string itemsPath() const { return (folder_ / "items.xlsx").string(); }
    std::string partiesPath() const { return (folder_ / "parties.xlsx").string(); }
    bool imported(qv::WorkbookKind kind) const { return imported_[static_cast<int>(kind)]; }

    // Imports the workbook of `kind` into its company; the last piece's time over the first's.
    double import(qv::WorkbookKind kind) {
        const bool items = kind == qv::WorkbookKind::item;
        const qv::Company company = use(items ? "c-items" : "c-parties");
        // The pieces are timed from when the workbook has been read, so the first piece holds no
        // reading; the whole import (reading included) is what the benchmark times.
        const qv::WorkbookRows rows = qv::XlsxReader::readFirstSheetOfFile(items ? itemsPath() : partiesPath());
        Clock::time_point pieceStart = Clock::now();
        double first = 0, last = 0;
        const auto outcome = qv::WorkbookImport::importRows(
            kind, rows, company, "bench", "fy-" + company.companyId,
            [&](double) {
                const auto end = Clock::now();
                last = std::chrono::duration<double>(end - pieceStart).count();
                if (first == 0) first = last;
                pieceStart = end;
            },
            {});
        if (!outcome.ok) throw std::runtime_error(outcome.message);
        imported_[static_cast<int>(kind)] = true;
        return first > 0 ? last / first : 0;
    }

    static qv::Company use(const std::string& companyId) {
        qv::AccountCacheService::instance().load(companyId);
        qv::Company company;
        company.companyId = companyId;
        return company;
    }

private:
    std::filesystem::path folder_;
    qv::FakeMiscApi numbers_;
    bool imported_[2] = {false, false};

    static qv::Database& db() { return qv::AppDatabase::instance().database(); }

    static void seedCompany(const std::string& company, std::int64_t now) {
        db().insert("tenant", {{"tenant_id", "t1"}, {"tenant_name", "T"}, {"created_at", 0}, {"updated_at", 0}},
                    qv::Conflict::Ignore);
        db().insert("company", {{"company_id", company}, {"tenant_id", "t1"}, {"company_name", company},
                                {"created_at", 0}, {"updated_at", 0}});
        db().insert("financial_year", {{"fy_id", "fy-" + company}, {"company_id", company},
                                       {"start_date", now - 200 * kDayMs}, {"end_date", now + 200 * kDayMs},
                                       {"status", "OPEN"}, {"created_at", 0}, {"updated_at", 0}, {"device_id", "d"}});
        for (const std::string code : {"STOCK", "OPENING_BAL_EQ"}) {
            db().insert("account", {{"account_id", code + "-" + company}, {"company_id", company},
                                    {"account_name", code}, {"account_code", code}, {"account_type", "Asset"},
                                    {"is_system", 1}, {"created_at", 0}, {"updated_at", 0}, {"device_id", "d"}});
        }
    }

    // The upload layout; every third item has opening stock, so a third of the rows book a voucher.
    static void writeItems(const std::string& path) {
        qv::XlsxWriter writer(path, "Items");
        writer.writeRow(0, {qv::XlsxCell::text("Item Name")});
        for (int i = 1; i <= kRecords; ++i) {
            const std::string n = std::to_string(i);
            using C = qv::XlsxCell;
            writer.writeRow(i, {C::text("Item " + n), C::text("Product"), C::text("Piece"), C::text("Box"),
                                C::number(12), C::text("Category " + std::to_string(i % 40)), C::text("1006"),
                                C::text("CODE-" + n), C::text("Rack " + std::to_string(i % 9)), C::text("120.50"),
                                C::text("99.75"), C::text("PERCENT"), C::text("2.5"), C::number(18),
                                C::number(i % 3 == 0 ? 10 : 0), C::number(2)});
        }
        writer.finish();
    }

    // The party layout; every fourth party has an opening balance.
    static void writeParties(const std::string& path) {
        qv::XlsxWriter writer(path, "Parties");
        writer.writeRow(0, {qv::XlsxCell::text("Party Name")});
        for (int i = 1; i <= kRecords; ++i) {
            const std::string n = std::to_string(i);
            using C = qv::XlsxCell;
            writer.writeRow(i, {C::text("Party " + n), C::text(i % 2 ? "Customer" : "Supplier"),
                                C::text(std::to_string(9000000000LL + i)), C::text("p" + n + "@example.in"),
                                C::empty(), C::empty(), C::text(n + " Market Road"), C::text("400001"),
                                C::text("Maharashtra"), C::empty(), C::empty(), C::empty(),
                                C::text(i % 4 == 0 ? "1500.50" : "0"), C::text("50000")});
        }
        writer.finish();
    }
};

WorkbookBooks& books() {
    static WorkbookBooks instance;
    return instance;
}

void importOnce(benchmark::State& state, qv::WorkbookKind kind) {
    auto& data = books();
    double lastOverFirst = 0;
    for (auto _ : state) {
        if (data.imported(kind)) {
            state.SkipWithError("imported already (run with one iteration)");
            return;
        }
        lastOverFirst = data.import(kind);
    }
    state.counters["records"] = kRecords;
    state.counters["peak_rss_MB"] = peakRssMb();
    state.counters["last_over_first_piece"] = lastOverFirst;
}

void BM_ImportItems100k(benchmark::State& state) { importOnce(state, qv::WorkbookKind::item); }
BENCHMARK(BM_ImportItems100k)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_ImportParties100k(benchmark::State& state) { importOnce(state, qv::WorkbookKind::party); }
BENCHMARK(BM_ImportParties100k)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The list pages need the imported masters even when the imports were filtered out.
void ensureImported(qv::WorkbookKind kind) {
    if (!books().imported(kind)) books().import(kind);
}

// The row a deep page is read after: the one just before the last page.
qv::Json lastPageKey(const std::string& table, const std::string& nameColumn, const std::string& idColumn,
                     const std::string& companyId) {
    const auto total = qv::AppDatabase::shared()
                           .queryOne("SELECT COUNT(*) AS n FROM " + table + " WHERE company_id = ? AND is_deleted = 0",
                                     {companyId})
                           ->at("n")
                           .get<std::int64_t>();
    return *qv::AppDatabase::shared().queryOne(
        "SELECT " + nameColumn + " AS name, " + idColumn + " AS id FROM " + table +
            " WHERE company_id = ? AND is_deleted = 0 ORDER BY " + nameColumn + ", " + idColumn + " LIMIT 1 OFFSET ?",
        {companyId, (total - 1) / 8 * 8 - 1});
}

// The item screen's page read: the first page, or the last one by the key of the row before it.
void BM_ItemPage(benchmark::State& state) {
    ensureImported(qv::WorkbookKind::item);
    std::optional<qv::ItemRepo::NameKey> key;
    if (state.range(0) != 0) {
        const qv::Json row = lastPageKey("item", "item_name", "item_id", "c-items");
        key = qv::ItemRepo::NameKey{row["name"].get<std::string>(), row["id"].get<std::string>()};
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::ItemRepo::fetchItemsByKey("c-items", "", key, qv::ItemRepo::KeySide::after));
    }
}
BENCHMARK(BM_ItemPage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The party screen's page read: the first page, or the last one after the key of the row before it.
void BM_PartyPage(benchmark::State& state) {
    ensureImported(qv::WorkbookKind::party);
    std::optional<qv::NamePageKey> after;
    if (state.range(0) != 0) {
        const qv::Json row = lastPageKey("party", "party_name", "party_id", "c-parties");
        after = qv::NamePageKey{row["name"].get<std::string>(), row["id"].get<std::string>()};
    }
    for (auto _ : state) benchmark::DoNotOptimize(qv::PartyRepo::fetchPartyPage("c-parties", "", after));
}
BENCHMARK(BM_PartyPage)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTargets({{"item list, last/first page", "BM_ItemPage/1", "BM_ItemPage/0", 2.0},
                           {"party list, last/first page", "BM_PartyPage/1", "BM_PartyPage/0", 2.0}});
    benchmark::Shutdown();
    return 0;
}
