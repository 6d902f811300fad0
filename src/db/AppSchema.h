#pragma once

#include <string>
#include <vector>

namespace qv {

// The one definition of the local file's layout (version 3): every table and index in the order in
// which a new file gets them, and the statements that bring a version-1 or version-2 file up.
class AppSchema {
public:
    static constexpr int kVersion = 3;

    static const std::vector<std::string>& createTableStatements();
    static const std::vector<std::string>& createIndexStatements();
    // One table's CREATE statement (a table created IF NOT EXISTS), and the indexes of that table.
    static std::string createTableStatement(const std::string& table);
    static std::vector<std::string> createIndexStatements(const std::string& table);

    // An ALTER of an older file together with the line logged when it fails because the column is
    // already there.
    struct TolerantAlter {
        std::string sql;
        std::string failureLog;
    };
    static const std::vector<TolerantAlter>& upgradeAlters();
    // Columns added since version 3 without a new version: each is added, at every open, to a file
    // whose table lacks it.
    struct AddedColumn {
        std::string table;
        std::string column;
        std::string type;
    };
    static const std::vector<AddedColumn>& addedColumns();
    // Indexes an older file lacks; a failure here fails the open.
    static const std::vector<std::string>& upgradeIndexStatements();
};

}  // namespace qv
