#include "server/ServerApp.h"

#include "server/BodyCost.h"
#include "server/BodyRoom.h"
#include "server/GuardedHttpServer.h"
#include "server/IfscDirectory.h"
#include "server/JsonBody.h"
#include "server/ServerError.h"

#include <httplib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <new>

namespace qv {

namespace {

const char* const kJson = "application/json; charset=utf-8";
// Whoever has no session can send no more than a sign-in, sign-up or reset form needs: a name
// of 255 characters, an address, a mobile number, a password and a device id, each written out
// in escapes at worst, come to a few kilobytes. Each such body the server waits for is drawn for
// with its copy and parsed form, and 157 of them at 64 KB once held all of the room.
constexpr std::size_t kMaxPublicBodyBytes = 16 * 1024;
// An e-document request is one document: the registries take no more, and its answer is stored
// as a row every machine of the company pulls.
constexpr std::size_t kMaxEDocumentBodyBytes = 512 * 1024;
// The bodies held already are read, or dropped once their callers stop sending, within seconds.
constexpr int kBodyRetrySeconds = 5;

void replyText(httplib::Response& response, int status, const std::string& text) {
    response.status = status;
    response.set_content(text, kJson);
}

void reply(httplib::Response& response, int status, const Json& body) { replyText(response, status, body.dump()); }

void replyError(httplib::Response& response, int status, const std::string& message) {
    reply(response, status, Json{{"error", message}});
}

void replyError(httplib::Response& response, const ServerError& error) {
    replyError(response, error.status(), error.what());
    if (error.retryAfterSeconds() > 0) response.set_header("Retry-After", std::to_string(error.retryAfterSeconds()));
}

Json parseBody(const std::string& text) {
    Json body = JsonBody::parse(text);
    if (body.is_discarded() || !body.is_object()) throw ServerError(400, "The request body must be a JSON object");
    return body;
}

// What reading a body has drawn on the room: the text whose reading and parsing was drawn for
// when the request was admitted (or is held unasked), what was drawn then, and the most the text
// may grow to.
struct Reading {
    std::size_t covered;
    std::size_t admitted;
    std::size_t limit;
};

// Makes room in `text` for `more` bytes. Past what `reading` covers, `held` widens by what the
// larger text adds read and parsed (BodyCost), the old buffer included while the text moves;
// false when the room has no more. The text doubles as it grows, as a string grows by itself, so
// that what it holds is known before it is taken.
bool roomToGrow(std::string& text, BodyRoom::Hold& held, std::size_t more, const Reading& reading) {
    const std::size_t needed = text.size() + more;
    if (needed <= text.capacity()) return true;
    std::size_t grown = std::min(std::max(needed, 2 * text.capacity()), std::max(needed, reading.limit));
    if (needed <= reading.covered) grown = std::min(grown, reading.covered);
    const auto past = [&reading](std::size_t bytes) {
        return bytes > reading.covered ? BodyCost::ofText(bytes) - BodyCost::ofText(reading.covered) : 0;
    };
    const std::size_t moving = reading.admitted + past(grown) + (grown > reading.covered ? text.capacity() : 0);
    if (moving > held.amount() && !held.widen(moving - held.amount())) return false;
    text.reserve(grown);
    const std::size_t after = reading.admitted + past(text.capacity());
    if (held.amount() > after) held.narrow(held.amount() - after);
    return true;
}

// `handler`, its request answered where an allocation fails for it, reading its body included:
// the server is short of memory for now, and the caller may try again once others have ended.
httplib::Server::HandlerWithContentReader answeringShortage(httplib::Server::HandlerWithContentReader handler) {
    return [handler = std::move(handler)](const httplib::Request& request, httplib::Response& response,
                                          const httplib::ContentReader& content) {
        try {
            handler(request, response, content);
        } catch (const std::bad_alloc&) {
            replyError(response, ServerError::busy(kBodyRetrySeconds));
        }
    };
}

// The declared body size; a request that declares none (a chunked one) has no size to check.
std::optional<std::size_t> declaredLength(const httplib::Request& request) {
    if (!request.has_header("Content-Length")) return std::nullopt;
    const std::string text = request.get_header_value("Content-Length");
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) {
        throw ServerError(400, "Invalid Content-Length");
    }
    return static_cast<std::size_t>(std::stoull(text));
}

}  // namespace

