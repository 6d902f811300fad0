#include "base/Uuid.h"
#include "db/WalCheckpointer.h"
#include "server/ServerDb.h"
#include "support/LogStartsOver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qv::test {
namespace {

namespace fs = std::filesystem;

std::int64_t count(ServerDb& db, const std::string& sql) {
    auto stmt = db.prepare(sql);
    return stmt.step() ? stmt.integer(0) : -1;
}

// Once the commits have filled the log, it is copied back into the file without another commit
// doing it, and starts over: a commit after that no longer lengthens it. Every row committed
// before, during and after the copy is in the file once the server has stopped, and the file is whole
// with no log left beside it.
TEST(ServerDbLogTest, AFilledLogIsCopiedBackBetweenCommitsAndNoRowIsLost) {
    const fs::path path = fs::path(::testing::TempDir()) / ("server-log-" + Uuid::randomV4() + ".db");
    const fs::path log = path.string() + "-wal";
    const std::string body(8000, 'x');
    int commits = 0;
    {
        ServerDb db(path.string());
        db.exec("CREATE TABLE filler (id INTEGER PRIMARY KEY, body TEXT NOT NULL)");
        const auto commit = [&] {
            db.inTransaction([&] { db.prepare("INSERT INTO filler (body) VALUES (?)").bind(1, body).run(); });
            ++commits;
            return fs::file_size(log);
        };
        const LogRun run = fillLogUntilItStartsOver(commit, WalCheckpointer::kWakeBytes);
        ASSERT_TRUE(run.filled) << "a commit copied the log back itself";
        // Left to the commits, the log would grow until one of them copies it, far later.
        EXPECT_TRUE(run.startedOver) << "the log grew to " << run.size << " bytes";
    }
    EXPECT_FALSE(fs::exists(log) && fs::file_size(log) > 0) << "a log of " << fs::file_size(log) << " bytes is left";
    {
        ServerDb db(path.string());
        EXPECT_EQ(count(db, "SELECT count(*) FROM filler"), commits);
        auto check = db.prepare("PRAGMA integrity_check");
        ASSERT_TRUE(check.step());
        EXPECT_EQ(check.text(0), "ok");
    }
    fs::remove(path);
    fs::remove(log);
    fs::remove(path.string() + "-shm");
}

}  // namespace
}  // namespace qv::test
