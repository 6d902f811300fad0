#include "ServerProcess.h"
#include "SyncTestHelpers.h"

#include "base/Uuid.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace qv::test {
namespace {

namespace fs = std::filesystem;

void removePortTestFiles(const fs::path& db) {
    for (const char* suffix : {"", "-wal", "-shm", ".qr-key.pem", ".mail"}) fs::remove(db.string() + suffix);
}

// How many of `calls` pulls, each on a connection of its own, the server on `port` answers for
// `owner`'s company: a server holding another database refuses the token.
int pullsAnswered(int port, const SignedUp& owner, int calls) {
    int answered = 0;
    for (int i = 0; i < calls; ++i) {
        httplib::Client client("127.0.0.1", port);
        const auto pulled = client.Post("/quorvane/sync/pull", {{"Authorization", "Bearer " + owner.token}},
                                        pullBody(owner.companyId, 0, nullptr).dump(), "application/json");
        answered += pulled && pulled->status == 200 ? 1 : 0;
    }
    return answered;
}

// A second server started on a port already served, with a database of its own, once listened
// beside the first: the system shared the connections between the two, and a signed-in caller's
// calls went now to one file, now to the other. It refuses to start, and says why, leaving no file
// of its own behind; the first serves on. A server stopped and started again on its port binds at
// once.
TEST(ServerPortTest, ASecondServerOnAPortInUseRefusesToStartWhileTheFirstServesOn) {
    constexpr int kCalls = 16;
    const fs::path firstDb = fs::path(::testing::TempDir()) / ("server-port-" + Uuid::randomV4() + ".db");
    const fs::path secondDb = fs::path(::testing::TempDir()) / ("server-port-" + Uuid::randomV4() + ".db");
    int port = 0;
    SignedUp owner;
    {
        ServerProcess first(firstDb);
        port = first.port();
        ASSERT_GT(port, 0);
        owner = signUp(port, "port@example.com", "9000000094");
        ASSERT_FALSE(owner.token.empty());
        {
            ServerProcess second(secondDb, port, true);
            ASSERT_EQ(second.port(), 0) << "a second server listens on port " << port;
            EXPECT_NE(second.exitStatus(), 0);
            const std::string errors = second.errors();
            EXPECT_NE(errors.find(std::to_string(port) + ": the port is in use"), std::string::npos) << errors;
            // Refused before it made anything: no database, no key beside it.
            for (const char* suffix : {"", "-wal", "-shm", ".qr-key.pem"}) {
                EXPECT_FALSE(fs::exists(secondDb.string() + suffix)) << secondDb.string() + suffix;
            }
        }
        EXPECT_EQ(pullsAnswered(port, owner, kCalls), kCalls);
        ASSERT_EQ(first.stop(SIGTERM), 0);
    }
    ServerProcess again(firstDb, port);
    ASSERT_EQ(again.port(), port) << "a server started again right after a stop could not bind its port";
    EXPECT_EQ(pullsAnswered(port, owner, kCalls), kCalls);
    EXPECT_EQ(again.stop(SIGTERM), 0);
    removePortTestFiles(firstDb);
    removePortTestFiles(secondDb);
}

}  // namespace
}  // namespace qv::test