ServerApp::ServerApp(ServerAppOptions options)
    : options_(std::move(options)),
      http_(std::make_unique<GuardedHttpServer>(options_.limits)),
      port_(bind()),
      store_(options_.store) {
    http_->set_payload_max_length(std::max(kMaxBodyBytes, options_.maxPushBodyBytes));
    // A caller that asks to be told to go on is refused first when it would be refused once its
    // body came, so that it sends no body only to have it dropped.
    http_->set_expect_100_continue_handler([this](const httplib::Request& request, httplib::Response& response) {
        try {
            admitBody(request);
            return 100;
        } catch (const ServerError& error) {
            replyError(response, error);
            return error.status();
        }
    });
    // Runs once the headers are in and before the body is read, so a caller without a session
    // cannot make the server read (and hold) a large body.
    http_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        try {
            const auto length = admitBody(request);
            if (http_->awaitBody(length.value_or(0))) return httplib::Server::HandlerResponse::Handled;
            return httplib::Server::HandlerResponse::Unhandled;
        } catch (const ServerError& error) {
            replyError(response, error);
            return httplib::Server::HandlerResponse::Handled;
        }
    });
    http_->set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& response) {
            if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            replyError(response, response.status, response.status == 404 ? "Not found" : "Request failed");
            return httplib::Server::HandlerResponse::Handled;
        }));
    routes();
}

ServerApp::~ServerApp() { stop(); }

void ServerApp::route(const std::string& path, int successStatus, Handler handler) {
    routeText(path, successStatus, [handler = std::move(handler)](Json& body, const httplib::Request& request) {
        return handler(body, request).dump();
    });
}

void ServerApp::routeText(const std::string& path, int successStatus, TextHandler handler) {
    // The bytes after any inflation are counted as they come: a declared length says nothing of
    // what a gzip body grows to (61 KB once inflated to 60 MB without a session). They draw on the
    // room bodies share as they grow: 64 such bodies at once once held 4 GB beside it.
    const std::size_t limit = bodyLimit(path);
    http_->Post(path, answeringShortage([this, path, successStatus, handler, limit](const httplib::Request& request,
                                                                                    httplib::Response& response,
                                                                                    const httplib::ContentReader& content) {
        // What the body declared was drawn for as it was admitted; what it grows to past that
        // (inflated) widens the same hold, within its caller's share.
        BodyRoom::Hold own;
        BodyRoom::Hold* const admittedRoom = http_->requestRoom();
        BodyRoom::Hold& held = admittedRoom && *admittedRoom ? *admittedRoom : (own = http_->bodyRoom().draw({}, 0));
        const std::size_t declared = std::min(declaredLength(request).value_or(0), limit);
        const Reading reading{std::max(declared, options_.limits.maxHeldBody), held.amount(), limit};
        std::string text;
        text.reserve(declared);
        bool tooLarge = false;
        bool noRoom = false;
        // A stop gives up a body still being read, inflating it included, rather than wait for it.
        bool stopped = false;
        const bool read = content([&](const char* data, std::size_t length) {
            stopped = http_->stopping();
            tooLarge = !stopped && text.size() + length > limit;
            noRoom = !stopped && !tooLarge && !roomToGrow(text, held, length, reading);
            if (stopped || tooLarge || noRoom) return false;
            text.append(data, length);
            return true;
        });
        if (noRoom || stopped) {
            replyError(response, ServerError::busy(kBodyRetrySeconds));
            response.set_header("Connection", "close");
            return;
        }
        if (!read) {
            replyError(response, tooLarge ? 413 : 400,
                       tooLarge ? "The request body is too large" : "The request body could not be read");
            response.set_header("Connection", "close");
            return;
        }
        if (takeInjectedFailure(path, response)) return;
        try {
            Json body = parseBody(text);
            // The text is done with once parsed: what it held goes to storing what it says (a
            // push's rows are checked in a copy of their own) rather than beside it.
            std::string().swap(text);
            replyText(response, successStatus, handler(body, request));
        } catch (const ServerError& error) {
            replyError(response, error);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& error) {
            std::cerr << "Request to " << path << " failed: " << error.what() << std::endl;
            replyError(response, 500, "Internal server error");
        }
    }));
}

