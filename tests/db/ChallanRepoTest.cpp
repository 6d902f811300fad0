#include "db/documents/ChallanRepo.h"

#include "DocRepoTestSupport.h"
#include "OldBookTables.h"
#include "base/AppError.h"
#include "db/AppDatabase.h"
#include "db/AppSchema.h"
#include "db/DbError.h"
#include "db/DbWrite.h"
#include "db/documents/DocumentLines.h"
#include "db/stock/StockLedger.h"
#include "db/stock/StockPosting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qv {
namespace {

class ChallanRepoTest : public test::DocRepoTest {
protected:
    void SetUp() override {
        DocRepoTest::SetUp();
        seedItem("A", 50);
        seedItem("B", 30);
        // Stock to send out: 100 of A at 50 and 10 of B at 30.
        db().inTransaction([&](Txn& txn) {
            StockPosting::updateStockTransaction(txn, {line("A", "100"), line("B", "10")}, "PURCHASE", "c1", "P/1");
        });
        marker.marked.clear();
    }

    void seedItem(const std::string& itemId, std::int64_t purchasePaise) {
        db().insert("item", {{"item_id", itemId}, {"company_id", "c1"}, {"item_name", "Item " + itemId},
                             {"item_type", "GOODS"}, {"item_code", "C" + itemId}, {"base_unit", "PCS"},
                             {"sale_price_paise", 100}, {"purchase_price_paise", purchasePaise},
                             {"gst_category", "NON_GST"}, {"created_at", 0}, {"updated_at", 0}, {"device_id", "dev"}});
    }

    static LineItem line(const std::string& itemId, const std::string& qty) {
        LineItem fields;
        fields.itemId = itemId;
        fields.companyId = "c1";
        fields.itemName = "Item " + itemId;
        fields.itemCode = "C" + itemId;
        fields.quantity = Decimal::parseOrThrow(qty);
        fields.unit = "PCS";
        fields.discountType = "AMOUNT";
        fields.deviceId = "here";
        return LineItem::create(fields);
    }

    static Challan challan(const std::string& docId, std::int64_t docDate, const std::string& supplyType = "OUTWARD") {
        Challan fields;
        fields.docId = docId;
        fields.companyId = "c1";
        fields.supplyType = supplyType;
        fields.fyId = "fy1";
        fields.docNumber = "DC/" + docId;
        fields.docDate = docDate;
        fields.partyName = "Party " + docId;
        fields.shipPartyPincode = "110001";
        fields.partyState = "Delhi";
        fields.placeOfSupply = "07";
        fields.partyMobile = "9800000000";
        fields.purpose = "JOB_WORK";
        fields.createdAt = 10;
        fields.updatedAt = 10;
        fields.deviceId = "maker";
        return Challan::create(fields);
    }

    // The challan editor's save: header, lines and the movements of the lines, all in one action.
    void save(const Challan& doc, const std::vector<LineItem>& lines) {
        DbWrite::run(doc.companyId, [&] {
            db().inTransaction([&](Txn& txn) {
                if (ChallanRepo::update(txn, doc, doc.companyId) == 0) {
                    ChallanRepo::insert(txn, doc);
                } else {
                    DocumentLines::deleteLineItems(txn, doc.docId, "DELIVERY_CHALLAN", doc.companyId);
                }
                DocumentLines::insertLineItems(txn, doc.docId, "DELIVERY_CHALLAN", lines);
                StockPosting::updateStockTransaction(txn, lines, doc.supplyType, doc.companyId, doc.docNumber,
                                                     ChallanRepo::stockDate(txn, doc.fyId, doc.companyId));
            });
        });
    }

    std::string stock(const std::string& itemId) { return StockLedger::getAvailableStock(itemId, "c1").toString(); }
    std::int64_t average(const std::string& itemId) { return StockLedger::movingAverageRate(db(), "c1", itemId); }

    // A purchase of the item at the given price.
    void purchase(const std::string& itemId, const std::string& qty, std::int64_t pricePaise) {
        db().update("item", {{"purchase_price_paise", pricePaise}}, "item_id = ?", Json::array({itemId}));
        db().inTransaction([&](Txn& txn) {
            StockPosting::updateStockTransaction(txn, {line(itemId, qty)}, "PURCHASE", "c1", "P/" + itemId);
        });
    }

