#include "db/AppDatabase.h"

#include "base/AppLogger.h"
#include "db/AppSchema.h"
#include "db/DbError.h"
#include "db/WalCheckpointer.h"
#include "db/documents/LostPostings.h"
#include "OldBookTables.h"
#include "TestDatabase.h"
#include "support/LogStartsOver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace qv {
namespace {

class AppDatabaseTest : public ::testing::Test {
protected:
    test::TestDatabase files;

    void SetUp() override { AppLogger::init(files.folder()); }
    void TearDown() override { AppLogger::shutdown(); }

    std::string logText() const {
        std::ifstream in(AppLogger::currentFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Writes a file the way an older release left it, before the process's connection opens it.
    void writeOldFile(const std::string& script) {
        Database raw(files.filePath());
        raw.executeScript(script);
    }

    // The file's own objects; the local push queue (sync_outbox*) is left out.
    std::vector<std::string> names(const std::string& type) {
        std::vector<std::string> out;
        for (const Json& row : files.db().query(
                 "SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%' "
                 "AND name NOT LIKE 'sync_outbox%' ORDER BY rowid",
                 {type})) {
            out.push_back(row["name"]);
        }
        return out;
    }
};

TEST_F(AppDatabaseTest, NewFileGetsTheWholeSchemaAndPragmas) {
    Database& db = files.db();

    std::vector<std::string> expectedTables = {
        "tenant", "company", "account", "party", "item", "stock_transaction", "line_item", "category",
        "invoice", "quo_proforma", "order_entry", "financial_year", "ewaybill", "credit_debit_note",
        "challan", "einvoice", "transactions", "transaction_line", "bank_account", "config"};
    // The program's own local tables and indexes (summaries, list indexes) come after the schema's.
    std::vector<std::string> tables = names("table");
    ASSERT_GE(tables.size(), expectedTables.size());
    EXPECT_EQ(std::vector<std::string>(tables.begin(), tables.begin() + 20), expectedTables);
    std::vector<std::string> indexes = names("index");
    ASSERT_GE(indexes.size(), 51u);
    EXPECT_EQ(indexes.front(), "idx_bank_company_created");
    EXPECT_EQ(indexes[50], "idx_tenant_id_deleted");

    EXPECT_EQ(AppDatabase::userVersion(db), 3);
    EXPECT_EQ(db.queryOne("PRAGMA foreign_keys")->begin()->get<int>(), 1);
    EXPECT_EQ(db.queryOne("PRAGMA secure_delete")->begin()->get<int>(), 1);
    EXPECT_EQ(db.queryOne("PRAGMA journal_mode")->begin()->get<std::string>(), "wal");

    std::string log = logText();
    EXPECT_NE(log.find("Opening database at: " + files.filePath()), std::string::npos);
    EXPECT_NE(log.find("DB EXISTS: false"), std::string::npos);
    EXPECT_NE(log.find("DB VERSION: 3"), std::string::npos);
}

TEST_F(AppDatabaseTest, LaterOpenFindsTheFileAndKeepsItsRows) {
    files.seedCompany("c1");
    AppDatabase::instance().setPath(files.filePath());  // closes, as a restart would

    Database& db = files.db();
    EXPECT_NE(logText().find("DB EXISTS: true"), std::string::npos);
    EXPECT_EQ(db.query("SELECT company_id FROM company").size(), 1u);
    EXPECT_EQ(&db, &AppDatabase::instance().database());
}

// No two indexes of a table hold the same columns: a copy serves no read and costs every insert
// into its table. A file holding a copy an earlier version made loses it at its next open.
TEST_F(AppDatabaseTest, NoTwoIndexesOfATableHoldTheSameColumns) {
    const auto copies = [this] {
        std::map<std::string, std::vector<std::string>> byColumns;
        for (const Json& index : files.db().query(
                 "SELECT m.name, m.tbl_name, m.sql FROM sqlite_master m WHERE m.type = 'index' AND m.sql IS NOT NULL")) {
            const std::string name = index.at("name");
            std::string key = index.at("tbl_name").get<std::string>() + "(";
            for (const Json& column : files.db().query(
                     "SELECT name FROM pragma_index_xinfo(?) WHERE key = 1 ORDER BY seqno", Json::array({name}))) {
                key += (column.at("name").is_string() ? column.at("name").get<std::string>() : "<expression>") + ",";
            }
            // A partial index holds other rows than a whole one of its columns.
            const std::string sql = index.at("sql");
            const std::size_t where = sql.find(" WHERE ");
            key += ")" + (where == std::string::npos ? "" : sql.substr(where));
            byColumns[key].push_back(name);
        }
        std::vector<std::string> found;
        for (const auto& [columns, names] : byColumns) {
            if (names.size() > 1) found.push_back(columns + ": " + Json(names).dump());
        }
        return found;
    };
    EXPECT_EQ(copies(), std::vector<std::string>{});

    files.db().execute("CREATE INDEX idx_local_stock_reference ON stock_transaction(company_id, ref_no)");
    AppDatabase::instance().setPath(files.filePath());  // closes, as a restart would
    EXPECT_EQ(copies(), std::vector<std::string>{});
}

// A book kept before challans and orders were numbered within their year: every row comes through
// the open, with the live year holding its date (never a deleted year overlapping it), and the
// first challan and order of a new year take the number that year starts at, while a number stays
// held once within a year.
TEST_F(AppDatabaseTest, ABookNumberedForAllYearsKeepsEveryChallanAndOrderAndTakesANewYearsNumbers) {
    constexpr std::int64_t kApril2025 = 1743445800000;  // 1 April 2025, 00:00 IST
    constexpr std::int64_t kApril2026 = 1774981800000;
    constexpr std::int64_t kApril2027 = 1806517800000;
    constexpr std::int64_t kMay2019 = 1556994600000;  // in no year of the book
    constexpr std::int64_t kDay = 86'400'000;
    constexpr std::int64_t kJanuary2027 = kApril2027 - 90 * kDay;
    files.seedCompany("c1");
    files.seedYear("fy25", "c1", kApril2025, kApril2026 - 1);
    files.seedYear("fy26", "c1", kApril2026, kApril2027 - 1);
    // A calendar year begun by mistake and deleted, over the end of fy26 and past it.
    files.seedYear("gone", "c1", kJanuary2027, kJanuary2027 + 365 * kDay - 1, "OPEN", 1);
    Database& before = files.db();
    before.execute("DROP TABLE challan");
    before.execute("DROP TABLE order_entry");
    before.execute(test::kChallanKeyedForAllYears);
    before.execute(test::kOrderKeyedForAllYears);

    struct Row {
        const char* id;
        const char* number;
        std::int64_t date;
        const char* year;  // the year it is kept in after the open
    };
    const Row rows[] = {
        {"r1", "0001", kApril2025 + 5, "fy25"},
        {"r2", "0002", kApril2026 - 1, "fy25"},
        {"r3", "0003", kApril2026, "fy26"},
        {"r4", "0099", kMay2019, nullptr},
        {"r5", "0005", kJanuary2027 + 31 * kDay, "fy26"},
        {"r6", "0006", kApril2027 + 61 * kDay, nullptr},  // held by the deleted year only
    };
    for (const Row& r : rows) {
        const Json common = {{"company_id", "c1"}, {"created_at", 1}, {"updated_at", 2}, {"sync_version", 3},
                             {"device_id", "old-machine"}, {"is_deleted", r.year == nullptr ? 1 : 0}};
        Json challan = {{"doc_id", r.id}, {"supply_type", "OUTWARD"}, {"doc_number", std::string("DC/") + r.number},
                        {"doc_date", r.date}, {"party_name", "Asha"}, {"ship_party_pincode", "110001"},
                        {"party_state", "Delhi"}, {"place_of_supply", "07"}, {"purpose", "JOB_WORK"},
                        {"subtotal_paise", 100}, {"payable_amount_paise", 100}};
        challan.update(common);
        before.insert("challan", challan);
        Json order = {{"order_entry_id", r.id}, {"order_num", std::string("SO/") + r.number},
                      {"order_type", "SALE_ORDER"}, {"order_date", r.date}, {"due_date", r.date},
                      {"party_name", "Asha"}, {"party_pincode", "110001"}, {"party_state", "Delhi"},
                      {"party_mobile", "98"}, {"ship_party_name", "Asha"}, {"ship_party_pincode", "110001"},
                      {"ship_party_state", "Delhi"}, {"ship_party_mobile", "98"}, {"subtotal_paise", 100},
                      {"grand_total_paise", 100}, {"payable_amount_paise", 100}, {"status", "DRAFT"}};
        order.update(common);
        before.insert("order_entry", order);
    }
    const auto stored = [](Database& db, const char* table, const char* id) {
        return db.query(std::string("SELECT * FROM ") + table + " ORDER BY " + id);
    };
    const std::vector<Json> challansBefore = stored(before, "challan", "doc_id");
    const std::vector<Json> ordersBefore = stored(before, "order_entry", "order_entry_id");
    AppDatabase::instance().setPath(files.filePath());  // closes, as the old program's exit would

    Database& db = files.db();
    const std::vector<Json> challansAfter = stored(db, "challan", "doc_id");
    const std::vector<Json> ordersAfter = stored(db, "order_entry", "order_entry_id");
    ASSERT_EQ(challansAfter.size(), std::size(rows));
    ASSERT_EQ(ordersAfter.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].id);
        const Json year = rows[i].year ? Json(rows[i].year) : Json(nullptr);
        for (auto [after, was] : {std::pair{challansAfter[i], challansBefore[i]}, std::pair{ordersAfter[i], ordersBefore[i]}}) {
            EXPECT_EQ(after["fy_id"], year);
            after.erase("fy_id");
            // The columns naming the save that wrote the row, and the invoice an order was
            // converted into, came with the new layout; the old rows name none.
            for (const char* added : {"line_save", "converted_to"}) {
                EXPECT_TRUE(after.value(added, Json(nullptr)).is_null()) << added;
                after.erase(added);
            }
            EXPECT_EQ(after, was);
        }
    }
    // Copied into the new layout, not changed: nothing waits to be pushed.
    EXPECT_EQ(db.queryOne("SELECT COUNT(*) AS n FROM sync_outbox WHERE table_name IN ('challan', 'order_entry')")
                  ->at("n"),
              0);

