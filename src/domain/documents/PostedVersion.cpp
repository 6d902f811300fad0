#include "domain/documents/PostedVersion.h"

#include <optional>

namespace qv {

namespace {

// The text of a column of the row; none when the row does not carry it (a row of an earlier
// version) or holds no text there. An empty text is a value like any other.
std::optional<std::string> postingText(const Json& row, const char* column) {
    const auto value = row.find(column);
    if (value == row.end() || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

}  // namespace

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

bool PostedVersion::twoPostings(const std::string& table, const Json& a, const Json& b) {
    if (!isPostedKind(table) || !isPosted(a) || !isPosted(b)) return false;
    // Either tells two postings apart where both rows carry it: an adjustment note writes no lines,
    // so its row may still name a save of the draft.
    const auto differ = [&](const char* column) {
        const auto first = postingText(a, column);
        const auto second = postingText(b, column);
        return first && second && *first != *second;
    };
    return differ("line_save") || differ("doc_number");
}

bool PostedVersion::postedWithoutNumber(const std::string& table, const Json& row) {
    if (!isPostedKind(table) || !isPosted(row)) return false;
    const auto number = postingText(row, "doc_number");
    return !number || number->empty();
}

Json PostedVersion::postingOf(const Json& row) {
    Json posting = Json::object();
    for (const char* column : kPostingColumns) {
        const auto value = row.find(column);
        if (value != row.end()) posting[column] = *value;
    }
    return posting;
}

}  // namespace qv
