#include "services/sync/SyncReasonWords.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qv {

namespace {

// "party_mobile" -> "party mobile"; "party.party_mobile" -> "party mobile" (the table goes).
std::string reasonColumnWords(std::string column) {
    if (const std::size_t dot = column.rfind('.'); dot != std::string::npos) column = column.substr(dot + 1);
    std::replace(column.begin(), column.end(), '_', ' ');
    return column;
}

bool reasonStartsWith(const std::string& text, std::string_view head) { return text.rfind(head, 0) == 0; }

// The column a reason names after `head` and before the next blank or comma.
std::string reasonColumnAfter(const std::string& reason, std::string_view head) {
    const std::size_t at = reason.find(head);
    if (at == std::string::npos) return {};
    const std::size_t start = at + head.size();
    const std::size_t end = reason.find_first_of(" ,", start);
    return reason.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// What a database rule that refused the row says, in words; empty for an unknown rule.
std::string reasonConstraintWords(const std::string& reason) {
    constexpr std::string_view kUnique = "UNIQUE constraint failed: ";
    if (const std::size_t at = reason.find(kUnique); at != std::string::npos) {
        // "party.company_id, party.party_name": the table before the first dot, the last column.
        const std::string columns = reason.substr(at + kUnique.size());
        const std::size_t dot = columns.find('.');
        if (dot != std::string::npos) {
            return "Another " + reasonColumnWords(columns.substr(0, dot)) + " already has this " + reasonColumnWords(columns);
        }
    }
    if (const std::string column = reasonColumnAfter(reason, "NOT NULL constraint failed: "); !column.empty()) {
        return "Its " + reasonColumnWords(column) + " is missing";
    }
    if (reason.find("CHECK constraint failed") != std::string::npos) return "One of its values is out of range";
    if (reason.find("FOREIGN KEY constraint failed") != std::string::npos) {
        return "It refers to a row this computer does not have";
    }
    return {};
}

struct ReasonForm {
    std::string_view head;
    std::string_view words;
};

constexpr std::array<ReasonForm, 6> kReasonForms{{
    {"Invalid change for ", "The server could not read the change"},
    {"Row id does not match", "The server could not read the change"},
    {"created_at of ", "Its creation time is not valid"},
    {"Unknown table ", "The server does not keep rows of this kind"},
    {"The clients cannot store ", "It cannot be stored as it stands"},
    {"Change of ", "The change is incomplete or belongs elsewhere"},
}};

// Plain words: no id of the row, no column or table name, no engine text.
bool reasonIsPlainWords(const std::string& reason, const std::string& rowId) {
    if (reason.empty()) return false;
    // Ids are long (UUIDs); a short one could be any word of the reason.
    if (rowId.size() >= 8 && reason.find(rowId) != std::string::npos) return false;
    return reason.find_first_of("_:;{}[]") == std::string::npos && reason.find("constraint") == std::string::npos &&
           reason.find("SQL") == std::string::npos;
}

}  // namespace

std::string SyncReasonWords::of(const std::string& reason, const std::string& rowId) {
    if (std::string words = reasonConstraintWords(reason); !words.empty()) return words;
    if (reasonStartsWith(reason, "Column ") || reasonStartsWith(reason, "Unknown column ")) {
        const std::string column = reasonStartsWith(reason, "Column ") ? reasonColumnAfter(reason, "Column ")
                                                                 : reasonColumnAfter(reason, "Unknown column ");
        return reasonStartsWith(reason, "Column ") ? "Its " + reasonColumnWords(column) + " is not a value the server accepts"
                                             : "It has a field the server does not know (" + reasonColumnWords(column) + ")";
    }
    if (reason.find("is outside your account") != std::string::npos) return "It belongs to another account";
    if (reason.find("belongs to another company") != std::string::npos) return "It belongs to another company";
    for (const ReasonForm& form : kReasonForms) {
        if (reasonStartsWith(reason, form.head)) return std::string(form.words);
    }
    if (reasonIsPlainWords(reason, rowId)) return reason;
    return "It could not be stored as it stands";
}

}  // namespace qv