    std::size_t movementCount() { return db().query("SELECT stock_transaction_id FROM stock_transaction").size(); }

    static std::vector<std::string> ids(const std::vector<Challan>& docs) {
        std::vector<std::string> out;
        for (const Challan& d : docs) out.push_back(d.docId);
        return out;
    }
};

TEST_F(ChallanRepoTest, ListSearchAndExistenceAcrossYears) {
    for (std::int64_t i = 1; i <= 6; ++i) save(challan(std::to_string(i), i * 300'000'000), {line("A", "1")});
    EXPECT_EQ(ChallanRepo::deleteChallan("4", "c1"), 1);

    EXPECT_EQ(ids(ChallanRepo::getAllByOffset("c1", 0)), (std::vector<std::string>{"6", "5", "3", "2", "1"}));
    EXPECT_TRUE(ChallanRepo::getAllByOffset("c1", 1).empty());
    EXPECT_EQ(ids(ChallanRepo::searchChallans("Party 5", "c1")), std::vector<std::string>{"5"});
    EXPECT_TRUE(ChallanRepo::searchChallans("DC/4", "c1").empty());
    EXPECT_TRUE(ChallanRepo::searchChallans("DC_", "c1").empty());
    EXPECT_TRUE(ChallanRepo::checkChallanExists("4", "c1"));
    EXPECT_FALSE(ChallanRepo::checkChallanExists("4", "c2"));
}

TEST_F(ChallanRepoTest, InsertMarksReturnsTheRowNumberAndRefusesATakenNumber) {
    std::int64_t rowNumber = db().inTransaction([&](Txn& txn) { return ChallanRepo::insert(txn, challan("a", 1)); });
    EXPECT_EQ(rowNumber, 1);
    EXPECT_EQ(marker.marked, std::vector<std::string>{"c1"});

    Challan clash = challan("b", 1);
    clash.docNumber = "DC/a";
    EXPECT_THROW(db().inTransaction([&](Txn& txn) { ChallanRepo::insert(txn, clash); }), DbError);
    EXPECT_FALSE(ChallanRepo::checkChallanExists("b", "c1"));
}

TEST_F(ChallanRepoTest, EditKeepsCreationAndRaisesTheVersionEachTime) {
    save(challan("a", 100), {line("A", "1")});
    Challan edited = challan("a", 200);
    edited.createdAt = 999;
    edited.vehicleNo = "DL01AB1234";
    save(edited, {line("A", "1")});
    save(edited, {line("A", "1")});

    Challan stored = ChallanRepo::getAllByOffset("c1", 0).at(0);
    EXPECT_EQ(stored.syncVersion, 3);
    EXPECT_EQ(stored.createdAt, 10);
    EXPECT_EQ(stored.vehicleNo, "DL01AB1234");
    EXPECT_EQ(stored.docDate, 200);
    EXPECT_EQ(stored.deviceId, "here");  // edited on this machine, so pushed from here
}

TEST_F(ChallanRepoTest, ResavingAndDeletingReverseEarlierMovementsExactly) {
    const std::size_t before = movementCount();
    save(challan("a", 100), {line("A", "10"), line("B", "2.5")});
    EXPECT_EQ(stock("A"), "90");
    EXPECT_EQ(stock("B"), "7.5");

    save(challan("a", 100), {line("A", "4")});
    EXPECT_EQ(stock("A"), "96");
    EXPECT_EQ(stock("B"), "10");

    // Renumbered and turned inward: the movements under the old number are the ones taken back.
    Challan inward = challan("a", 100, "INWARD");
    inward.docNumber = "DC/a-2";
    save(inward, {line("A", "3")});
    EXPECT_EQ(stock("A"), "103");
    EXPECT_EQ(stock("B"), "10");

    EXPECT_EQ(ChallanRepo::deleteChallan("a", "c1"), 1);
    EXPECT_EQ(stock("A"), "100");
    EXPECT_EQ(stock("B"), "10");
    const std::size_t afterDelete = movementCount();
    EXPECT_EQ(ChallanRepo::deleteChallan("a", "c1"), 0);
    EXPECT_EQ(movementCount(), afterDelete);

    // Nothing was rewritten: every earlier movement is still there, the reversals came on top, and
    // each reversal takes its value back at the rate it went out.
    EXPECT_GT(afterDelete, before);
    auto net = db().queryOne("SELECT SUM(unit_amount_paise) AS amount FROM stock_transaction WHERE ref_no LIKE 'DC/%'");
    EXPECT_EQ(net->at("amount"), 0);
    EXPECT_EQ(db().queryOne("SELECT MAX(sync_version) AS v FROM stock_transaction")->at("v"), 1);
}

// While a challan stands its movements count like any other; once it is saved again or deleted,
// stock on hand and the moving-average cost are what they would be had it never been written.
TEST_F(ChallanRepoTest, TakenBackChallansLeaveStockAndAverageAsIfNeverWritten) {
    struct Case {
        const char* name;
        std::function<void(const std::string& item)> standing;  // ends with the challan in place
        std::function<void(const std::string& item)> takeBack;
        const char* stockStanding;
        std::int64_t averageStanding;
        const char* stockAfter;
        std::int64_t averageAfter;
    };
    const Case cases[] = {
        {"inward with no stock yet, deleted",
         [&](const std::string& item) {
             save(challan(item, 100, "INWARD"), {line(item, "10")});  // valued at 0
             purchase(item, "10", 100);
         },
         [&](const std::string& item) { ChallanRepo::deleteChallan(item, "c1"); }, "20", 50, "10", 100},
        {"outward, deleted after a dearer purchase",
         [&](const std::string& item) {
             purchase(item, "10", 100);
             save(challan(item, 100), {line(item, "4")});
             purchase(item, "10", 200);
         },
         [&](const std::string& item) { ChallanRepo::deleteChallan(item, "c1"); }, "16", 150, "20", 150},
        {"inward saved again smaller",
         [&](const std::string& item) {
             save(challan(item, 100, "INWARD"), {line(item, "10")});
             purchase(item, "10", 100);
         },
         [&](const std::string& item) { save(challan(item, 100, "INWARD"), {line(item, "4")}); }, "20", 50, "14",
         100},
        {"inward saved again as outward",
         [&](const std::string& item) {
             save(challan(item, 100, "INWARD"), {line(item, "10")});
             purchase(item, "10", 100);
         },
         [&](const std::string& item) { save(challan(item, 100, "OUTWARD"), {line(item, "4")}); }, "20", 50, "6",
         100},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string item = "K" + std::to_string(++index);
        seedItem(item, 0);
        c.standing(item);
        EXPECT_EQ(stock(item), c.stockStanding);
        EXPECT_EQ(average(item), c.averageStanding);
        c.takeBack(item);
        EXPECT_EQ(stock(item), c.stockAfter);
        EXPECT_EQ(average(item), c.averageAfter);
        EXPECT_EQ(StockLedger::loadItemStocks("c1").at(item).toString(), c.stockAfter);
    }
}

// Numbers restart every year: DC/n of last year and DC/n of this year move stock apart, and taking
// one back, once or again, leaves the other's stock where it stands.
TEST_F(ChallanRepoTest, ChallansOfOneNumberInTwoYearsTakeBackOnlyTheirOwnStock) {
    constexpr std::int64_t kYearMs = 1'000'000'000;
    files.seedYear("last", "c1", 2 * kYearMs, 3 * kYearMs - 1);
    files.seedYear("this", "c1", 3 * kYearMs, 4 * kYearMs - 1);
    clock.set(3 * kYearMs + 500);
    struct Case {
        const char* name;
        bool lastYears;  // whether last year's challan is the one taken back, else this year's
        int edits;       // saves with one piece before the delete
    };
    const Case cases[] = {
        {"last year's deleted", true, 0},
        {"this year's deleted", false, 0},
        {"last year's edited twice, then deleted", true, 2},
        {"this year's edited twice, then deleted", false, 2},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string item = "Y" + std::to_string(++index);
        seedItem(item, 0);
        purchase(item, "100", 50);
        auto inYear = [&](const std::string& fy, std::int64_t date) {
            Challan doc = challan(item + fy, date);
            doc.fyId = fy;
            doc.docNumber = "DC/" + item;
            return doc;
        };
        const Challan last = inYear("last", 3 * kYearMs - 100);
        const Challan current = inYear("this", 3 * kYearMs + 100);
        save(last, {line(item, "10")});
        save(current, {line(item, "4")});
        EXPECT_EQ(stock(item), "86");

        const Challan& target = c.lastYears ? last : current;
        const Challan& other = c.lastYears ? current : last;
        const std::string otherQty = c.lastYears ? "4" : "10";
        const std::string otherLeft = c.lastYears ? "96" : "90";
        for (int i = 0; i < c.edits; ++i) {
            save(target, {line(item, "1")});
            EXPECT_EQ(stock(item), c.lastYears ? "95" : "89");
        }
        EXPECT_EQ(ChallanRepo::deleteChallan(target.docId, "c1"), 1);
        EXPECT_EQ(stock(item), otherLeft);
        // Last year's reversals are dated on its last instant, within the year.
        EXPECT_EQ(db().queryOne("SELECT COUNT(*) AS n FROM stock_transaction WHERE ref_no = ? AND doc_date >= ? "
                                "AND doc_date < ?",
                                {last.docNumber, 3 * kYearMs - 1'000, 3 * kYearMs})
                      ->at("n"),
                  c.lastYears ? 2 * c.edits + 2 : 1);

        // The taken-back challan nets to nothing: saving the other again writes only its own
        // reversal and line, and deleting it leaves just the purchase.
        const std::size_t movements = movementCount();
        save(other, {line(item, otherQty)});
        EXPECT_EQ(movementCount(), movements + 2);
        EXPECT_EQ(stock(item), otherLeft);
        EXPECT_EQ(ChallanRepo::deleteChallan(other.docId, "c1"), 1);
        EXPECT_EQ(stock(item), "100");
        EXPECT_EQ(movementCount(), movements + 3);
    }
}

// A book kept before numbers restarted every year dated a challan's movements when it was saved:
// DC/n of 25 March, saved on 6 April, moved its stock on 6 April. Carried over, it keeps its own
// stock apart from this year's DC/n, whether that one was saved here or pulled from another
// machine (one still on the old program sends it without a year), through edits and deletes of
// either; so does a machine that downloads the carried-over book, whose old challans come as the
// server keeps them, without the year the upgrade gave them on the first, whether this program
// stored the download or the build before it did. Opening the latter gives its rows their years
// without queueing them to be pushed back; edits made afterwards are queued as ever.
TEST_F(ChallanRepoTest, ACarriedOverBooksBackDatedChallanAndThisYearsOfItsNumberKeepTheirOwnStock) {
    constexpr std::int64_t kDay = 86'400'000;
    constexpr std::int64_t kApril2025 = 1743445800000;  // 1 April 2025, 00:00 IST
    constexpr std::int64_t kApril2026 = 1774981800000;
    constexpr std::int64_t kApril2027 = 1806517800000;
    files.seedYear("fy25", "c1", kApril2025, kApril2026 - 1);
    files.seedYear("fy26", "c1", kApril2026, kApril2027 - 1);
    enum class Act {
        StoreThisYears,
        EditThisYears,
        DeleteThisYears,
        EditBackDated,
        DeleteBackDated,
        PullBackDatedWithoutYear,  // a newer version of it, as a machine still on the old program sends it
    };
    enum class Arrival { SavedHere, Pulled, PulledWithoutYear };  // how this year's challan is stored
    struct Step {
        Act act;
        const char* qty;
        const char* stock;  // of 100 bought, 2 sent out by the back-dated challan as carried over
    };
    struct Case {
        const char* name;
        const char* number;
        Arrival arrival;  // a pulled challan's movements come ahead of it
        std::vector<Step> steps;
        bool backDatedInAHeldYear = true;  // else dated a year before, which the book holds not
    };
    const Case cases[] = {
        {"this year's edited, then deleted", "0004", Arrival::SavedHere,
         {{Act::StoreThisYears, "1", "97"}, {Act::EditThisYears, "4", "94"}, {Act::DeleteThisYears, "", "98"}}},
        {"this year's pulled, then deleted", "0005", Arrival::Pulled,
         {{Act::StoreThisYears, "1", "97"}, {Act::DeleteThisYears, "", "98"}}},
        {"the back-dated edited, then deleted", "0006", Arrival::SavedHere,
         {{Act::EditBackDated, "1", "99"}, {Act::DeleteBackDated, "", "100"}}},
        {"each in turn, this year's pulled", "0007", Arrival::Pulled,
         {{Act::EditBackDated, "1", "99"},
          {Act::StoreThisYears, "1", "98"},
          {Act::EditThisYears, "4", "95"},
          {Act::EditBackDated, "5", "91"},
          {Act::DeleteThisYears, "", "95"},
          {Act::DeleteBackDated, "", "100"}}},
        {"the back-dated deleted while this year's stands", "0008", Arrival::SavedHere,
         {{Act::StoreThisYears, "1", "97"},
          {Act::DeleteBackDated, "", "99"},
          {Act::EditThisYears, "4", "96"},
          {Act::DeleteThisYears, "", "100"}}},
        {"both pulled without a year", "0009", Arrival::PulledWithoutYear,
         {{Act::StoreThisYears, "3", "95"},
          {Act::PullBackDatedWithoutYear, "", "95"},
          {Act::EditBackDated, "1", "96"},
          {Act::EditThisYears, "6", "93"},
          {Act::DeleteBackDated, "", "94"},
          {Act::DeleteThisYears, "", "100"}}},
        // Without a year the back-dated challan holds every date: this year's, stored after it,
        // owns what it writes.
        {"the back-dated one of a year the book holds not", "0010", Arrival::SavedHere,
         {{Act::StoreThisYears, "1", "97"}, {Act::EditThisYears, "4", "94"}, {Act::DeleteThisYears, "", "98"}},
         false},
    };
    const auto numbered = [&](const Case& c, const std::string& fy, std::int64_t date) {
        Challan doc = challan(std::string(c.number) + "-" + fy, date);
        doc.fyId = fy;
        doc.docNumber = std::string("DC/") + c.number;
        doc.createdAt = doc.updatedAt = date;
        return doc;
    };
    // Dated 25 March; stored, as the program before kept it, on 6 April.
    const auto backDated = [&](const Case& c) {
        Challan doc = numbered(c, "fy25", (c.backDatedInAHeldYear ? kApril2026 : kApril2025) - 7 * kDay);
        doc.createdAt = doc.updatedAt = kApril2026 + 5 * kDay;
        return doc;
    };
    // Dated and stored on 1 May; the steps come a day apart after that.
    const auto thisYears = [&](const Case& c) { return numbered(c, "fy26", kApril2026 + 30 * kDay); };
    const auto item = [](const Case& c) { return std::string("K") + c.number; };

    db().execute("DROP TABLE challan");
    db().execute(test::kChallanKeyedForAllYears);
    clock.set(kApril2026 + 5 * kDay);
    for (const Case& c : cases) {
        seedItem(item(c), 50);
        purchase(item(c), "100", 50);
        Json old = backDated(c).toJson();
        old.erase("fy_id");
        db().insert("challan", old);
        db().inTransaction([&](Txn& txn) {
            StockPosting::updateStockTransaction(txn, {line(item(c), "2")}, "OUTWARD", "c1", old["doc_number"]);
        });
    }
    AppDatabase::instance().setPath(files.filePath());  // opened by this program

    // Other machines download the book in the order the server sends its tables.
    std::vector<std::pair<std::string, std::vector<Json>>> book;
    for (const char* table : {"tenant", "company", "financial_year", "item", "challan", "stock_transaction"}) {
        book.emplace_back(table, db().query(std::string("SELECT * FROM ") + table));
    }
    const auto download = [&book](DbSession& into) {
        for (const auto& [table, rows] : book) {
            for (Json row : rows) {
                if (table == "challan") row.erase("fy_id");
                into.insert(table, row);
            }
        }
    };
    test::TestDatabase second;
    download(second.db());
    // One took it with the build before, which stored the rows as they came; this program opens it.
    test::TestDatabase third;
    {
        Database before(third.filePath());
        for (const std::string& sql : AppSchema::createTableStatements()) before.execute(sql);
        before.execute("PRAGMA user_version = " + std::to_string(AppSchema::kVersion));
        download(before);
    }

    const std::pair<const char*, std::string> machines[] = {{"upgraded here", files.filePath()},
                                                            {"downloaded", second.filePath()},
                                                            {"downloaded by the build before", third.filePath()}};
    const auto waitsToBePushed = [&](const Challan& doc) {
        return db().queryOne("SELECT COUNT(*) AS n FROM sync_outbox WHERE table_name = 'challan' AND row_id = ?",
                             {doc.docId})
                   ->at("n") == 1;
    };
    for (const auto& [machine, path] : machines) {
        SCOPED_TRACE(machine);
        AppDatabase::instance().setPath(path);
        EXPECT_EQ(column("challan", "doc_id", "0004-fy25", "fy_id"), "fy25");
        // The years the opening gave the downloaded rows are this machine's reading of what the
        // server already holds: nothing to push.
        if (path == third.filePath()) {
            EXPECT_EQ(db().query("SELECT table_name, row_id FROM sync_outbox"), std::vector<Json>{});
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string k = item(c);
            const auto store = [&](const std::string& qty) {
                const Challan doc = thisYears(c);
                if (c.arrival == Arrival::SavedHere) return save(doc, {line(k, qty)});
                db().inTransaction([&](Txn& txn) {
                    StockPosting::updateStockTransaction(txn, {line(k, qty)}, "OUTWARD", "c1", doc.docNumber,
                                                         doc.docDate);
                });
                Json row = doc.toJson();
                row["device_id"] = "other";
                if (c.arrival == Arrival::PulledWithoutYear) row.erase("fy_id");
                db().insert("challan", row);
            };
            clock.set(kApril2026 + 30 * kDay);
            for (std::size_t i = 0; i < c.steps.size(); ++i) {
                SCOPED_TRACE("step " + std::to_string(i + 1));
                const Step& step = c.steps[i];
                switch (step.act) {
                    case Act::StoreThisYears: store(step.qty); break;
                    case Act::EditThisYears: save(thisYears(c), {line(k, step.qty)}); break;
                    case Act::DeleteThisYears: ChallanRepo::deleteChallan(thisYears(c).docId, "c1"); break;
                    case Act::EditBackDated: save(backDated(c), {line(k, step.qty)}); break;
                    case Act::DeleteBackDated: ChallanRepo::deleteChallan(backDated(c).docId, "c1"); break;
                    case Act::PullBackDatedWithoutYear:
                        db().execute("UPDATE challan SET fy_id = NULL, sync_version = sync_version + 1 WHERE doc_id = ?",
                                     {backDated(c).docId});
                        break;
                }
                EXPECT_EQ(stock(k), step.stock);
                // An edit made here after the opening still waits to be pushed.
                if (step.act != Act::StoreThisYears && step.act != Act::PullBackDatedWithoutYear) {
                    const bool thisYearsOne = step.act == Act::EditThisYears || step.act == Act::DeleteThisYears;
                    EXPECT_TRUE(waitsToBePushed(thisYearsOne ? thisYears(c) : backDated(c)));
                }
                clock.set(clock.nowMs() + kDay);
            }
        }
    }
}

TEST_F(ChallanRepoTest, RefusedResaveLeavesHeaderStockAndMarksAsTheyWere) {
    save(challan("a", 100), {line("A", "10")});
    marker.marked.clear();
    const std::size_t movements = movementCount();

    Challan edited = challan("a", 100);
    edited.partyName = "Changed";
    try {
        save(edited, {});
        FAIL() << "an empty challan was saved";
    } catch (const AppError& e) {
        EXPECT_STREQ(e.what(), "Line items cannot be empty");
    }
    EXPECT_EQ(stock("A"), "90");
    EXPECT_EQ(movementCount(), movements);
    EXPECT_EQ(column("challan", "doc_id", "a", "party_name"), "Party a");
    EXPECT_EQ(column("challan", "doc_id", "a", "sync_version"), 1);
    EXPECT_EQ(DocumentLines::getLineItems("a", "DELIVERY_CHALLAN", "c1").size(), 1u);
    EXPECT_TRUE(marker.marked.empty());
}

class EwayBillTest : public ChallanRepoTest {
protected:
    static Json bill(const std::string& id, const std::string& number, std::int64_t createdAt) {
        return {{"ewaybill_id", id},
                {"doc_type", "CHL"},
                {"doc_id", "a"},
                {"company_id", "c1"},
                {"ewaybill_no", number},
                {"ewaybill_date", createdAt},
                {"valid_upto", createdAt + 86'400'000},
                {"status", "GENERATED"},
                {"supply_type", "OUTWARD"},
                {"movement_reason", "JOB_WORK"},
                {"transport_mode", "ROAD"},
                {"vehicle_no", "DL01AB1234"},
                {"distance_km", 120},
                {"generated_via", "GSP"},
                {"gsp_response_json", {{"ewayBillNo", number}, {"alert", ""}}},
                {"trans_doc_no", "RR-4471"},
                {"created_at", createdAt},
                {"updated_at", createdAt},
                {"is_deleted", 1},
                {"sync_version", 4},
                {"device_id", "server"}};
    }
};

TEST_F(EwayBillTest, StoredAsRepliedNewestWinsAndSurvivesTheChallansDeletion) {
    save(challan("a", 100), {line("A", "1")});
    ChallanRepo::insertEwayBill(bill("e1", "111111111111", 1000));
    ChallanRepo::insertEwayBill(bill("e2", "222222222222", 2000));
    EXPECT_THROW(ChallanRepo::insertEwayBill(bill("e3", "222222222222", 3000)), DbError);
    ChallanRepo::deleteChallan("a", "c1");

    auto row = ChallanRepo::loadEwaybill("a", "c1");
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["ewaybill_id"], "e2");
    EXPECT_EQ((*row)["is_deleted"], 0);  // the number 1 is not the server's deletion flag
    EXPECT_EQ((*row)["sync_version"], 4);
    // A rail, air or ship movement's transport document prints at once, not after the next sync.
    EXPECT_EQ((*row)["trans_doc_no"], "RR-4471");
    EXPECT_EQ(Json::parse((*row)["gsp_response_json"].get<std::string>())["ewayBillNo"], "222222222222");
    EXPECT_FALSE(ChallanRepo::loadEwaybill("a", "c2"));

    Json deleted = bill("e4", "444444444444", 9000);
    deleted["is_deleted"] = true;
    ChallanRepo::insertEwayBill(deleted);
    EXPECT_EQ(ChallanRepo::loadEwaybill("a", "c1")->at("ewaybill_id"), "e2");
}

TEST_F(EwayBillTest, CancellationAndTransportUpdateTakeTheServersValues) {
    ChallanRepo::insertEwayBill(bill("e1", "111111111111", 1000));
    ChallanRepo::updateEWBTransport("c1", {{"ewaybill_no", "111111111111"},
                                           {"vehicle_no", "MH12XY0001"},
                                           {"trans_mode", "RAIL"},
                                           {"trans_doc_no", "RR-7"},
                                           {"trans_doc_date", 1500},
                                           {"valid_upto", 5000},
                                           {"vehicle_updated_at", 1500},
                                           {"vehicle_type", "REGULAR"},
                                           {"sync_version", 5},
                                           {"updated_at", 1500}});
    auto row = *ChallanRepo::loadEwaybill("a", "c1");
    EXPECT_EQ(row["vehicle_no"], "MH12XY0001");
    EXPECT_EQ(row["transport_mode"], "RAIL");
    EXPECT_EQ(row["trans_doc_no"], "RR-7");
    EXPECT_EQ(row["valid_upto"], 5000);
    EXPECT_EQ(row["sync_version"], 5);

    ChallanRepo::cancelEwayBill("c2", {{"ewaybill_no", "111111111111"}, {"status", "CANCELLED"}});
    EXPECT_EQ(ChallanRepo::loadEwaybill("a", "c1")->at("status"), "GENERATED");
    ChallanRepo::cancelEwayBill("c1", {{"ewaybill_no", "111111111111"},
                                       {"status", "CANCELLED"},
                                       {"canexp_at", 2000},
                                       {"sync_version", 6},
                                       {"updated_at", 2000}});
    row = *ChallanRepo::loadEwaybill("a", "c1");
    EXPECT_EQ(row["status"], "CANCELLED");
    EXPECT_EQ(row["canexp_at"], 2000);
    EXPECT_EQ(row["sync_version"], 6);
    EXPECT_TRUE(marker.marked.empty());
}

}  // namespace
}  // namespace qv
