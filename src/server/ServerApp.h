#pragma once

#include "base/Json.h"
#include "base/PushLimits.h"
#include "server/ConnectionLimits.h"
#include "server/ServerStore.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace qv {

struct ServerAppOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    ServerStoreOptions store;
    ConnectionLimits limits;
    // The largest push body read; the machines' pages are cut below the shared default.
    std::size_t maxPushBodyBytes = PushLimits::kMaxBodyBytes;
};

class GuardedHttpServer;

// The HTTP face of the stand-in server: routes every "/quorvane/..." endpoint to ServerStore
// and answers JSON. In test mode it also offers "/quorvane/test/fail", which makes the next
// calls of one path answer a chosen status.
class ServerApp {
public:
    // Binds the socket before it opens (or makes) the database, so that a server that cannot
    // listen leaves no file behind; throws on failure.
    explicit ServerApp(ServerAppOptions options);
    ~ServerApp();
    ServerApp(const ServerApp&) = delete;
    ServerApp& operator=(const ServerApp&) = delete;

    // Serves until stop().
    void listen();
    // Serves on a background thread; returns the port (the chosen one when 0 was asked).
    int start();
    void stop();
    int port() const { return port_; }
    // The public key that verifies the e-invoice registry's signatures.
    std::string qrPublicKeyPem() const { return store_.qrPublicKeyPem(); }

private:
    struct InjectedFailure {
        int status = 500;
        int remaining = 1;
        std::string body;
    };
    // Bodies of the other session endpoints; read only once the token is checked.
    static constexpr std::size_t kMaxBodyBytes = 64 * 1024 * 1024;
    // The body is the handler's own: one may take its parts rather than copy them.
    using Handler = std::function<Json(Json& body, const httplib::Request& request)>;
    // Answers the reply's JSON text itself, for replies written without building a document.
    using TextHandler = std::function<std::string(Json& body, const httplib::Request& request)>;

    // Binds the socket; the port.
    int bind();
    void routes();
    void route(const std::string& path, int successStatus, Handler handler);
    void routeText(const std::string& path, int successStatus, TextHandler handler);
    void routeAuthed(const std::string& path, int successStatus,
                     std::function<Json(ServerStore&, const Session&, Json&)> call,
                     std::size_t maxBodyBytes = kMaxBodyBytes);
    void routeAuthedText(const std::string& path, int successStatus,
                         std::function<std::string(ServerStore&, const Session&, Json&)> call,
                         std::size_t maxBodyBytes = kMaxBodyBytes);
    // The largest body a path takes.
    std::size_t bodyLimit(const std::string& path) const;
    // Refuses, before the body is read, a request to a session endpoint without a valid token, a
    // body of no declared length, one declared larger than the path takes, and one there is no
    // room to wait for; the declared length.
    std::optional<std::size_t> admitBody(const httplib::Request& request);
    bool takeInjectedFailure(const std::string& path, httplib::Response& response);
    Json injectFailure(const Json& body);

    ServerAppOptions options_;
    std::unique_ptr<GuardedHttpServer> http_;
    int port_ = 0;
    ServerStore store_;
    std::unique_ptr<std::thread> thread_;
    std::mutex failuresMutex_;
    std::map<std::string, InjectedFailure> failures_;
    // Filled while the routes are set up, read-only once serving.
    std::set<std::string> authedPaths_;
    std::map<std::string, std::size_t> bodyLimits_;
};

}  // namespace qv
