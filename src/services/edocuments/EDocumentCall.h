#pragma once

#include "base/Json.h"

#include <string>
#include <string_view>

namespace qv {

// One e-document request to the maker's server: POST of the body with the stored token within
// the e-document time limit. A status other than 200 fails with the reply's "error" text, or the
// whole reply when it has none; a reply that is not a JSON object, or lacks the object the caller
// reads, fails with a clear message. A reply that does not come in time is a NetworkError that
// says it timed out.
class EDocumentCall {
public:
    // The reply of status 200 as a JSON object.
    static Json post(std::string_view path, const Json& body);
    // The member `key` of `reply`; fails unless it is an object.
    static Json object(const Json& reply, const char* key);
    // The text a refusal shows: its "error" text, else the whole body.
    static std::string refusalText(const std::string& body);
};

}  // namespace qv
