#include "BooksInvariants.h"
#include "TestDatabase.h"
#include "books/SyntheticBooks.h"
#include "db/DbWrite.h"
#include "db/documents/ChallanRepo.h"
#include "db/documents/DocumentLines.h"
#include "db/ledger/TransactionRepo.h"
#include "db/masters/PartyRepo.h"
#include "db/reports/MiscRepo.h"
#include "db/stock/StockLedger.h"
#include "db/stock/StockPosting.h"
#include "domain/Challan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace qv::test {
namespace {

using ::testing::IsEmpty;

std::int64_t asInt(const Json& value) { return value.is_null() ? 0 : value.get<std::int64_t>(); }

// A few hundred invoices with everything around them, written once through the real posting
// paths and shared by the checks below.
class BooksInvariantTest : public ::testing::Test {
protected:
    static inline std::unique_ptr<TestDatabase> files;
    static inline BooksSummary summary;

    static void SetUpTestSuite() {
        files = std::make_unique<TestDatabase>();
        summary = SyntheticBooks(20240401).generate(300);
    }
    static void TearDownTestSuite() { files.reset(); }

    static Database& db() { return files->db(); }
    static const std::string& company() { return summary.companyId; }
    static const std::string& year() { return summary.fyId; }

    // Debits less credits of every leg carrying the party account, per party account, read
    // straight from the legs.
    static std::vector<Json> legBalances() {
        return db().query(
            "SELECT p.party_type, p.account_id, COALESCE(SUM(l.debit_paise), 0) - COALESCE(SUM(l.credit_paise), 0)"
            " AS balance FROM party p JOIN transaction_line l ON l.party_account_id = p.account_id"
            " WHERE p.company_id = ? GROUP BY p.account_id",
            Json::array({company()}));
    }
};

TEST_F(BooksInvariantTest, EveryVoucherBalancesOnKnownAccountsAndStockEqualsItsMovements) {
    EXPECT_THAT(BooksInvariants::violations(db(), company()), IsEmpty());

    // The sequence reached every kind of posting, so the checks above covered them all.
    std::set<std::string> kinds;
    for (const Json& row : db().query("SELECT DISTINCT transaction_type FROM transactions WHERE company_id = ?",
                                      Json::array({company()}))) {
        kinds.insert(row.at("transaction_type").get<std::string>());
    }
    for (const char* kind : {"SALE", "PURCHASE", "CREDIT_NOTE", "DEBIT_NOTE", "PAYMENT_RECEIVED", "PAYMENT_OUT",
                             "EXPENSES", "ADVANCE_RECEIVED", "ADVANCE_ADJUSTED", "STOCK_ADJ", "OPENING_BALANCE"}) {
        EXPECT_EQ(kinds.count(kind), 1u) << kind;
    }
    EXPECT_EQ(summary.sales, 300);
    EXPECT_GT(summary.ordersCancelled + summary.ordersInvoiced, 0);
}

TEST_F(BooksInvariantTest, EachPartyBalanceAndLedgerAddUpToItsLegs) {
    const auto balances = legBalances();
    ASSERT_GT(balances.size(), 10u);
    const auto byParty = PartyRepo::getPartyBalances(year(), company());
    for (const Json& row : balances) {
        const std::string account = row.at("account_id").get<std::string>();
        const std::int64_t expected = asInt(row.at("balance"));
        const auto party = db().queryOne("SELECT party_id FROM party WHERE account_id = ?", Json::array({account}));
        const std::string partyId = party->at("party_id").get<std::string>();
        EXPECT_EQ(PartyRepo::getPartyBalance(partyId, year(), company()), expected) << account;
        EXPECT_EQ(byParty.count(partyId) ? byParty.at(partyId) : 0, expected) << account;

        std::int64_t ledger = 0;
        for (std::int64_t offset = 0;; offset += 10) {
            const auto page = MiscRepo::getCustomerLedger(account, company(), year(), offset);
            for (const Json& leg : page) ledger += asInt(leg.at("debit_paise")) - asInt(leg.at("credit_paise"));
            if (page.size() < 10) break;
        }
        EXPECT_EQ(ledger, expected) << account;
    }
}

TEST_F(BooksInvariantTest, ReceivablesAndPayablesSumEachSideWithoutNetting) {
    std::int64_t owedToUs = 0;
    std::int64_t owedByUs = 0;
    for (const Json& row : legBalances()) {
        const std::int64_t balance = asInt(row.at("balance"));
        (balance > 0 ? owedToUs : owedByUs) += balance > 0 ? balance : -balance;
    }
    // Both sides are open in these books, so a netted total could not pass.
    ASSERT_GT(owedToUs, 0);
    ASSERT_GT(owedByUs, 0);
    EXPECT_EQ(MiscRepo::getReceivables(company(), year()), owedToUs);
    EXPECT_EQ(MiscRepo::getPayables(company(), year()), owedByUs);

    std::int64_t listedReceivable = 0;
    for (std::int64_t offset = 0;; offset += 20) {
        const auto page = MiscRepo::getCustomerReceivables(company(), year(), offset, "");
        for (const Json& row : page) listedReceivable += asInt(row.at("amount"));
        if (page.size() < 20) break;
    }
    std::int64_t listedPayable = 0;
    for (std::int64_t offset = 0;; offset += 20) {
        const auto page = MiscRepo::getSupplierPayables(company(), year(), offset, "");
        for (const Json& row : page) listedPayable += asInt(row.at("amount"));
        if (page.size() < 20) break;
    }
    EXPECT_EQ(listedReceivable, owedToUs);
    EXPECT_EQ(listedPayable, owedByUs);
}

// Receipts and payments are placed oldest invoice first on what is still open after every
// earlier settlement, advances applied included, so no invoice without a note ends up settled
// beyond its amount.
TEST_F(BooksInvariantTest, NoInvoiceIsSettledBeyondItsAmount) {
    const auto invoices = db().query(
        "SELECT i.doc_number, i.doc_type, p.account_id FROM invoice i JOIN party p ON p.party_id = i.party_id"
        " WHERE i.company_id = ? AND NOT EXISTS (SELECT 1 FROM credit_debit_note n"
        "   WHERE n.company_id = i.company_id AND n.reference_no = i.doc_number)",
        Json::array({company()}));
    ASSERT_GT(invoices.size(), 100u);
    int settledInFull = 0;
    for (const Json& row : invoices) {
        const std::string number = row.at("doc_number").get<std::string>();
        const std::int64_t owing = TransactionRepo::getInvoiceOutstanding(row.at("account_id").get<std::string>(),
                                                                          number, year(), company());
        // A sale leaves a debit on the customer, a purchase a credit on the supplier.
        const std::int64_t open = row.at("doc_type") == "SALE" ? owing : -owing;
        EXPECT_GE(open, 0) << number;
        settledInFull += open == 0 ? 1 : 0;
    }
    EXPECT_GT(settledInFull, 0);
}

TEST(SyntheticBooksTest, SameSeedWritesTheSameBooks) {
    const auto dump = [](std::uint64_t seed) {
        TestDatabase files;
        SyntheticBooks(seed).generate(25);
        std::vector<Json> rows = files.db().query(
            "SELECT t.transaction_id, t.voucher_no, t.transaction_type, t.transaction_date, l.account_id,"
            " l.debit_paise, l.credit_paise, l.party_account_id FROM transactions t"
            " JOIN transaction_line l ON l.transaction_id = t.transaction_id ORDER BY l.rowid");
        for (const Json& row : files.db().query("SELECT item_id, qty, unit_amount_paise FROM stock_transaction"
                                                " ORDER BY rowid")) {
            rows.push_back(row);
        }
        return rows;
    };
    const auto first = dump(5);
    EXPECT_GT(first.size(), 100u);
    EXPECT_EQ(first, dump(5));
    EXPECT_NE(first, dump(6));
}

// Delivery challans saved, saved again and deleted among the usual postings, on a few busy items.
// Tracks which challan movements are still in effect: a challan's latest save until it is saved
// again or deleted; the reversals never are.
class ChallanHistory {
public:
    ChallanHistory(Database& db, std::string companyId, std::vector<std::string> items, std::uint32_t seed)
        : db_(db), companyId_(std::move(companyId)), items_(std::move(items)), rng_(seed) {}