    Json newYears = challansAfter[2];
    newYears["doc_id"] = "r7";
    newYears["doc_number"] = "DC/0001";
    EXPECT_NO_THROW(db.insert("challan", newYears));
    Json newOrder = ordersAfter[2];
    newOrder["order_entry_id"] = "r7";
    newOrder["order_num"] = "SO/0001";
    EXPECT_NO_THROW(db.insert("order_entry", newOrder));
    newYears["doc_id"] = "r8";
    EXPECT_THROW(db.insert("challan", newYears), DbError);
    newOrder["order_entry_id"] = "r8";
    EXPECT_THROW(db.insert("order_entry", newOrder), DbError);

    // Opened again, the book is left as it is: the tables are made again once.
    AppDatabase::instance().setPath(files.filePath());
    EXPECT_EQ(files.db().query("SELECT doc_id FROM challan").size(), std::size(rows) + 1);
    const std::string log = logText();
    const std::string made = "Numbers of challan are now kept unique within each financial year";
    ASSERT_NE(log.find(made), std::string::npos);
    EXPECT_EQ(log.find(made), log.rfind(made));
}

TEST_F(AppDatabaseTest, OlderFilesAreUpgradedToVersionThree) {
    struct Case {
        int version;
        bool hasColumns;
    };
    for (Case c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.version);
        std::string extra = c.hasColumns ? ", group_id TEXT, is_reversed INTEGER DEFAULT 0" : "";
        writeOldFile("CREATE TABLE transactions (transaction_id TEXT PRIMARY KEY, company_id TEXT, voucher_no TEXT" + extra +
                     ");"
                     "CREATE TABLE item (item_id TEXT PRIMARY KEY, updated_at INTEGER, device_id TEXT);"
                     "CREATE TABLE party (party_id TEXT PRIMARY KEY, updated_at INTEGER, device_id TEXT);"
                     "INSERT INTO transactions (transaction_id, voucher_no) VALUES ('v1', 'JV/0001');"
                     "PRAGMA user_version = " +
                     std::to_string(c.version) + ";");

        Database& db = files.db();
        EXPECT_EQ(AppDatabase::userVersion(db), 3);
        Json row = *db.queryOne("SELECT * FROM transactions WHERE transaction_id = 'v1'");
        EXPECT_TRUE(row["group_id"].is_null());
        EXPECT_EQ(row["is_reversed"], 0);
        std::vector<std::string> indexes = names("index");
        EXPECT_EQ(indexes, (std::vector<std::string>{"idx_txn_group", "idx_item_sync", "idx_party_sync"}));
        // The upgrade adds no table.
        EXPECT_EQ(names("table").size(), 3u);

        std::string log = logText();
        bool logged = log.find("group_id may already exist") != std::string::npos &&
                      log.find("is_reversed may already exist") != std::string::npos;
        EXPECT_EQ(logged, c.hasColumns);

        AppDatabase::instance().setPath({});
        std::filesystem::remove(files.filePath());
        AppDatabase::instance().setPath(files.filePath());
    }
}

