#include "domain/documents/PostedVersion.h"

namespace qv {

bool PostedVersion::isPostedKind(const std::string& table) {
    return table == "invoice" || table == "credit_debit_note";
}

bool PostedVersion::isPosted(const Json& row) {
    const auto status = row.find("status");
    return status != row.end() && status->is_string() && status->get_ref<const std::string&>() == "POSTED";
}

PostedVersion::Stand PostedVersion::between(const std::string& table, bool incomingPosted, bool storedPosted) {
    if (incomingPosted == storedPosted || !isPostedKind(table)) return Stand::Undecided;
    return incomingPosted ? Stand::Incoming : Stand::Stored;
}

}  // namespace qv
