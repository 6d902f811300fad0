// Dashboard, ledger and outstanding figures over a company year with 100k invoices, a voucher of
// two legs per invoice and 2,000 party accounts. No ANALYZE: a user's file has no statistics either.
#include "base/Clock.h"
#include "support/FixedClock.h"
#include "base/LocalTime.h"
#include "db/AppDatabase.h"
#include "db/reports/MiscRepo.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Per year: the fill writes this many twice, so the file holds 200,000 invoices, as many vouchers
// and 400,000 voucher legs.
constexpr int kInvoices = 100000;
// Divides kInvoices evenly, so each party gets 100000 / 2000 = 50 vouchers a year.
constexpr int kParties = 2000;

// Builds the whole book in its constructor and takes it down in its destructor. The path is set
// before the database is first asked for, and the installed clock is a member, so the object has
// to outlive every benchmark that reads the time.
class DashboardDatabase {
public:
    DashboardDatabase()
        : folder_(std::filesystem::temp_directory_path() / ("qv-dashboard-bench-" + std::to_string(::getpid()))),
          clock_(qv::LocalTime::at(2025, 1, 15) + 14 * 3600 * 1000) {
        // A folder left by an earlier process with the same id would make the fixed keys below
        // collide.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        qv::AppDatabase::instance().setPath((folder_ / "billing.db").string());
        qv::Clock::install(&clock_);
        fill(qv::AppDatabase::instance().database());
    }
    ~DashboardDatabase() {
        // Uninstalled first, because the global clock points into this object.
        qv::Clock::install(nullptr);
        qv::AppDatabase::instance().setPath({});
        // The overload with an error code does not throw on a failed delete, and an exception
        // leaving a destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

private:
    std::filesystem::path folder_;
    qv::FixedClock clock_;

    // Invoices spread over the year, odd ones purchases; each invoice's voucher debits or credits
    // one of the parties. A second year of the same size sits beside it.
    static void fill(qv::Database& db) {
        const std::int64_t yearStart = qv::LocalTime::at(2024, 4, 1);
        // One transaction for both years, so the fill is committed once and not after each
        // statement.
        db.inTransaction([&](qv::Txn& txn) {
            txn.execute("INSERT INTO tenant (tenant_id, tenant_name, created_at, updated_at) VALUES ('t1', 'T', 0, 0)");
            txn.execute("INSERT INTO company (company_id, tenant_id, company_name, created_at, updated_at) "
                        "VALUES ('c1', 't1', 'Bench', 0, 0)");
            for (const char* fy : {"fy1", "fy0"}) {
                txn.execute("INSERT INTO financial_year (fy_id, company_id, start_date, end_date, status, "
                            "created_at, updated_at, device_id) VALUES (?, 'c1', ?, ?, 'OPEN', 0, 0, 'dev')",
                            {fy, std::string(fy) == "fy1" ? yearStart : yearStart - 1, yearStart});
            }
            // Counts from 1 to kParties inclusive: the last step runs for i = kParties - 1. The
            // trailing space lets the INSERT follow directly.
            const std::string parties = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                        std::to_string(kParties) + ") ";
            txn.execute(parties +
                        "INSERT INTO account (account_id, company_id, account_name, account_type, created_at, "
                        "updated_at, device_id) SELECT 'acc-' || i, 'c1', printf('Party %05d', i), 'Asset', 0, 0, "
                        "'dev' FROM n UNION ALL SELECT 'sale', 'c1', 'Sales', 'Income', 0, 0, 'dev'");
            const std::string numbers = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                        std::to_string(kInvoices) + ") ";
            for (const char* fy : {"fy1", "fy0"}) {
                const std::string f = fy;
                // Dates step by 311 seconds: i = 100000 gives 31,100,000 s, just under the
                // 31,536,000 s of 365 days, so they rise with i and never wrap. Both years start
                // from the same yearStart, so fy_id and the id prefix tell their rows apart, not
                // the dates. Every hundredth invoice is deleted, and as those are even, they are
                // all sales: 49,000 live sales and 50,000 live purchases a year.
                txn.execute(numbers +
                            "INSERT INTO invoice (doc_id, company_id, fy_id, party_name, party_pincode, party_state, "
                            "party_mobile, ship_party_name, ship_party_pincode, ship_party_state, ship_party_mobile, "
                            "doc_number, doc_type, doc_date, due_date, subtotal_paise, taxable_amount_paise, "
                            "grand_total_paise, payable_amount_paise, status, is_deleted, created_at, updated_at, "
                            "device_id) SELECT '" + f + "-d' || i, 'c1', '" + f + "', 'P', '1', 'S', '9', 'P', '1', "
                            "'S', '9', 'N' || i, CASE i % 2 WHEN 0 THEN 'SALE' ELSE 'PURCHASE' END, ? + (i * 311) % "
                            "31536000 * 1000, 0, 1000, 1000, 1000, 1000 + i % 97, 'POSTED', i % 100 = 0, 0, 0, 'dev' "
                            "FROM n",
                            {yearStart});
                // Repeats the number and date formulas of the invoices, so voucher i matches
                // invoice i; change them together.
                txn.execute(numbers +
                            "INSERT INTO transactions (transaction_id, company_id, fy_id, voucher_no, transaction_type, "
                            "transaction_date, created_at, updated_at, device_id) SELECT '" + f + "-v' || i, 'c1', '" +
                            f + "', 'N' || i, 'SALE', ? + (i * 311) % 31536000 * 1000, 0, 0, 'dev' FROM n",
                            {yearStart});
                // Leg 1 is the party's, leg 2 the sales account's, with a NULL party. The sides
                // are always opposite, so each voucher balances: i = 1 debits acc-2 and credits
                // sale, while i = 3, a multiple of three, credits acc-4 and debits sale.
                txn.execute(numbers +
                            "INSERT INTO transaction_line (transaction_line_id, transaction_id, company_id, account_id, "
                            "party_account_id, debit_paise, credit_paise, created_at, updated_at, device_id) "
                            "SELECT '" + f + "-l' || i || '-' || k, '" + f + "-v' || i, 'c1', "
                            "CASE k WHEN 1 THEN 'acc-' || (1 + i % " + std::to_string(kParties) + ") ELSE 'sale' END, "
                            "CASE k WHEN 1 THEN 'acc-' || (1 + i % " + std::to_string(kParties) + ") END, "
                            "CASE WHEN (k = 1) = (i % 3 > 0) THEN 1000 ELSE 0 END, "
                            "CASE WHEN (k = 1) = (i % 3 > 0) THEN 0 ELSE 1000 END, 0, 0, 'dev' "
                            "FROM n JOIN (SELECT 1 AS k UNION ALL SELECT 2)");
            }
        });
    }
};

// Filled on the first call and then shared. Each benchmark calls it before its timing loop, which
// keeps the fill out of the measured time.
DashboardDatabase& database() {
    static DashboardDatabase instance;
    return instance;
}

void BM_RevenueTrend(benchmark::State& state) {
    database();
    const char* range = state.range(0) == 0 ? "month" : "financialYear";
    state.SetLabel(range);
    for (auto _ : state) benchmark::DoNotOptimize(qv::MiscRepo::getRevenueTrend(range, "c1", "fy1"));
}
BENCHMARK(BM_RevenueTrend)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_InvoiceCount(benchmark::State& state) {
    database();
    for (auto _ : state) benchmark::DoNotOptimize(qv::MiscRepo::getInvoiceCount("c1", "fy1"));
}
BENCHMARK(BM_InvoiceCount)->Unit(benchmark::kMillisecond);

// One iteration makes both calls, so the time shown is their sum.
void BM_ReceivablesAndPayables(benchmark::State& state) {
    database();
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::MiscRepo::getReceivables("c1", "fy1"));
        benchmark::DoNotOptimize(qv::MiscRepo::getPayables("c1", "fy1"));
    }
}
BENCHMARK(BM_ReceivablesAndPayables)->Unit(benchmark::kMillisecond);

void BM_CustomerReceivablesPage(benchmark::State& state) {
    database();
    // Names are padded to five digits, so this text begins those from Party 01000 to Party 01999,
    // half of the parties.
    const std::string search = state.range(0) == 0 ? "" : "Party 01";
    for (auto _ : state) benchmark::DoNotOptimize(qv::MiscRepo::getCustomerReceivables("c1", "fy1", 40, search));
}
BENCHMARK(BM_CustomerReceivablesPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PartyLedgerPage(benchmark::State& state) {
    database();
    // acc-7 has the vouchers 6, 2006 and so on up to 98006, 50 in the year, more than the 20
    // passed here.
    for (auto _ : state) benchmark::DoNotOptimize(qv::MiscRepo::getCustomerLedger("acc-7", "c1", "fy1", 20));
}
BENCHMARK(BM_PartyLedgerPage)->Unit(benchmark::kMillisecond);

}  // namespace