// A file of this version written before a document's row named its save gains the column at its
// next open; its rows name none, and a table the file does not hold is not made.
TEST_F(AppDatabaseTest, DocumentRowsOfAnEarlierFileGainTheColumnNamingTheirSave) {
    writeOldFile("CREATE TABLE invoice (doc_id TEXT PRIMARY KEY, company_id TEXT);"
                 "INSERT INTO invoice (doc_id) VALUES ('i1');"
                 "PRAGMA user_version = " + std::to_string(AppSchema::kVersion) + ";");
    Database& db = files.db();
    EXPECT_TRUE(db.queryOne("SELECT line_save FROM invoice WHERE doc_id = 'i1'")->at("line_save").is_null());
    EXPECT_EQ(names("table"), std::vector<std::string>{"invoice"});
}

// A file whose list of postings undone was kept before an order's conversion could be undone gains
// the column naming the conversion that stands; the postings it lists stay listed.
TEST_F(AppDatabaseTest, AnEarlierListOfPostingsUndoneGainsTheColumnOfAConversionThatStands) {
    files.seedCompany("c1");
    Database& before = files.db();
    before.execute("DROP TABLE sync_outbox_lost_posting");
    before.execute("CREATE TABLE sync_outbox_lost_posting (table_name TEXT NOT NULL, doc_id TEXT NOT NULL, "
                   "company_id TEXT NOT NULL, doc_type TEXT, doc_number TEXT, fy_id TEXT, line_save TEXT, "
                   "device_id TEXT, posted_at INTEGER, party_name TEXT, undone_at INTEGER, "
                   "PRIMARY KEY (table_name, doc_id)) WITHOUT ROWID");
    before.execute("INSERT INTO sync_outbox_lost_posting (table_name, doc_id, company_id, doc_type, doc_number, "
                   "undone_at) VALUES ('invoice', 'i1', 'c1', 'SALE', 'INV/0002', 5)");
    AppDatabase::instance().setPath(files.filePath());  // closes, as a restart would

    const std::vector<LostPostings::Entry> listed = LostPostings::forCompany(files.db(), "c1");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].number, "INV/0002");
    EXPECT_EQ(listed[0].orderNumber, "") << "a posting, not a conversion";
}

