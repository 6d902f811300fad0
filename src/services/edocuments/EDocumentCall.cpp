/*
 * Posts an e-document request and narrows the reply step by step: status, then JSON, then object,
 * then the member the caller wants. Each step throws when its expectation fails, so callers handle
 * only well-formed objects.
 */
#include "services/edocuments/EDocumentCall.h"

#include "base/AppError.h"
#include "services/clients/ServerCall.h"
#include "services/edocuments/EDocumentTimeLimit.h"

namespace qv {

std::string EDocumentCall::refusalText(const std::string& body) {
    try {
        const Json reply = ServerCall::parseJson(body);
        // The type is checked too, because an "error" that is an object or number could not be
        // returned as text.
        if (reply.is_object() && reply.contains("error") && reply["error"].is_string()) return reply["error"];
    } catch (const std::exception&) {
    }
    // Reached for a body that is not JSON as well, since the parse failure above is swallowed; a
    // plain text refusal is then shown whole.
    return body;
}

Json EDocumentCall::post(std::string_view path, const Json& body) {
    const ServerCall::Endpoint endpoint{.path = path, .expectedStatus = 200, .timeout = EDocumentTimeLimit::current()};
    const HttpResponse reply =
        ServerCall::post(endpoint, body, [](const HttpResponse& refused) { return refusalText(refused.body); });
    Json decoded;
    try {
        decoded = ServerCall::parseJson(reply.body);
    } catch (const std::exception&) {
        // Replaces the parser's own message with one that a user can be shown.
        throw AppError("Invalid server reply: not JSON");
    }
    if (!decoded.is_object()) throw AppError("Invalid server reply: not a map");
    return decoded;
}

Json EDocumentCall::object(const Json& reply, const char* key) {
    const auto found = reply.find(key);
    if (found == reply.end() || !found->is_object()) {
        throw AppError(std::string("Invalid server reply: '") + key + "' is not a map");
    }
    return *found;
}

}  // namespace qv
