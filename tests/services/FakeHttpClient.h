/*
 * Stands in for the network in tests: constructing it makes it the installed HTTP client, so code
 * under test that posts through HttpClient reaches it, and destroying it uninstalls it.
 */
#pragma once

#include "services/clients/HttpClient.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qv::test {

// Answers every POST with a set reply (or throws a set error) and keeps what was sent.
class FakeHttpClient : public HttpClient {
public:
    struct Call {
        std::string url;
        Headers headers;
        std::string body;
        std::optional<std::chrono::milliseconds> timeout;
    };

    FakeHttpClient() { HttpClient::install(this); }
    ~FakeHttpClient() override { HttpClient::install(nullptr); }
    // The installed client is this object's address, and a copy's destructor would uninstall it
    // while the first object is still in use.
    FakeHttpClient(const FakeHttpClient&) = delete;
    FakeHttpClient& operator=(const FakeHttpClient&) = delete;

    HttpResponse post(const std::string& url, const Headers& headers, const std::string& body,
                      std::optional<std::chrono::milliseconds> timeout) override {
        // Recorded before the error is thrown, so a failed post can be inspected too.
        calls.push_back({url, headers, body, timeout});
        if (error) std::rethrow_exception(error);
        return reply;
    }

    void answer(int status, std::string body) { reply = HttpResponse{status, std::move(body), "application/json"}; }

    // Names are compared exactly, case included. Asking about a call that was not made throws
    // std::out_of_range.
    std::optional<std::string> header(const std::string& name, std::size_t call = 0) const {
        for (const auto& [key, value] : calls.at(call).headers)
            if (key == name) return value;
        return std::nullopt;
    }

    HttpResponse reply;
    // While set, it wins over reply on every post.
    std::exception_ptr error;
    std::vector<Call> calls;
};

}  // namespace qv::test
