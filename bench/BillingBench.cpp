// Billing through the invoice editor's state, as a shopkeeper does it: pick the party, enter the
// lines one by one (each entry reads the item and its stock), save the draft, reopen it and post
// it (number from the numbering service, stock movements, vouchers) in one transaction.
//
// Targets, printed as ratios at the end of the run:
// - a 50-line invoice costs no more per line than ten 5-line invoices to enter, and saving and
//   posting the lines from 25 to 50 costs each no more than the lines from 5 to 25 (one invoice
//   in every run, so its fixed costs drop out): nothing in line entry or posting grows with the
//   square of the lines;
// - entering and posting a 50-line invoice takes at most 300 ms (the budget run stands for it).
#include "base/Clock.h"
#include "base/DeviceContext.h"
#include "common/RatioReporter.h"
#include "db/AppDatabase.h"
#include "db/ledger/AccountCacheService.h"
#include "db/masters/PartyRepo.h"
#include "db/numbering/MiscApi.h"
#include "db/stock/StockBooking.h"
#include "services/clients/NetworkUtil.h"
#include "services/clients/NetworkUtil.h"
#include "services/invoices/InvoiceEditor.h"
#include "support/FakeMiscApi.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kItems = 50;
constexpr const char* kDocDateText = "1 June 2024";
constexpr std::int64_t kBillingDocDate = 1717200000000;  // 1 June 2024
constexpr double kBudgetSeconds = 0.300;

