#pragma once

#include "base/Json.h"

#include <httplib.h>

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace qv::test {

// The server's executable on a free port, its standard output read through a pipe.
class ServerProcess {
public:
    // `port` 0: a free one, which port() then reads. Its error output goes to the test's own, or,
    // with `readErrors`, to a pipe errors() reads once it has ended. `executable`: the server's
    // program, the one built beside the tests unless another build of it is named.
    // `addressSpaceBytes`: the most memory the server may map, as `ulimit -v` sets it; 0 for the
    // system's own bound.
    explicit ServerProcess(const std::filesystem::path& db, int port = 0, bool readErrors = false,
                           const char* executable = QV_SERVER_EXECUTABLE, std::size_t addressSpaceBytes = 0) {
        int out[2];
        int err[2] = {-1, -1};
        if (::pipe(out) != 0 || (readErrors && ::pipe(err) != 0)) return;
        const std::string dbText = db.string();
        const std::string portText = std::to_string(port);
        const char* argv[] = {executable, "--port", portText.c_str(), "--db", dbText.c_str(), "--test-mode",
                              nullptr};
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            // The server ends with the test, even one that crashes: left running, it would hold the
            // test runner's output open and the run would wait on it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(127);
            const rlimit mapped{addressSpaceBytes, addressSpaceBytes};
            if (addressSpaceBytes > 0 && ::setrlimit(RLIMIT_AS, &mapped) != 0) ::_exit(127);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            if (readErrors) {
                ::dup2(err[1], STDERR_FILENO);
                ::close(err[0]);
                ::close(err[1]);
            }
            ::execve(executable, const_cast<char**>(argv), environ);
            ::_exit(127);
        }
        ::close(out[1]);
        out_ = out[0];
        if (readErrors) {
            ::close(err[1]);
            err_ = err[0];
        }
    }
    ~ServerProcess() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
        if (err_ >= 0) ::close(err_);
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
        return exitStatus();
    }
    // The exit status once it ends by itself; -1 when it does not end within a minute or ends by
    // a signal.
    int exitStatus() {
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

    // Whether it is still running.
    bool running() {
        if (!exited_ && ::waitpid(pid_, nullptr, WNOHANG) == pid_) exited_ = true;
        return pid_ > 0 && !exited_;
    }

    // The process's resident memory (VmRSS) in bytes; 0 once it cannot be read.
    std::size_t residentBytes() const { return statusBytes("VmRSS:"); }
    // What the process has mapped (VmSize), as `addressSpaceBytes` bounds it; 0 once it cannot be read.
    std::size_t mappedBytes() const { return statusBytes("VmSize:"); }

    // What it wrote to its error output, read until it closes (within a minute); with
    // `readErrors` only.
    std::string errors() const {
        std::string text;
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (err_ >= 0 && std::chrono::steady_clock::now() < until) {
            pollfd ready{err_, POLLIN, 0};
            if (::poll(&ready, 1, 1000) <= 0) continue;
            char buffer[256];
            const ssize_t got = ::read(err_, buffer, sizeof(buffer));
            if (got <= 0) break;
            text.append(buffer, std::size_t(got));
        }
        return text;
    }

private:
    // The process's status line `field`, given in kilobytes, in bytes.
    std::size_t statusBytes(const std::string& field) const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind(field, 0) == 0) return std::stoull(line.substr(field.size())) * 1024;
        }
        return 0;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    bool exited_ = false;
};

// An account signed up on a server and signed in.
struct SignedUp {
    std::string token;  // empty when the sign-up or the sign-in failed
    std::string companyId;
};

// Signs a new account up on the server at `port`, and in.
inline SignedUp signUp(int port, const std::string& email, const std::string& mobile) {
    httplib::Client client("127.0.0.1", port);
    const Json signup{{"name", "Owner"}, {"mobile", mobile}, {"email", email}, {"password", "secret12@"},
                      {"deviceId", "DESKTOP-1"}};
    const auto made = client.Post("/quorvane/user/signup", signup.dump(), "application/json");
    if (!made || made->status != 201) return {};
    const Json login{{"username", email}, {"password", "secret12@"}, {"device_id", "DESKTOP-1"}};
    const auto in = client.Post("/quorvane/auth/login", login.dump(), "application/json");
    if (!in || in->status != 200) return {};
    const Json reply = Json::parse(in->body, nullptr, false);
    if (!reply.is_object() || !reply.contains("accessToken")) return {};
    return {reply["accessToken"].get<std::string>(),
            Json::parse(made->body, nullptr, false)["companies"][0]["company_id"].get<std::string>()};
}

}  // namespace qv::test
