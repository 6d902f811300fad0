#pragma once

#include "base/Json.h"
#include "services/clients/HttpClient.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The one way every server client calls an endpoint: POST of a JSON body to
// `ServerEndpoint::url(path)`, exact status check, and a refusal whose message the caller's
// failure text builds from the reply. Transport errors (NetworkError) pass through unchanged.
class ServerCall {
public:
    using FailureText = std::function<std::string(const HttpResponse&)>;

    struct Endpoint {
        std::string_view path;           // after "/quorvane/"
        int expectedStatus = 200;        // compared exactly: 200 and 201 are not interchangeable
        bool withToken = true;
        HttpClient::Headers extraHeaders{};
        std::optional<std::chrono::milliseconds> timeout{};  // none: wait without limit
    };

    // The reply when its status is the expected one; otherwise AppError(failure(reply)).
    static HttpResponse post(const Endpoint& endpoint, const Json& body, const FailureText& failure);
    // `post` of a body already written as JSON text.
    static HttpResponse postText(const Endpoint& endpoint, std::string body, const FailureText& failure);
    // `post`, then the reply body decoded as JSON (a decoding failure is an AppError with the
    // decoder's text).
    static Json postForJson(const Endpoint& endpoint, const Json& body, const FailureText& failure);
    // Refuses a text nested deeper than kMaxReplyDepth before parsing it.
    static Json parseJson(const std::string& text);
    static constexpr int kMaxReplyDepth = 64;

    // Failure texts of the shapes the clients use.
    static FailureText fixed(std::string text);                 // text
    // The body's part is what ReplyText::errorOf finds in it: a person reads these texts.
    static FailureText withStatusAndBody(std::string head);     // head + "(" + status + "): " + error text
    static FailureText withStatus(std::string head);            // head + status
    static FailureText withBody(std::string head);              // head + error text (else the status)

    // The time limit of calls made while a database transaction is open, so an unanswered
    // server cannot hold the database.
    static constexpr std::chrono::milliseconds inTransactionTimeout{30000};
    // The time limit of a call a person waits on (sign-in, sign-up, password reset, company set-up),
    // so a server that never answers ends in the action's failure message instead of a frozen form.
    static constexpr std::chrono::milliseconds userWaitTimeout{30000};
};

}  // namespace qv
