#include "base/Json.h"
#include "base/Uuid.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

extern char** environ;

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// The server's executable on a free port, its standard output read through a pipe.
class ServerProcess {
public:
    explicit ServerProcess(const fs::path& db) {
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string dbText = db.string();
        const char* argv[] = {QV_SERVER_EXECUTABLE, "--port", "0", "--db", dbText.c_str(), "--test-mode", nullptr};
        if (posix_spawn(&pid_, QV_SERVER_EXECUTABLE, &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        out_ = out[0];
    }
    ~ServerProcess() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The port from the line the server prints once it listens; 0 when none came within a minute.
    int port() {
        std::string text;
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
            pollfd ready{out_, POLLIN, 0};
            if (::poll(&ready, 1, 1000) <= 0) continue;
            char buffer[256];
            const ssize_t got = ::read(out_, buffer, sizeof(buffer));
            if (got <= 0) break;
            text.append(buffer, std::size_t(got));
        }
        const auto colon = text.rfind(':', text.find('\n'));
        return colon == std::string::npos ? 0 : std::atoi(text.c_str() + colon + 1);
    }
    // Sends `signal` and returns the exit status once it ends; -1 when it does not end within a
    // minute or ends by a signal.
    int stop(int signal) {
        ::kill(pid_, signal);
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        int status = 0;
        while (std::chrono::steady_clock::now() < until) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
};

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