TEST_F(AppDatabaseTest, FileNewerThanKnownOnlyGetsItsVersionSet) {
    writeOldFile("CREATE TABLE something_else (id TEXT); PRAGMA user_version = 7;");
    Database& db = files.db();
    EXPECT_EQ(AppDatabase::userVersion(db), 3);
    EXPECT_EQ(names("table"), std::vector<std::string>{"something_else"});
}

TEST_F(AppDatabaseTest, ForeignVersionZeroFileFailsWholeAndTheNextCallRetries) {
    // financial_year is created without IF NOT EXISTS, so a stray table of that name stops the
    // create step, and everything it created before is rolled back.
    writeOldFile("CREATE TABLE financial_year (fy_id TEXT);");
    EXPECT_THROW(files.db(), DbError);
    EXPECT_FALSE(AppDatabase::instance().isOpen());
    EXPECT_NE(logText().find("Failed to open database: table financial_year already exists"), std::string::npos);

    Database raw(files.filePath());
    EXPECT_EQ(AppDatabase::userVersion(raw), 0);
    EXPECT_FALSE(raw.queryOne("SELECT name FROM sqlite_master WHERE name = 'tenant'").has_value());
    raw.executeScript("DROP TABLE financial_year;");

    EXPECT_EQ(AppDatabase::userVersion(files.db()), 3);
}

