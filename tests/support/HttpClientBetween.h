#pragma once

#include "services/clients/HttpClient.h"

namespace qv::test {

// A test client put in front of the installed one for as long as it lives: every call goes through
// to that client unless a subclass does something else with it first (fails it, changes it, loses
// its answer).
class HttpClientBetween : public HttpClient {
public:
    HttpClientBetween() : real_(HttpClient::instance()) { HttpClient::install(this); }
    ~HttpClientBetween() override { HttpClient::install(nullptr); }
    HttpClientBetween(const HttpClientBetween&) = delete;
    HttpClientBetween& operator=(const HttpClientBetween&) = delete;

    HttpResponse post(const std::string& url, const Headers& headers, const std::string& body,
                      std::optional<std::chrono::milliseconds> timeout) override {
        return real_.post(url, headers, body, timeout);
    }
    HttpResponse get(const std::string& url, const Headers& headers,
                     std::optional<std::chrono::milliseconds> timeout) override {
        return real_.get(url, headers, timeout);
    }

protected:
    HttpClient& real() { return real_; }

private:
    HttpClient& real_;
};

}  // namespace qv::test
