#pragma once

#include "base/Json.h"
#include "server/ClientRowCheck.h"
#include "server/ServerDb.h"

#include <optional>
#include <string>
#include <vector>

namespace qv {

// The stored rows' unique-key values, kept in columns of their own (key_1, key_2, ... in the
// order of the table's unique keys) and indexed per table. Read out of the stored JSON by the
// indexes, each stored row's text was parsed once per key on every write; here the values are
// taken from the row the push already read. A database written before these columns, or under
// another layout of keys, has them filled from its stored rows when the server starts.
class StoredKeyColumns {
public:
    StoredKeyColumns(ServerDb& db, const ClientRowCheck& layout);

    // How many key columns a row carries, the same for every table.
    int count() const { return count_; }
    static std::string column(int n) { return "key_" + std::to_string(n); }
    static std::string indexName(const std::string& table, int n);

    // Binds `row`'s key values of `table` to `first`, `first` + 1, ... (count() values); a key
    // with an empty member is bound empty, which never equals another.
    void bindKeys(ServerStmt& stmt, int first, const std::string& table, const Json& row) const;
    // One key's value as stored and compared; nothing when a member of it is empty. The year of a
    // row of `table` numbered afresh every financial year is the year holding its date.
    static std::optional<Json> keyValue(const std::vector<std::string>& key, const Json& row,
                                        const std::string& table = {});
    // Binds a value `keyValue` gave, as stored.
    static void bindValue(ServerStmt& stmt, int index, const Json& value);
    // Binds one key's value as stored; false (nothing bound) when a member of it is empty.
    static bool bindKey(ServerStmt& stmt, int index, const std::vector<std::string>& key, const Json& row,
                        const std::string& table = {});

    const ClientRowCheck& layout() const { return layout_; }

private:
    void addColumns();
    void fillWhenLayoutChanged();
    void fill();
    void createIndexes();
    std::string layoutText() const;

    ServerDb& db_;
    const ClientRowCheck& layout_;
    int count_ = 0;
};

}  // namespace qv