TEST_F(AppDatabaseTest, DatabasePathCreatesTheFolder) {
    std::string path = AppDatabase::databasePath((files.folder() / "support").string());
    EXPECT_EQ(path, (files.folder() / "support" / "databases" / "billing.db").string());
    EXPECT_TRUE(std::filesystem::is_directory(files.folder() / "support" / "databases"));
    EXPECT_NE(logText().find("DB Path: " + (files.folder() / "support" / "databases").string()),
              std::string::npos);
}

// Once the commits have filled the log, it is copied back into the file without a commit
// waiting for it, and starts over: a commit after that no longer lengthens it. Every row committed
// before, during and after the copy is in the file when it is opened again, and the file is whole.
// Closed, the file keeps no log beside it.
TEST_F(AppDatabaseTest, AFilledLogIsCopiedBackBetweenCommitsAndNoRowIsLost) {
    const std::filesystem::path log = files.filePath() + "-wal";
    Database& db = files.db();
    db.execute("CREATE TABLE filler (id INTEGER PRIMARY KEY, body TEXT NOT NULL)");
    const std::string body(8000, 'x');
    int commits = 0;
    const auto commit = [&] {
        db.execute("INSERT INTO filler (body) VALUES (?)", {body});
        ++commits;
        return std::filesystem::file_size(log);
    };
    // Past the point where a commit would have copied the log itself, the commits go on meanwhile;
    // left to them, the log would grow until one of them copies it, far later.
    const test::LogRun run = test::fillLogUntilItStartsOver(commit, WalCheckpointer::kWakeBytes);
    ASSERT_TRUE(run.filled) << "a commit copied the log back itself";
    EXPECT_TRUE(run.startedOver) << "the log grew to " << run.size << " bytes";

    AppDatabase::instance().setPath(files.filePath());  // closes the connection and its copier
    EXPECT_FALSE(std::filesystem::exists(log) && std::filesystem::file_size(log) > 0)
        << "a log of " << std::filesystem::file_size(log) << " bytes is left";
    EXPECT_EQ(files.db().queryOne("SELECT count(*) AS n FROM filler")->at("n").get<int>(), commits);
    EXPECT_EQ(files.db().queryOne("PRAGMA integrity_check")->begin()->get<std::string>(), "ok");
}

}  // namespace
}  // namespace qv
