/*
 * Carries a request from a client to the server and its reply back. The posting methods all end in
 * postText, which joins the headers, sends the body and compares the status; a mismatch becomes a
 * ServerStatusError whose message comes from the caller's FailureText. postForJson then passes the
 * accepted body to parseJson, which checks nesting before decoding. The factories at the end build
 * FailureText values that own their head text, so they can outlive the call that made them.
 */
#include "services/clients/ServerCall.h"

#include "base/AppError.h"
#include "base/JsonDepth.h"
#include "base/JsonReader.h"
#include "services/clients/ReplyText.h"
#include "services/clients/ServerEndpoint.h"
#include "services/clients/ServerStatusError.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace qv {

namespace {

// The reply's Retry-After in seconds; a date, or anything but digits, is read as not said.
std::optional<std::chrono::seconds> retryAfterOf(const HttpResponse& reply) {
    const auto sameName = [](const std::string& name) {
        constexpr std::string_view kName = "retry-after";
        // Header names are compared without regard to case. The four-iterator form of equal also
        // compares lengths, so a longer or shorter name cannot match.
        return std::equal(name.begin(), name.end(), kName.begin(), kName.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    };
    const auto header = std::find_if(reply.headers.begin(), reply.headers.end(),
                                     [&](const auto& line) { return sameName(line.first); });
    if (header == reply.headers.end()) return std::nullopt;
    const std::string& value = header->second;
    // Nine digits, at most 999999999, fit even a 32-bit long, so stol below cannot overflow. The
    // empty test is needed because all_of is true for an empty text.
    if (value.empty() || value.size() > 9 ||
        !std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return std::nullopt;
    }
    return std::chrono::seconds(std::stol(value));
}

}  // namespace

HttpResponse ServerCall::post(const Endpoint& endpoint, const Json& body, const FailureText& failure) {
    return postText(endpoint, body.dump(), failure);
}

HttpResponse ServerCall::postText(const Endpoint& endpoint, std::string body, const FailureText& failure) {
    HttpClient::Headers headers = ServerEndpoint::jsonHeaders(endpoint.withToken);
    // Extra headers are appended after the standard ones and do not replace one of the same name.
    headers.insert(headers.end(), endpoint.extraHeaders.begin(), endpoint.extraHeaders.end());
    HttpResponse reply =
        HttpClient::instance().post(ServerEndpoint::url(endpoint.path), headers, std::move(body), endpoint.timeout);
    // The failure text is built only here, so a callback with side effects such as logging does
    // not run for an accepted reply.
    if (reply.status != endpoint.expectedStatus) {
        throw ServerStatusError(reply.status, failure(reply), retryAfterOf(reply));
    }
    return reply;
}

Json ServerCall::postForJson(const Endpoint& endpoint, const Json& body, const FailureText& failure) {
    return parseJson(post(endpoint, body, failure).body);
}

Json ServerCall::parseJson(const std::string& text) {
    // Parsing a reply nested a million levels deep overflowed the stack; no reply nests past a few.
    if (JsonDepth::exceeds(text, kMaxReplyDepth)) throw AppError("The server's reply is nested too deeply");
    // Read in time that grows with the reply, however many members one object holds.
    std::string whyNot;
    // The parser reports bad text through whyNot, and that reason becomes the message of the error
    // thrown below.
    Json reply = JsonReader::parse(text, whyNot);
    if (reply.is_discarded()) throw AppError(whyNot);
    return reply;
}

ServerCall::FailureText ServerCall::fixed(std::string text) {
    return [text = std::move(text)](const HttpResponse&) { return text; };
}

ServerCall::FailureText ServerCall::withStatusAndBody(std::string head) {
    return [head = std::move(head)](const HttpResponse& reply) {
        const std::string said = ReplyText::errorOf(reply.body);
        // With the head "Login failed ", status 401 and an error text "Wrong password" this gives
        // "Login failed (401): Wrong password"; without an error text it stops after the bracket.
        return head + "(" + std::to_string(reply.status) + ")" + (said.empty() ? "" : ": " + said);
    };
}

ServerCall::FailureText ServerCall::withStatus(std::string head) {
    return [head = std::move(head)](const HttpResponse& reply) { return head + std::to_string(reply.status); };
}

ServerCall::FailureText ServerCall::withBody(std::string head) {
    return [head = std::move(head)](const HttpResponse& reply) {
        const std::string said = ReplyText::errorOf(reply.body);
        // The status stands in when the body holds no readable text, so the message does not end
        // at the head: status 503 gives "server status 503".
        return head + (said.empty() ? "server status " + std::to_string(reply.status) : said);
    };
}

}  // namespace qv