    void randomAction() {
        const int roll = chance(0, 9);
        if (live_.empty() || roll < 5) {
            const std::string docId = "challan-" + std::to_string(++made_);
            save(docId, "DC/" + std::to_string(made_));
        } else {
            auto it = std::next(live_.begin(), chance(0, static_cast<int>(live_.size()) - 1));
            if (roll < 8) {
                save(it->first, it->second);
            } else {
                const std::string docId = it->first;
                track([&] { ChallanRepo::deleteChallan(docId, companyId_); });
                live_.erase(docId);
                inEffect_.erase(docId);
            }
        }
    }

    // Each item's stock and moving-average rate over the movements in effect, replayed as written.
    struct Figures {
        Decimal stock{};
        std::int64_t average = 0;
        bool operator==(const Figures&) const = default;
    };
    std::map<std::string, Figures> replay() const {
        std::set<std::int64_t> challanRows;
        for (const auto& [docId, rows] : inEffect_) challanRows.insert(rows.begin(), rows.end());
        std::map<std::string, std::pair<Decimal, std::int64_t>> cost;
        std::map<std::string, Figures> figures;
        for (const Json& row : db_.query("SELECT rowid AS n, item_id, qty, doc_type, unit_amount_paise FROM"
                                         " stock_transaction WHERE company_id = ? ORDER BY rowid",
                                         Json::array({companyId_}))) {
            const std::string docType = row.at("doc_type").get<std::string>();
            const bool challan = docType == "INWARD" || docType == "OUTWARD";
            if (challan && challanRows.count(row.at("n").get<std::int64_t>()) == 0) continue;
            const std::string item = row.at("item_id").get<std::string>();
            const Decimal qty = Decimal::parseOrThrow(row.at("qty").get<std::string>());
            figures[item].stock += qty;
            if (qty > Decimal{}) {
                cost[item].first += qty;
                cost[item].second += row.at("unit_amount_paise").get<std::int64_t>();
            }
        }
        for (auto& [item, entry] : figures) {
            const auto& [qty, amount] = cost[item];
            entry.average = qty.isZero() ? 0 : Decimal::fromInt(amount).divide(qty, 0, RoundingMode::TowardZero).toInt64();
        }
        return figures;
    }

