// Item pages and moving-average lookups over a company with 100k items and 300k stock movements.
// Each benchmark's label carries SQLite's query plan, which names the index the query runs on.
// Two busy items carry long histories (1k and 100k movements): the rate of a sale line must not
// grow with them, so BM_BusyItemRateRatio prints the large history's time over the small one's.
#include "db/AppDatabase.h"
#include "db/masters/ItemRepo.h"
#include "db/stock/StockLedger.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <unistd.h>

namespace {

// Sizes the generated data: three movements for each item give 300,000, and the two busy items add
// 101,000 more on top.
constexpr int kItems = 100000;
constexpr const char* kSmallHistoryItem = "item-1";
constexpr const char* kLargeHistoryItem = "item-2";
constexpr int kSmallHistory = 1000;
constexpr int kLargeHistory = 100000;

// Owns a throwaway database in a folder named after the process id, and points the shared
// AppDatabase at it for as long as the object lives. The benchmarks reach it through database(),
// so they all share one filled copy.
class StockDatabase {
public:
    // The order matters: the folder is emptied of anything an earlier process with the same id
    // left, then created, then set as the path, and only then does db() ask for the database to
    // fill.
    StockDatabase()
        : folder_(std::filesystem::temp_directory_path() / ("qv-stock-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        qv::AppDatabase::instance().setPath((folder_ / "billing.db").string());
        fill(db());
    }
    ~StockDatabase() {
        qv::AppDatabase::instance().setPath({});
        // The error_code overload keeps a failed delete from throwing, since an exception leaving
        // a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    qv::Database& db() { return qv::AppDatabase::instance().database(); }

    // The plan's detail lines joined, e.g. "SEARCH stock_transaction USING INDEX ...".
    std::string plan(const std::string& sql, const qv::Json& params) {
        std::string out;
        // EXPLAIN QUERY PLAN returns the plan's steps as rows without running the query itself, so
        // building a label costs no scan of the tables.
        for (const auto& row : db().query("EXPLAIN QUERY PLAN " + sql, params)) {
            out += (out.empty() ? "" : "; ") + row["detail"].get<std::string>();
        }
        return out;
    }

private:
    std::filesystem::path folder_;

    // Generated rows inserted set-wise: three movements per item (two purchases and a sale).
    static void fill(qv::Database& db) {
        // Rows go in from tenant to company to item to movement, so each id exists before a later
        // row names it.
        db.inTransaction([](qv::Txn& txn) {
            txn.execute("INSERT INTO tenant (tenant_id, tenant_name, created_at, updated_at) VALUES ('t1', 'T', 0, 0)");
            txn.execute("INSERT INTO company (company_id, tenant_id, company_name, created_at, updated_at) "
                        "VALUES ('c1', 't1', 'Bench', 0, 0)");
            // Counts from 1 to kItems: the step adds a row while i is below the limit, so the last
            // one is exactly 100,000. Each statement that starts with this prefix can select from
            // n.
            const std::string numbers = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                        std::to_string(kItems) + ") ";
            // Names are padded to six digits so that their text order is their number order. Every
            // 50th item is marked deleted, 2,000 in all, which gives the is_deleted filter
            // something to drop.
            txn.execute(numbers +
                        "INSERT INTO item (item_id, company_id, item_name, item_type, item_code, base_unit, "
                        "sale_price_paise, purchase_price_paise, gst_category, created_at, updated_at, device_id, "
                        "is_deleted) SELECT 'item-' || i, 'c1', printf('Item %06d', i), 'Product', 'CODE' || i, "
                        "'Piece', 1000, 500, 'GST_18', 0, 0, 'dev', i % 50 = 0 FROM n");
            // The join turns each item into three movements with the same date. The sale's rate is
            // the average cost of the purchases before it: (5000 + 6000) / 20 = 550, so 4 sold
            // come to -2200 and 16 stay in stock.
            txn.execute(numbers +
                        "INSERT INTO stock_transaction (stock_transaction_id, item_id, company_id, qty, doc_type, "
                        "ref_no, doc_date, unit_rate_paise, unit_amount_paise, created_at, updated_at, device_id) "
                        "SELECT 'st-' || i || '-' || k, 'item-' || i, 'c1', q, t, 'REF', i, r, a, 0, 0, 'dev' FROM n "
                        "JOIN (SELECT 1 AS k, '10' AS q, 'STOCK' AS t, 500 AS r, 5000 AS a "
                        "UNION ALL SELECT 2, '10', 'PURCHASE', 600, 6000 "
                        "UNION ALL SELECT 3, '-4', 'SALE', 550, -2200)");
            for (const auto& [item, history] : {std::pair{kSmallHistoryItem, kSmallHistory},
                                                std::pair{kLargeHistoryItem, kLargeHistory}}) {
                // These come on top of the item's three ordinary movements. Even rows buy 5 and
                // odd rows sell 2, all at 500, so each pair adds 3 to the stock. The parameters
                // bind in the order they appear: the row limit, the item in the movement's id,
                // then the item column.
                txn.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                            "INSERT INTO stock_transaction (stock_transaction_id, item_id, company_id, qty, doc_type, "
                            "ref_no, doc_date, unit_rate_paise, unit_amount_paise, created_at, updated_at, device_id) "
                            "SELECT 'busy-' || ? || '-' || i, ?, 'c1', CASE WHEN i % 2 = 0 THEN '5' ELSE '-2' END, "
                            "CASE WHEN i % 2 = 0 THEN 'PURCHASE' ELSE 'SALE' END, 'REF', i, 500, "
                            "CASE WHEN i % 2 = 0 THEN 2500 ELSE -1000 END, 0, 0, 'dev' FROM n",
                            qv::Json::array({history, item, item}));
            }
        });
        // Run after the fill so that SQLite's planner statistics describe the full tables.
        db.execute("ANALYZE");
    }
};

// Built on the first call. Each benchmark calls this before its timed loop, so the fill is never
// part of a measurement.
StockDatabase& database() {
    static StockDatabase instance;
    return instance;
}

void BM_ItemPage(benchmark::State& state) {
    auto& data = database();
    const std::int64_t offset = state.range(0);
    // The label explains the SQL written here, not whatever fetchItems runs, so the two must be
    // kept in step for the label to stay true.
    state.SetLabel(data.plan("SELECT * FROM item WHERE company_id = ? AND is_deleted = 0 ORDER BY item_name "
                             "LIMIT ? OFFSET ?",
                             qv::Json::array({"c1", 8, offset})));
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::ItemRepo::fetchItems("c1", offset, ""));
    }
}
// With the label's page of 8 rows, offset 800 is 100 pages down the list.
BENCHMARK(BM_ItemPage)->Arg(0)->Arg(800)->Unit(benchmark::kMicrosecond);

