/*
 * Sorts an HTTP reply into found, unknown code or unreachable, looking at the status before the
 * body is parsed.
 */
#include "services/clients/IfscReply.h"

#include "base/Json.h"

namespace qv {

namespace {

std::string ifscText(const Json& reply, const char* key) {
    const auto it = reply.find(key);
    // A number or null under the key gives empty text, just as a missing key does.
    return it != reply.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

IfscReply IfscReply::fromResponse(const HttpResponse& response) {
    if (response.status != 200) return {.kind = Kind::invalidCode};
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test catches.
    const Json reply = Json::parse(response.body, nullptr, false);
    if (reply.is_discarded() || !reply.is_object()) return unreachableReply();
    return {.kind = Kind::found, .bank = ifscText(reply, "BANK"), .branch = ifscText(reply, "BRANCH")};
}

}  // namespace qv
