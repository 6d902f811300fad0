#include "db/AppDatabase.h"

#include "base/AppLogger.h"
#include "db/AppSchema.h"
#include "db/DbError.h"
#include "db/WalCheckpointer.h"
#include "TestDatabase.h"
#include "support/LogStartsOver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
    const std::uintmax_t pageSize = db.queryOne("PRAGMA page_size")->begin()->get<std::int64_t>();
    const test::LogRun run = test::fillLogUntilItStartsOver(commit, WalCheckpointer::kWakeBytes + 50 * pageSize);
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
