#include "db/WalCheckpointer.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace qv::test {
namespace {

// Each commit rewrites one row of a mebibyte, so the log grows by that much per commit while the
// file itself stays small.
constexpr std::int64_t kCommitBytes = 1 << 20;
// The most the log may hold while the copier is held up: past it, each commit copies the log itself.
constexpr std::int64_t kLongestLog = 128 << 20;
// Beyond the bound a test checks, so that a log left to grow is seen to pass it.
constexpr std::int64_t kRunBeyond = 16 << 20;
constexpr std::int64_t kLogHeaderBytes = 32;
constexpr std::int64_t kFrameHeaderBytes = 24;

class WalCheckpointerTest : public ::testing::Test {
protected:
    TestDatabase files;
    const std::string path = (files.folder() / "log.db").string();
    sqlite3* db = nullptr;
    std::int64_t pageBytes = 0;

    void SetUp() override {
        db = open();
        exec(db, "PRAGMA journal_mode = WAL");
        // The log's length is what is checked here, not what a power cut would keep.
        exec(db, "PRAGMA synchronous = OFF");
        exec(db, "CREATE TABLE filler (id INTEGER PRIMARY KEY, body BLOB NOT NULL)");
        exec(db, "INSERT INTO filler VALUES (1, x'')");
        pageBytes = number("PRAGMA page_size");
    }

    void TearDown() override { sqlite3_close(db); }

    sqlite3* open() const {
        sqlite3* handle = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &handle,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr),
                  SQLITE_OK);
        return handle;
    }

    static void exec(sqlite3* handle, const std::string& sql) {
        ASSERT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(handle);
    }

    std::int64_t number(const std::string& sql) const {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        const std::int64_t value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return value;
    }

    // The bytes of pages the log has held at most (its file keeps the length it once reached).
    std::int64_t loggedPageBytes() const {
        const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path + "-wal"));
        return (size - kLogHeaderBytes) / (pageBytes + kFrameHeaderBytes) * pageBytes;
    }

    // Commits until the pages written pass `bound` by kRunBeyond; returns the most the log held.
    std::int64_t commitPast(std::int64_t bound) {
        // A mebibyte of zero bytes, then as many zero digits: each commit changes every page of
        // the row, where writing the same bytes again would leave the pages as they were.
        const std::string bodies[] = {"zeroblob(" + std::to_string(kCommitBytes) + ")",
                                      "hex(zeroblob(" + std::to_string(kCommitBytes / 2) + "))"};
        int commits = 0;
        for (std::int64_t written = 0; written < bound + kRunBeyond; written += kCommitBytes) {
            exec(db, "UPDATE filler SET body = " + bodies[commits++ % 2] + " WHERE id = 1");
        }
        return loggedPageBytes();
    }
};

// A copier that falls behind (a slow disk) must not let the log grow without end: past the second
// size the committing connection copies the log itself, and the log starts over. Short of it the
// commits leave the copy to the copier, however long it takes: a commit that copies waits for the disk.
TEST_F(WalCheckpointerTest, CommitsCopyTheLogThemselvesOnlyPastTheSecondSizeWhileTheCopierIsHeldUp) {
    sqlite3* own = open();
    auto checkpointer = std::make_unique<WalCheckpointer>(db, own);
    // The copier's connection held here stands for a copier that has not got to the log.
    sqlite3_mutex_enter(sqlite3_db_mutex(own));
    const std::int64_t longest = commitPast(kLongestLog);
    sqlite3_mutex_leave(sqlite3_db_mutex(own));
    checkpointer.reset();
    EXPECT_GE(longest, kLongestLog) << "a commit copied the log before it reached the second size";
    EXPECT_LE(longest, kLongestLog + 2 * kCommitBytes);
}

// Once the copier has ended, the connection goes back to SQLite's own copying at the end of a
// commit, so whatever it still commits cannot grow the log without end.
TEST_F(WalCheckpointerTest, AfterTheCopierEndsTheCommitsCopyTheLogAgain) {
    {
        const WalCheckpointer ended(db, open());
    }
    const std::int64_t longest = commitPast(WalCheckpointer::kWakeBytes);
    EXPECT_LE(longest, WalCheckpointer::kWakeBytes + 2 * kCommitBytes);
}

}  // namespace
}  // namespace qv::test
