#include "services/sync/SyncIssues.h"

#include "base/Json.h"
#include "db/AppDatabase.h"
#include "db/sync/SyncHeldRows.h"
#include "db/sync/SyncRefusals.h"
#include "services/sync/TableMeta.h"

#include <algorithm>
#include <cctype>

namespace qv {

namespace {

// The columns a person knows a row by, in the order they are looked for.
constexpr const char* kNameColumns[] = {"party_name", "item_name",     "account_name", "company_name", "category_name",
                                        "bank_name",  "doc_number",    "order_num",    "voucher_no",   "config_key",
                                        "irn",        "ewaybill_no"};

std::string kindOf(std::string table) {
    std::replace(table.begin(), table.end(), '_', ' ');
    if (!table.empty()) table[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(table[0])));
    return table;
}

std::string titleOf(const std::string& table, const std::string& rowId, const Json& row) {
    for (const char* column : kNameColumns) {
        const auto it = row.find(column);
        if (it != row.end() && it->is_string() && !it->get<std::string>().empty()) {
            return kindOf(table) + " \"" + it->get<std::string>() + "\"";
        }
    }
    return kindOf(table) + " " + rowId;
}

// What the database said of a pulled row, in a person's words: the last column a unique key names
// ("party.company_id, party.party_name" -> "party name"), or a missing reference.
std::string plainReason(const std::string& reason) {
    static const std::string unique = "UNIQUE constraint failed: ";
    if (reason.rfind(unique, 0) == 0) {
        const std::string columns = reason.substr(unique.size());
        const std::size_t dot = columns.find('.');
        const std::size_t lastDot = columns.rfind('.');
        if (dot != std::string::npos && lastDot != std::string::npos) {
            std::string kind = kindOf(columns.substr(0, dot));
            std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return std::tolower(c); });
            std::string column = columns.substr(lastDot + 1);
            std::replace(column.begin(), column.end(), '_', ' ');
            return "Another " + kind + " already has this " + column;
        }
    }
    if (reason.rfind("FOREIGN KEY constraint failed", 0) == 0) return "It refers to a row this computer does not have";
    return reason;
}

Json localRow(Database& db, const std::string& table, const std::string& rowId) {
    const TableMetaEntry* meta = TableMeta::find(table);
    if (!meta) return Json::object();
    return db.queryOne("SELECT * FROM \"" + meta->name + "\" WHERE \"" + meta->primaryKey + "\" = ?",
                       Json::array({rowId}))
        .value_or(Json::object());
}

}  // namespace

std::vector<SyncIssues::Issue> SyncIssues::forCompany(const std::string& companyId, std::int64_t limit) {
    Database& db = AppDatabase::instance().database();
    std::vector<Issue> issues;
    for (const SyncRefusals::Entry& entry : SyncRefusals::forCompany(db, companyId, limit)) {
        issues.push_back({titleOf(entry.table, entry.rowId, localRow(db, entry.table, entry.rowId)), kNotBackedUp,
                          entry.reason});
    }
    const std::int64_t left = limit < 0 ? -1 : limit - static_cast<std::int64_t>(issues.size());
    if (left == 0) return issues;
    for (const SyncHeldRows::Entry& entry : SyncHeldRows::forCompany(db, companyId, left)) {
        issues.push_back({titleOf(entry.table, entry.rowId, entry.row), kNotStored, plainReason(entry.reason)});
    }
    return issues;
}

std::int64_t SyncIssues::countFor(const std::string& companyId) {
    Database& db = AppDatabase::instance().database();
    return SyncRefusals::countFor(db, companyId) + SyncHeldRows::countFor(db, companyId);
}

}  // namespace qv