std::optional<std::size_t> ServerApp::admitBody(const httplib::Request& request) {
    const bool authed = authedPaths_.count(request.path) > 0;
    // Whose share of the room a body waited for draws on: the account's when signed in, however
    // many connections or addresses it uses, the address's otherwise; and the address's always,
    // however many accounts it signs in with.
    const BodyRoom::Caller caller =
        authed ? BodyRoom::Caller{"account " + store_.authenticate(request.get_header_value("Authorization")).userId,
                                  true, request.remote_addr}
               : BodyRoom::Caller{"address " + request.remote_addr, false, request.remote_addr};
    // A chunked body is read whatever length it declares, and a body of no declared length is read
    // until the caller closes: only a declared length can be checked before reading.
    if (request.has_header("Transfer-Encoding")) throw ServerError(411, "Content-Length is required");
    const auto length = declaredLength(request);
    if (!length && request.method == "POST") throw ServerError(411, "Content-Length is required");
    if (length && *length > bodyLimit(request.path)) {
        throw ServerError(413, "The request body is too large");
    }
    if (length && !http_->roomForBody(*length, caller)) {
        throw ServerError::busy(kBodyRetrySeconds);
    }
    return length;
}

std::size_t ServerApp::bodyLimit(const std::string& path) const {
    const auto limit = bodyLimits_.find(path);
    return limit != bodyLimits_.end() ? limit->second : kMaxPublicBodyBytes;
}

void ServerApp::routeAuthed(const std::string& path, int successStatus,
                            std::function<Json(ServerStore&, const Session&, Json&)> call,
                            std::size_t maxBodyBytes) {
    routeAuthedText(path, successStatus, [call = std::move(call)](ServerStore& store, const Session& session,
                                                                  Json& body) {
        return call(store, session, body).dump();
    }, maxBodyBytes);
}

void ServerApp::routeAuthedText(const std::string& path, int successStatus,
                                std::function<std::string(ServerStore&, const Session&, Json&)> call,
                                std::size_t maxBodyBytes) {
    authedPaths_.insert(path);
    bodyLimits_[path] = maxBodyBytes;
    routeText(path, successStatus, [this, call](Json& body, const httplib::Request& request) {
        const Session session = store_.authenticate(request.get_header_value("Authorization"));
        return call(store_, session, body);
    });
}

