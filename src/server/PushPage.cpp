/*
 * Gathers the ids a page of changes will ask about, then answers lookups from memory. The
 * constructor collects each change's own row and the parents its payload names, and `read` fetches
 * them table by table. Later lookups through `stored` touch the database only for ids not asked
 * before, and `noteStored` overwrites an entry once its row is written.
 */
#include "server/PushPage.h"

#include "domain/documents/ConvertedOrder.h"
#include "domain/documents/PostedVersion.h"
#include "server/ClientRowCheck.h"
#include "server/SyncTableList.h"

#include <vector>

namespace qv {

namespace {

// The pointer looks into `object` itself, so it is good only while that object lives unchanged.
const std::string* textMember(const Json& object, const std::string& member) {
    const auto it = object.find(member);
    return it != object.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

}  // namespace

PushPage::PushPage(RowStore& rows, const ClientRowCheck& layout, std::string tenantId, const Json& changes)
    : rows_(rows), tenantId_(std::move(tenantId)) {
    // Malformed changes are skipped here; the checks that follow refuse them.
    Wanted wanted;
    for (const Json& change : changes) {
        if (!change.is_object()) continue;
        const std::string* tableName = textMember(change, "table_name");
        const std::string* rowId = textMember(change, "row_id");
        const SyncTableInfo* table = tableName ? SyncTableList::find(*tableName) : nullptr;
        if (!table || !rowId) continue;
        wanted[table->name].insert(*rowId);
        // The row's own id is already wanted by now, so a change without a payload object still
        // gets its stored version looked up.
        const auto payload = change.find("payload");
        if (payload == change.end() || !payload->is_object()) continue;
        for (const ClientRowCheck::Reference& reference : layout.references(table->name)) {
            if (const std::string* parentId = textMember(*payload, reference.column)) {
                wanted[reference.parentTable].insert(*parentId);
            }
        }
    }
    read(wanted);
}

void PushPage::read(const Wanted& wanted) {
    for (const auto& [table, ids] : wanted) {
        auto& stored = stored_[table];
        stored.merge(rows_.storedAmong(table, std::vector<std::string>(ids.begin(), ids.end()), tenantId_));
        // Ids are marked as asked even when no row came back, so a missing row is not queried
        // again.
        for (const std::string& id : ids) asked_.emplace(table, id);
    }
}

const RowStore::Stored* PushPage::stored(const std::string& table, const std::string& rowId) {
    if (!asked_.count({table, rowId})) read(Wanted{{table, {rowId}}});
    const auto& rows = stored_[table];
    const auto it = rows.find(rowId);
    return it == rows.end() ? nullptr : &it->second;
}

void PushPage::noteStored(const std::string& table, const std::string& rowId, std::int64_t syncVersion,
                          const std::optional<std::string>& companyId, const Json& row) {
    asked_.emplace(table, rowId);
    const bool postedKind = PostedVersion::isPostedKind(table);
    // Must hold the same kind of members `storedAmong` reads, or a row stored in this page would
    // compare differently from one read back.
    Json posting = postedKind ? PostedVersion::postingOf(row) : Json::object();
    if (ConvertedOrder::isOrderTable(table)) posting = ConvertedOrder::conversionOf(row);
    stored_[table][rowId] =
        RowStore::Stored{syncVersion, companyId, postedKind && PostedVersion::isPosted(row), std::move(posting)};
}

}  // namespace qv