void BM_ItemSearch(benchmark::State& state) {
    database();
    for (auto _ : state) {
        // The text begins 10,000 of the generated names, Item 050000 to Item 059999.
        benchmark::DoNotOptimize(qv::ItemRepo::fetchItems("c1", 0, "Item 05"));
    }
}
BENCHMARK(BM_ItemSearch)->Unit(benchmark::kMillisecond);

void BM_MovingAverageRate(benchmark::State& state) {
    auto& data = database();
    state.SetLabel(data.plan("SELECT cost_qty_micro, cost_paise FROM stock_item_total WHERE company_id = ? AND "
                             "item_id = ?",
                             qv::Json::array({"c1", "item-54321"})));
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::StockLedger::movingAverageRate(data.db(), "c1", "item-54321"));
    }
}
BENCHMARK(BM_MovingAverageRate)->Unit(benchmark::kMicrosecond);

void BM_AvailableStock(benchmark::State& state) {
    database();
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::StockLedger::getAvailableStock("item-54321", "c1"));
    }
}
BENCHMARK(BM_AvailableStock)->Unit(benchmark::kMicrosecond);

void BM_BusyItemRate(benchmark::State& state) {
    auto& data = database();
    const char* item = state.range(0) == kLargeHistory ? kLargeHistoryItem : kSmallHistoryItem;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::StockLedger::movingAverageRate(data.db(), "c1", item));
    }
    // The generated busy movements only; the item's three ordinary ones are not counted.
    state.counters["history"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_BusyItemRate)->Arg(kSmallHistory)->Arg(kLargeHistory)->Unit(benchmark::kMicrosecond);

// Mean time of one rate lookup of the item, over many calls.
double secondsPerRate(qv::Database& db, const char* item) {
    constexpr int kCalls = 20000;
    const auto start = std::chrono::steady_clock::now();
    // One lookup is short beside the cost of reading the clock, so the whole loop is timed once
    // and divided by the calls.
    for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(qv::StockLedger::movingAverageRate(db, "c1", item));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kCalls;
}

// Target: about 1 (the rate does not depend on the size of the item's history).
void BM_BusyItemRateRatio(benchmark::State& state) {
    auto& data = database();
    double ratio = 0;
    for (auto _ : state) {
        const double small = secondsPerRate(data.db(), kSmallHistoryItem);
        const double large = secondsPerRate(data.db(), kLargeHistoryItem);
        // Overwritten on each pass, so the counter reports the last one.
        ratio = large / small;
    }
    state.counters["large_over_small"] = ratio;
}
// Each iteration already makes 40,000 lookups, so the count is fixed instead of left to the
// library. The time shown covers both items' loops; the result to read is the large_over_small
// counter.
BENCHMARK(BM_BusyItemRateRatio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
