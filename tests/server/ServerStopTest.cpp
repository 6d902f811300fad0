#include "ServerProcess.h"

#include "base/Json.h"
#include "base/Uuid.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// What an operator's stop leaves: the database file alone holds every row, so a copy of that
// file is a whole backup. Ended by the signal itself, the server once left everything it had
// written in the log beside a file that held nothing.
TEST(ServerStopTest, AStopBySignalClosesTheDatabaseWithEveryRowInTheFile) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        const fs::path db = fs::path(::testing::TempDir()) / ("server-stop-" + Uuid::randomV4() + ".db");
        {
            ServerProcess server(db);
            const int port = server.port();
            ASSERT_GT(port, 0);
            httplib::Client client("127.0.0.1", port);
            const Json signup{{"name", "Owner"}, {"mobile", "9000000091"}, {"email", "stop@example.com"},
                              {"password", "secret12@"}, {"deviceId", "DESKTOP-1"}};
            const auto reply = client.Post("/quorvane/user/signup", signup.dump(), "application/json");
            ASSERT_TRUE(reply);
            ASSERT_EQ(reply->status, 201) << reply->body;
            EXPECT_EQ(server.stop(signal), 0);
        }
        EXPECT_FALSE(fs::exists(db.string() + "-wal")) << "the log is left beside the file";
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(handle, "SELECT count(*) FROM users WHERE email = 'stop@example.com'", -1, &stmt, nullptr);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
        sqlite3_finalize(stmt);
        sqlite3_close(handle);
        for (const char* suffix : {"", "-wal", "-shm", ".qr-key.pem", ".mail"}) fs::remove(db.string() + suffix);
    }
}

}  // namespace
}  // namespace qv::test