    std::map<std::string, Figures> reported() const {
        std::map<std::string, Figures> figures;
        for (const Json& row : db_.query("SELECT DISTINCT item_id FROM stock_transaction WHERE company_id = ?",
                                         Json::array({companyId_}))) {
            const std::string item = row.at("item_id").get<std::string>();
            figures[item] = {StockLedger::getAvailableStock(item, companyId_),
                             StockLedger::movingAverageRate(db_, companyId_, item)};
        }
        return figures;
    }

    int saves() const { return saves_; }

private:
    Database& db_;
    std::string companyId_;
    std::vector<std::string> items_;
    std::mt19937 rng_;
    int made_ = 0;
    int saves_ = 0;
    std::map<std::string, std::string> live_;                    // doc id -> number
    std::map<std::string, std::vector<std::int64_t>> inEffect_;  // doc id -> rowids of its latest save

    int chance(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    std::int64_t lastRow() {
        const auto row = db_.queryOne("SELECT IFNULL(MAX(rowid), 0) AS n FROM stock_transaction");
        return row->at("n").get<std::int64_t>();
    }

    // Runs the action and returns the rowids it wrote that move stock in the challan's own
    // direction (its new movements, not the reversals of the old ones).
    template <class Action>
    std::vector<std::int64_t> track(Action&& action) {
        const std::int64_t before = lastRow();
        action();
        std::vector<std::int64_t> written;
        for (const Json& row : db_.query("SELECT rowid AS n, doc_type, CAST(qty AS REAL) > 0 AS incoming FROM"
                                         " stock_transaction WHERE rowid > ? AND ref_no IS NOT NULL",
                                         Json::array({before}))) {
            const bool inward = row.at("doc_type") == "INWARD";
            if (inward == (row.at("incoming").get<std::int64_t>() == 1)) written.push_back(row.at("n").get<std::int64_t>());
        }
        return written;
    }

    LineItem line(const std::string& itemId) {
        LineItem fields;
        fields.itemId = itemId;
        fields.companyId = companyId_;
        fields.itemName = itemId;
        fields.quantity = Decimal::parseOrThrow(chance(0, 3) == 0 ? "2.5" : std::to_string(chance(1, 12)));
        fields.unit = "Piece";
        fields.discountType = "AMOUNT";
        fields.deviceId = "here";
        return LineItem::create(fields);
    }

    // The challan editor's save: header, lines and their movements in one action.
    void save(const std::string& docId, const std::string& number) {
        Challan fields;
        fields.docId = docId;
        fields.companyId = companyId_;
        fields.supplyType = chance(0, 1) == 0 ? "INWARD" : "OUTWARD";
        fields.docNumber = number;
        fields.docDate = 1;
        fields.partyName = "Job worker";
        fields.partyMobile = "9800000000";
        fields.partyState = "Maharashtra";
        fields.shipPartyPincode = "400001";
        fields.placeOfSupply = "27";
        fields.purpose = "JOB_WORK";
        const Challan doc = Challan::create(fields);
        std::vector<LineItem> lines = {line(items_[static_cast<std::size_t>(chance(0, 1))])};
        if (chance(0, 1) == 0) lines.push_back(line(items_[static_cast<std::size_t>(chance(2, 3))]));
        inEffect_[docId] = track([&] {
            DbWrite::run(companyId_, [&] {
                db_.inTransaction([&](Txn& txn) {
                    if (ChallanRepo::update(txn, doc, companyId_) == 0) {
                        ChallanRepo::insert(txn, doc);
                    } else {
                        DocumentLines::deleteLineItems(txn, docId, "DELIVERY_CHALLAN", companyId_);
                    }
                    DocumentLines::insertLineItems(txn, docId, "DELIVERY_CHALLAN", lines);
                    StockPosting::updateStockTransaction(txn, lines, doc.supplyType, companyId_, number);
                });
            });
        });
        live_[docId] = number;
        ++saves_;
    }
};

// Challans come and go among the usual postings on four busy items. Whenever one is saved again
// or deleted, every item's stock and moving-average cost equal those of the same history with the
// taken-back challan movements left out (the rest replayed as written), and the kept stock totals
// equal the movements' totals, also after rows written straight into the table as a sync pull
// writes them.
TEST(BooksWithChallansTest, TakenBackChallansLeaveNoTraceAndKeptTotalsFollowEveryWrite) {
    TestDatabase files;
    SyntheticBooks books(20250101);
    const BooksSummary summary = books.generate(15);
    Database& db = files.db();
    std::vector<std::string> busy;
    for (const Json& row : db.query("SELECT item_id FROM item WHERE company_id = ? ORDER BY rowid LIMIT 4",
                                    Json::array({summary.companyId}))) {
        busy.push_back(row.at("item_id").get<std::string>());
    }
    ASSERT_EQ(busy.size(), 4u);

    ChallanHistory challans(db, summary.companyId, busy, 7);
    std::mt19937 rng(3);
    for (int step = 0; step < 90; ++step) {
        if (rng() % 3 == 0) {
            books.postMix();
        } else {
            challans.randomAction();
        }
        if (step % 9 == 8) {
            ASSERT_EQ(challans.reported(), challans.replay()) << "after step " << step;
            ASSERT_THAT(BooksInvariants::violations(db, summary.companyId), IsEmpty()) << "after step " << step;
        }
    }
    EXPECT_GT(challans.saves(), 30);

    // Rows as a sync pull writes them: a changed movement, a new one, one replaced whole, one
    // removed, and one whose quantity the kept totals cannot hold exactly.
    const auto rowOf = [&](const char* docType) {
        return db.queryOne("SELECT * FROM stock_transaction WHERE company_id = ? AND doc_type = ? ORDER BY rowid LIMIT 1",
                           Json::array({summary.companyId, docType}))
            .value();
    };
    const Json purchase = rowOf("PURCHASE");
    db.execute("UPDATE stock_transaction SET qty = '7.25', unit_amount_paise = 725, sync_version = 2"
               " WHERE stock_transaction_id = ?",
               Json::array({purchase.at("stock_transaction_id")}));
    Json pulled = purchase;
    pulled["stock_transaction_id"] = "pulled-1";
    pulled["qty"] = "3";
    db.insert("stock_transaction", pulled);
    Json replaced = rowOf("SALE");
    replaced["qty"] = "-0.5";
    db.insert("stock_transaction", replaced, Conflict::Replace);
    // Removed: the first movement of a kind not touched above (which kinds a history holds
    // depends on its draws).
    const Json removed = db.queryOne("SELECT stock_transaction_id FROM stock_transaction WHERE company_id = ?"
                                     " AND doc_type NOT IN ('PURCHASE', 'SALE') ORDER BY rowid LIMIT 1",
                                     Json::array({summary.companyId}))
                             .value();
    db.execute("DELETE FROM stock_transaction WHERE stock_transaction_id = ?",
               Json::array({removed.at("stock_transaction_id")}));
    Json odd = purchase;
    odd["stock_transaction_id"] = "pulled-2";
    odd["qty"] = "1e2";
    db.insert("stock_transaction", odd);

    EXPECT_THAT(BooksInvariants::violations(db, summary.companyId), IsEmpty());
    // That item's readers sum its movements instead; the invariants above checked the full list,
    // this the single item's reader.
    const std::string oddItem = purchase.at("item_id").get<std::string>();
    EXPECT_FALSE(StockTotals::ofCompany(db, summary.companyId).at(oddItem).exact);
    EXPECT_EQ(StockLedger::getAvailableStock(oddItem, summary.companyId),
              StockLedger::loadItemStocks(summary.companyId).at(oddItem));
}

}  // namespace
}  // namespace qv::test