// A company with its year, system accounts, a customer and 50 stocked items.
class BillingBook {
public:
    BillingBook() : folder_(fs::temp_directory_path() / ("qv-billing-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        qv::AppDatabase::instance().setPath((folder_ / "billing.db").string());
        qv::MiscApi::install(&numbers_);
        qv::NetworkUtil::install([] { return true; });
        qv::DeviceContext::setDeviceId("bench");
        seed();
    }
    ~BillingBook() {
        qv::NetworkUtil::install({});
        qv::MiscApi::install(nullptr);
        qv::AppDatabase::instance().setPath({});
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    qv::Company company;
    qv::Party customer;
    std::vector<qv::Item> items;

private:
    fs::path folder_;
    qv::FakeMiscApi numbers_;

    void seed() {
        qv::Database& db = qv::AppDatabase::shared();
        db.insert("tenant", {{"tenant_id", "t1"}, {"tenant_name", "T"}, {"created_at", 0}, {"updated_at", 0}});
        db.insert("company", {{"company_id", "c1"}, {"tenant_id", "t1"}, {"company_name", "Bench"},
                              {"gstin", "27AAAAA0000A1Z2"}, {"created_at", 0}, {"updated_at", 0}});
        db.insert("financial_year", {{"fy_id", "fy1"}, {"company_id", "c1"}, {"start_date", 1711909800000},
                                     {"end_date", 1743445799999}, {"status", "OPEN"}, {"created_at", 0},
                                     {"updated_at", 0}, {"device_id", "dev"}});
        for (const char* code : {"CASH", "BANK", "SALE", "GST_OUTPUT", "GST_INPUT", "ROUND_OFF", "COGS", "STOCK",
                                 "CUST_ADVANCE", "SUP_ADVANCE", "SALE_ADJ", "PURCHASE_ADJ", "OPENING_BAL_EQ",
                                 "STOCK_ADJ"}) {
            db.insert("account", {{"account_id", std::string("acc-") + code}, {"company_id", "c1"},
                                  {"account_name", code}, {"account_code", code}, {"account_type", "Asset"},
                                  {"is_system", 1}, {"created_at", 0}, {"updated_at", 0}, {"device_id", "dev"}});
        }
        qv::AccountCacheService::instance().load("c1");
        company.companyId = "c1";
        company.tenantId = "t1";
        company.gstin = "27AAAAA0000A1Z2";
        qv::Party party;
        party.companyId = "c1";
        party.partyName = "Bench Customer";
        party.partyType = "Customer";
        party.mobile = "9800000000";
        party.shippingState = "Maharashtra";
        party.creditLimit = 1'000'000'000'000;
        customer = qv::PartyRepo::insertCustomer(qv::Party::create(party), "fy1", "");
        for (int i = 0; i < kItems; ++i) {
            qv::Item item;
            item.companyId = "c1";
            item.itemName = "Item " + std::to_string(i);
            item.itemType = "Product";
            item.itemCode = "CODE" + std::to_string(i);
            item.baseUnit = "Piece";
            item.packUnit = "Box";
            item.packSize = 12;
            item.salePrice = 1000 + 37 * i;
            item.purchasePrice = 500;
            item.discountType = "PERCENT";
            item.gstRate = i % 2 ? 1800 : 500;
            item.gstCategory = i % 2 ? "GST_18" : "GST_5";
            item.openingStock = qv::Decimal::fromInt(10'000'000);
            item = qv::Item::create(item);
            qv::StockBooking::insertProduct(item, "fy1", "OB-" + std::to_string(i));
            items.push_back(item);
        }
    }
};

BillingBook& book() {
    static BillingBook instance;
    return instance;
}

bool yes(const std::string&, const std::string&) { return true; }

// A new invoice to the customer with `lines` entered through the item row.
qv::InvoiceEditor entered(int lines) {
    BillingBook& b = book();
    qv::InvoiceEditor state(b.company, std::nullopt, "SALE", false, qv::ScreenMode::create);
    state.core().docDate = kBillingDocDate;
    state.load();
    state.core().bindBillParty(b.customer);
    for (int i = 0; i < lines; ++i) {
        state.core().pickItem(b.items[static_cast<std::size_t>(i % kItems)]);
        state.core().row.qty = std::to_string(1 + i % 30);
        state.core().row.discount = "2.5";
        if (!state.addOrUpdateItem(yes).done) throw std::runtime_error("line refused");
    }
    return state;
}

void savedAndPosted(qv::InvoiceEditor& state) {
    const qv::EditorOutcome saved = state.saveInvoice(yes);
    if (!saved.done) throw std::runtime_error(saved.error);
    qv::InvoiceEditor draft(book().company, *saved.savedInvoice, "SALE", false, qv::ScreenMode::edit);
    draft.load();
    const qv::EditorOutcome posted = draft.markAsPosted("DRAFT", yes);
    if (!posted.done) throw std::runtime_error(posted.error);
}

// `invoices` invoices of `lines` lines each, entered (and, with `post`, saved and posted).
void billing(benchmark::State& state, int invoices, int lines, bool enter, bool post) {
    book();
    for (auto _ : state) {
        for (int n = 0; n < invoices; ++n) {
            if (!enter) state.PauseTiming();
            auto invoice = entered(lines);
            if (!enter) state.ResumeTiming();
            if (post) savedAndPosted(invoice);
            benchmark::DoNotOptimize(invoice.core().payableAmountPaise());
        }
    }
    state.counters["lines"] = invoices * lines;
}

void addRuns() {
    auto add = [](const std::string& name, int invoices, int lines, bool enter, bool post) {
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { billing(s, invoices, lines, enter, post); })
            ->Unit(benchmark::kMillisecond);
    };
    add("enter/1x50", 1, 50, true, false);
    add("enter/10x5", 10, 5, true, false);
    for (int lines : {5, 25, 50}) add("save_post/1x" + std::to_string(lines), 1, lines, false, true);
    add("enter_save_post/1x50", 1, 50, true, true);
    // Sleeps the budget, so that the target reads as "the 50-line flow over its budget".
    benchmark::RegisterBenchmark("budget/300ms", [](benchmark::State& s) {
        for (auto _ : s) std::this_thread::sleep_for(std::chrono::duration<double>(kBudgetSeconds));
    })->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
    std::printf("billing on a company of %d stocked items; invoices dated %s\n", kItems, kDocDateText);
    benchmark::Initialize(&argc, argv);
    addRuns();
    qv::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTargets({
        {"entering 50 lines, one invoice / ten 5-line invoices", "enter/1x50", "enter/10x5", 1.3},
        {"entering, saving and posting a 50-line invoice / its 300 ms budget", "enter_save_post/1x50",
         "budget/300ms/iterations:2/real_time",
         1.0},
    });
    reporter.printLineGrowth({{"saving and posting a line of a long invoice / a line of a short one",
                               {"save_post/1x5", 5},
                               {"save_post/1x25", 25},
                               {"save_post/1x50", 50},
                               1.3}});
    benchmark::Shutdown();
    return 0;
}