void ServerApp::routes() {
    const std::string base = "/quorvane/";
    route(base + "auth/login", 200,
          [this](const Json& body, const httplib::Request& request) { return store_.login(body, request.remote_addr); });
    route(base + "user/signup", 201,
          [this](const Json& body, const httplib::Request& request) { return store_.signup(body, request.remote_addr); });
    route(base + "auth/forgot-password", 200,
          [this](const Json& body, const httplib::Request&) { return store_.forgotPassword(body); });
    route(base + "auth/reset-password", 200,
          [this](const Json& body, const httplib::Request& request) {
              return store_.resetPassword(body, request.remote_addr);
          });

    routeAuthed(base + "misc/generate-doc-number", 201, &ServerStore::generateDocNumber);
    routeAuthed(base + "misc/reserve-voucher-numbers", 200, &ServerStore::reserveVoucherNumbers);
    routeAuthed(base + "misc/create-company", 201, &ServerStore::createCompany);
    routeAuthed(base + "misc/close-financial-year", 200, &ServerStore::closeFinancialYear);
    routeAuthed(base + "sync/push", 200, &ServerStore::push, options_.maxPushBodyBytes);
    routeAuthedText(base + "sync/pull", 200, &ServerStore::pull);
    routeAuthed(base + "sync/full/bootstrap", 200, &ServerStore::bootstrap);
    routeAuthed(base + "sync/full/table", 200, &ServerStore::table);

    routeAuthed(base + "einvoice/generate", 200, &ServerStore::generateIrn, kMaxEDocumentBodyBytes);
    routeAuthed(base + "einvoice/cancel", 200, &ServerStore::cancelIrn, kMaxEDocumentBodyBytes);
    routeAuthed(base + "ewaybill/generate", 200, &ServerStore::generateEwayBill, kMaxEDocumentBodyBytes);
    routeAuthed(base + "ewaybill/cancel", 200, &ServerStore::cancelEwayBill, kMaxEDocumentBodyBytes);
    routeAuthed(base + "ewaybill/extend-validity", 200, &ServerStore::extendEwayBill, kMaxEDocumentBodyBytes);
    routeAuthed(base + "ewaybill/update-transport", 200, &ServerStore::updateEwayBillTransport, kMaxEDocumentBodyBytes);
    // The bank-branch lookup is a public GET: the code is the last path segment.
    http_->Get(base + "ifsc/([^/]+)", [this](const httplib::Request& request, httplib::Response& response) {
        if (takeInjectedFailure(request.path, response)) return;
        if (const auto branch = IfscDirectory::find(request.matches[1].str())) {
            reply(response, 200, *branch);
        } else {
            response.status = 404;
            response.set_content("\"Not Found\"", kJson);
        }
    });
    if (options_.store.testMode) {
        route(base + "test/fail", 200,
              [this](const Json& body, const httplib::Request&) { return injectFailure(body); });
    }
}

Json ServerApp::injectFailure(const Json& body) {
    const std::string path = JsonBody::trimmed(body, "path");
    if (path.empty()) throw ServerError(400, "path is required");
    InjectedFailure failure;
    failure.status = static_cast<int>(JsonBody::integer(body, "status").value_or(500));
    failure.remaining = static_cast<int>(JsonBody::integer(body, "count").value_or(1));
    failure.body = JsonBody::text(body, "body").value_or(Json{{"error", "Injected failure"}}.dump());
    std::lock_guard<std::mutex> guard(failuresMutex_);
    failures_[path] = failure;
    return Json{{"injected", path}};
}

bool ServerApp::takeInjectedFailure(const std::string& path, httplib::Response& response) {
    std::lock_guard<std::mutex> guard(failuresMutex_);
    const auto it = failures_.find(path);
    if (it == failures_.end()) return false;
    response.status = it->second.status;
    response.set_content(it->second.body, kJson);
    if (--it->second.remaining <= 0) failures_.erase(it);
    return true;
}

int ServerApp::bind() {
    errno = 0;
    const int port = options_.port == 0 ? http_->bind_to_any_port(options_.host)
                                        : (http_->bind_to_port(options_.host, options_.port) ? options_.port : -1);
    if (port <= 0) {
        const bool inUse = errno == EADDRINUSE;
        throw std::runtime_error("Cannot listen on " + options_.host + ":" + std::to_string(options_.port) +
                                 (inUse ? ": the port is in use (is another server running on it?)" : ""));
    }
    http_->widenBacklog();
    return port;
}

void ServerApp::listen() { http_->listen_after_bind(); }

int ServerApp::start() {
    thread_ = std::make_unique<std::thread>([this] { listen(); });
    return port_;
}

void ServerApp::stop() {
    // A stop that comes before the accept loop has started would be lost and the join would hang.
    for (int i = 0; thread_ && !http_->is_running() && i < 2000; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    http_->stop();
    if (thread_ && thread_->joinable()) thread_->join();
    thread_.reset();
}

}  // namespace qv
